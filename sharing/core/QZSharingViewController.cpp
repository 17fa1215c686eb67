/*
 * Drives the share screen: it owns the step views, the state machine and the states, and swaps one
 * current view for another as the states ask. Loading the view wires the machine into the step
 * views and fires the first action, either into the main state or, after a sign-on, straight into
 * authorizing. The states call the show... methods, which meet in showNextView or switch at once,
 * and keep currentView_ in step. Flow data and the remembered flow classes carry a share across a
 * sign-on that restarts the app.
 */
#include "sharing/core/QZSharingViewController.h"

#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/core/QZAnalyticsSharingEventObserver.h"
#include "sharing/core/QZSharingAfterPublishState.h"
#include "sharing/core/QZSharingAuthorizingState.h"
#include "sharing/core/QZSharingConvertingState.h"
#include "sharing/core/QZSharingEditMessageState.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/core/QZSharingMainState.h"
#include "sharing/core/QZSharingPublishingState.h"
#include "sharing/core/QZUiStateManager.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/views/QZSharingMainView.h"

#include "shell/foundation/QZUtils.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/ClassRegistry.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

// Black at 127/255 over the picture.
constexpr double kDarkeningAlpha = 127.0 / 255.0;
// Actions fired from viewDidLoad: 1 enters the main state, 7 enters authorizing with a restored
// flow.
constexpr unsigned kActionForward = 1;
constexpr unsigned kActionResume = 7;

bool isSingleSignOnStart() {
    auto delegate = VessioAppDelegate::getDelegate();
    return delegate && delegate->isSingleSignOnStart();
}

// The file's dictionary; none when it is missing, and an unreadable file is set aside.
std::optional<platform::Dictionary> readFlowsData(const std::string& path) {
    if (!platform::FileSystem::exists(path))
        return std::nullopt;
    auto value = platform::PropertyList::readFile(path);
    // A list whose root is not a dictionary, such as an array, counts as unreadable too. Once it
    // is set aside, the next save starts from an empty dictionary.
    if (!value || !value->dictionary()) {
        platform::FileSystem::setAside(path);
        return std::nullopt;
    }
    return *value->dictionary();
}

} // namespace

void QZSharingViewController::setMainView(std::shared_ptr<QZSharingMainView> view) {
    // The null check matters: before the first show both pointers can be null, and equality alone
    // would make the new main view current without its ever being shown.
    const bool wasCurrent = currentView_ && currentView_ == mainView_;
    mainView_ = std::move(view);
    if (wasCurrent)
        currentView_ = mainView_;
}

void QZSharingViewController::addBackgroundImage(std::shared_ptr<platform::Image> image, platform::ContentMode mode) {
    const auto& root = view();
    const auto frame = root->frame();
    // The old darkening view is a child of the old picture, so it leaves the screen with it and
    // repeated calls do not darken twice.
    if (backgroundView_)
        backgroundView_->removeFromSuperview();
    backgroundView_ = platform::ImageView::create(frame);
    backgroundView_->setImage(std::move(image));
    backgroundView_->setContentMode(mode);
    backgroundView_->setClipsToBounds(true);
    // Index 0 keeps the picture beneath step views that are already on the screen.
    root->insertSubview(backgroundView_, 0);
    dimmingView_ = platform::View::create(frame);
    dimmingView_->setBackgroundColor(platform::Color::black().withAlpha(kDarkeningAlpha));
    backgroundView_->addSubview(dimmingView_);
}

void QZSharingViewController::loadView() { setView(platform::View::create(platform::Screen::mainScreen().bounds())); }

std::vector<std::shared_ptr<QZSharingView>> QZSharingViewController::allViews() const {
    std::vector<std::shared_ptr<QZSharingView>> views;
    // The cast gives the list a single element type, as mainView_ is held by a more specific
    // pointer. Steps the opener left unset are skipped below.
    for (const auto& v : {std::static_pointer_cast<QZSharingView>(mainView_), convertingView_, editMessageView_,
                          authorizingView_, publishingView_, afterPublishView_})
        if (v)
            views.push_back(v);
    return views;
}

void QZSharingViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    // An observer set by the opener before loading is kept; the analytics one is only the default.
    if (!eventObserver_)
        eventObserver_ = std::make_shared<QZAnalyticsSharingEventObserver>();
    const auto views = allViews();
    // The machine is handed over before any view loads its content, the same order prepareView
    // keeps.
    for (const auto& v : views)
        v->setStateManager(stateManager());
    // Read once, at load: a playback controller set later does not bring the button up.
    if (mainView_)
        mainView_->setPlayButtonVisible(playback_ != nullptr);
    for (const auto& v : views)
        v->loadViewWithFrame(view()->frame());

    // Back from a sign-on: reuse the converted video, restore the flows and publish at once.
    auto manager = facebookSsoManager_;
    if (manager && manager->lastFlowClass()) {
        // close() checks this flag before it deletes the converted video's files.
        if (shareType_ == ShareType::video)
            AnimRecording::sharedRecording()->setIsVideoProcessed(true);
        // Must come before the resume action, so that the flow enters authorizing with its saved
        // data.
        restoreFlowsData();
        const auto remembered = *manager->lastFlowClass();
        if (mainView_)
            for (const auto& flow : mainView_->sharingFlows())
                if (platform::ClassRegistry::isKindOfClass(*flow, remembered)) {
                    // Both classes are forgotten before resuming, otherwise viewDidAppear would
                    // also reopen link sharing in the same start. If no flow matches, both stay
                    // remembered and the main view is shown as usual.
                    manager->clearLastFlowClass();
                    manager->clearLastLinkFlowClass();
                    stateManager()->fireAction(kActionResume, std::shared_ptr<QZUiState>(authorizingState()), flow);
                    return;
                }
    }
    stateManager()->fireAction(kActionForward, std::shared_ptr<QZUiState>(mainState()));
}

void QZSharingViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    auto manager = facebookSsoManager_;
    if (!isSingleSignOnStart() || !manager || !manager->lastLinkFlowClass() || !mainView_)
        return;
    const auto flows = mainView_->sharingFlows();
    for (const auto& flow : flows) {
        // Read again on each pass: the first match clears it, so later flows of the same class are
        // not opened too, nor is the flow reopened the next time the screen appears.
        const auto remembered = manager->lastLinkFlowClass();
        if (remembered && platform::ClassRegistry::isKindOfClass(*flow, *remembered)) {
            manager->clearLastLinkFlowClass();
            openLinkSharingForFlow(flow, nullptr);
        }
    }
}

// Made once per screen, so a state keeps what it has stored, such as the flow being published,
// from one action to the next.
struct QZSharingViewController::States {
    std::shared_ptr<QZSharingMainState> main = std::make_shared<QZSharingMainState>();
    std::shared_ptr<QZSharingConvertingState> converting = std::make_shared<QZSharingConvertingState>();
    std::shared_ptr<QZSharingEditMessageState> editMessage = std::make_shared<QZSharingEditMessageState>();
    std::shared_ptr<QZSharingAuthorizingState> authorizing = std::make_shared<QZSharingAuthorizingState>();
    std::shared_ptr<QZSharingPublishingState> publishing = std::make_shared<QZSharingPublishingState>();
    std::shared_ptr<QZSharingAfterPublishState> afterPublish = std::make_shared<QZSharingAfterPublishState>();
};

const QZSharingViewController::States& QZSharingViewController::states() {
    if (!states_) {
        states_ = std::make_shared<States>();
        // shared_from_this needs the screen to be owned by a shared_ptr already, so neither this
        // nor the state getters may be used in a constructor.
        auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
        // The states have different types; the casts to their common base let one loop give each
        // of them the screen.
        for (QZSharingCommonState* state :
             {static_cast<QZSharingCommonState*>(states_->main.get()), static_cast<QZSharingCommonState*>(states_->converting.get()),
              static_cast<QZSharingCommonState*>(states_->editMessage.get()), static_cast<QZSharingCommonState*>(states_->authorizing.get()),
              static_cast<QZSharingCommonState*>(states_->publishing.get()), static_cast<QZSharingCommonState*>(states_->afterPublish.get())})
            state->setViewController(self);
    }
    return *states_;
}

const std::shared_ptr<QZUiStateManager>& QZSharingViewController::stateManager() {
    if (!stateManager_)
        stateManager_ = std::make_shared<QZUiStateManager>();
    return stateManager_;
}

// Asking for any one state builds all six and ties them to this screen.
std::shared_ptr<QZSharingMainState> QZSharingViewController::mainState() { return states().main; }
std::shared_ptr<QZSharingConvertingState> QZSharingViewController::convertingState() { return states().converting; }
std::shared_ptr<QZSharingEditMessageState> QZSharingViewController::editMessageState() { return states().editMessage; }
std::shared_ptr<QZSharingAuthorizingState> QZSharingViewController::authorizingState() { return states().authorizing; }
std::shared_ptr<QZSharingPublishingState> QZSharingViewController::publishingState() { return states().publishing; }
std::shared_ptr<QZSharingAfterPublishState> QZSharingViewController::afterPublishState() { return states().afterPublish; }

// A view the screen has not loaded yet (the machine driven before the screen shows) gets the
// machine and the screen's frame first.
void QZSharingViewController::prepareView(const std::shared_ptr<QZSharingView>& view) {
    if (!view || view->isLoaded())
        return;
    view->setStateManager(stateManager());
    // Takes the bounds that loadView also uses. Asking view() for its frame here could load the
    // screen, and viewDidLoad would then fire its own first action.
    view->loadViewWithFrame(platform::Screen::mainScreen().bounds());
}

void QZSharingViewController::hideViewNonAnimated(const std::shared_ptr<QZSharingView>& view) {
    if (!view)
        return;
    view->viewWillDisappear();
    view->removeFromSuperview();
    view->viewDidDisappear();
}

void QZSharingViewController::showViewNonAnimated(const std::shared_ptr<QZSharingView>& view) {
    if (!view)
        return;
    prepareView(view);
    view->viewWillAppear();
    // With the screen not loaded, the view still gets its appear calls but is not added, since
    // view() would force the load.
    if (isViewLoaded())
        this->view()->addSubview(view);
    view->viewDidAppear();
}

void QZSharingViewController::showNextView(const std::shared_ptr<QZSharingView>& next, bool forward,
                                           Completion completion) {
    // Three cases need no slide: no current view yet, the same view again, or a screen that is not
    // loaded. The same view is neither hidden nor shown again; only the completion runs, before
    // this method returns.
    if (!currentView_ || currentView_ == next || !isViewLoaded()) {
        if (currentView_ != next) {
            hideViewNonAnimated(currentView_);
            showViewNonAnimated(next);
        }
        currentView_ = next;
        if (completion)
            completion();
        return;
    }
    auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
    // currentView_ changes only when the slide ends, so during it currentView() still gives the
    // old view. The change comes before the completion, which may ask for the next view. The
    // captured self keeps the screen alive until then.
    animateFromView(currentView_, next, forward, [self, next, completion = std::move(completion)] {
        self->currentView_ = next;
        if (completion)
            completion();
    });
}

// The new view comes in from one side while the old one leaves by the other; the old view's frame
// is put back for its next appearance.
void QZSharingViewController::animateFromView(const std::shared_ptr<QZSharingView>& from,
                                              const std::shared_ptr<QZSharingView>& to, bool forward,
                                              Completion completion) {
    prepareView(to);
    // With a width of 320 and forward, the new view starts at x = 320 and ends at 0, while the old
    // one goes from 0 to -320. Backward uses -320, which mirrors both moves.
    const double shift = forward ? view()->bounds().size.width : -view()->bounds().size.width;
    to->setFrame(to->frame().offsetBy(shift, 0));
    view()->addSubview(to);
    from->viewWillDisappear();
    to->viewWillAppear();
    auto self = shared_from_this();
    platform::View::animate(
        kSlideDuration,
        [from, to, shift] {
            from->setFrame(from->frame().offsetBy(-shift, 0));
            to->setFrame(to->frame().offsetBy(-shift, 0));
        },
        [self, from, to, shift, completion = std::move(completion)](bool) {
            // Taken off the screen before its frame is put back, so the old view is not seen
            // jumping: -320 + 320 returns it to 0.
            from->removeFromSuperview();
            from->setFrame(from->frame().offsetBy(shift, 0));
            from->viewDidDisappear();
            to->viewDidAppear();
            if (completion)
                completion();
        });
}

void QZSharingViewController::showMainView(Completion completion) { showNextView(mainView_, false, std::move(completion)); }

void QZSharingViewController::showConvertingView(Completion completion) {
    showNextView(convertingView_, true, std::move(completion));
}

void QZSharingViewController::showEditMessageView(Completion completion) {
    // Coming from the main or converting view is a step ahead; from a later one, such as
    // authorizing, it is a step back and slides in from the left.
    const bool forward = currentView_ == mainView_ || currentView_ == convertingView_;
    showNextView(editMessageView_, forward, std::move(completion));
}

void QZSharingViewController::showAuthorizingView(bool hidden, Completion completion) {
    // Hiding does not shorten the step: a hidden view still takes part in the slide, so the
    // completion waits for its end.
    if (authorizingView_)
        authorizingView_->setHidden(hidden);
    showNextView(authorizingView_, true, std::move(completion));
}

void QZSharingViewController::showPublishingView(bool hidden, Completion completion) {
    if (publishingView_)
        publishingView_->setHidden(hidden);
    // A visible authorizing view is swapped in place, and the completion runs before this method
    // returns, so the publishing state's upload starts inside the call. After a hidden authorizing
    // view the usual slide is used.
    if (currentView_ && currentView_ == authorizingView_ && !authorizingView_->isHidden()) {
        hideViewNonAnimated(currentView_);
        showViewNonAnimated(publishingView_);
        currentView_ = publishingView_;
        if (completion)
            completion();
        return;
    }
    showNextView(publishingView_, true, std::move(completion));
}

void QZSharingViewController::showAfterPublishView(bool hidden) {
    if (afterPublishView_)
        afterPublishView_->setHidden(hidden);
    // Works without a current view as well, since hiding null does nothing. There is no completion
    // because the switch is finished on return.
    hideViewNonAnimated(currentView_);
    showViewNonAnimated(afterPublishView_);
    currentView_ = afterPublishView_;
}

void QZSharingViewController::showPlaybackViewWithCcompletion(Completion completion) {
    // Without a recording to replay, the completion still runs, so a caller waiting for it is not
    // left hanging.
    if (!playback_) {
        if (completion)
            completion();
        return;
    }
    playback_->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    presentCompatibleViewController(playback_, true, std::move(completion));
}

std::string QZSharingViewController::flowsDataPath() { return QZUtils::documentsPath(kFlowsDataFileName); }

void QZSharingViewController::saveFlowsData() {
    const auto path = flowsDataPath();
    // Starts from what the file already holds. The file is shared by the share screens, so entries
    // written by flows that this screen lacks must survive the rewrite.
    auto data = readFlowsData(path).value_or(platform::Dictionary{});
    if (mainView_)
        for (const auto& flow : mainView_->sharingFlows())
            flow->saveDataToDictionary(data);
    platform::PropertyList::writeFile(path, platform::Value(std::move(data)), platform::PropertyList::Format::Xml);
}

void QZSharingViewController::restoreFlowsData() {
    const auto data = readFlowsData(flowsDataPath());
    if (!data || !mainView_)
        return;
    for (const auto& flow : mainView_->sharingFlows())
        flow->restoreDataFromDictionary(*data);
}

void QZSharingViewController::close() {
    if (shareType_ == ShareType::video)
        if (auto recording = AnimRecording::sharedRecordingIfMade(); recording && recording->isVideoProcessed())
            AnimRecording::deleteFilesForVideoEncoding();
    // Set before the block runs, so code called from the block already sees the screen as closed.
    closed_ = true;
    auto self = shared_from_this(); // the block may release the last other owner
    // The block is moved out and the member cleared before the call, so a second close(), even one
    // made from inside the block, finds nothing to run.
    auto block = std::move(closeBlock_);
    closeBlock_ = nullptr;
    if (block)
        block();
}

bool QZSharingViewController::didPublishWithFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                 std::function<void()> completion) {
    return openLinkSharingForFlow(flow, std::move(completion));
}

bool QZSharingViewController::openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                     Completion completion) {
    // Saved before the delegate is asked, so that a later sign-on start can find the flow again in
    // viewDidAppear. In a sign-on start itself the step is skipped, leaving the file and the
    // remembered class as they are.
    if (!isSingleSignOnStart()) {
        saveFlowsData();
        if (facebookSsoManager_ && flow)
            facebookSsoManager_->saveLastLinkFlowClass(platform::ClassRegistry::nameOf(*flow));
    }
    auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
    // Locked into a local so the delegate lives through the call. If it is gone, the answer is
    // false and the completion is dropped without being run.
    auto delegate = delegate_.lock();
    return delegate && delegate->openLinkSharingForFlow(flow, self, std::move(completion));
}
