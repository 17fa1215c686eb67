/*
 * Hosts the share screen: one state object per step, the state manager they go through, and the
 * single view shown at a time. loadView fires the forward action with the main state, and the show
 * methods put up a step's view through switchToView, which keeps currentView_ and calls the views'
 * appearance hooks. States and manager are made on first use, so a view can be set before the
 * screen loads. Closing and link sharing are passed on to the close block and the delegate.
 */
#include "sharing/QZSharingViewController.h"

#include "sharing/QZSharingFlow.h"
#include "sharing/QZSharingMainView.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/core/QZAbstractSharingFlow.h"
#include "sharing/core/QZSharingAfterPublishState.h"
#include "sharing/core/QZSharingAuthorizingState.h"
#include "sharing/core/QZSharingConvertingState.h"
#include "sharing/core/QZSharingEditMessageState.h"
#include "sharing/core/QZSharingMainState.h"
#include "sharing/core/QZSharingPublishingState.h"
#include "sharing/core/QZUiStateManager.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

namespace {

constexpr double kDimmingAlpha = 0.5;
// The frame for step views other than the main one, which brings its own size.
constexpr double kPhaseViewWidth = 280;
constexpr double kPhaseViewHeight = 200;

} // namespace

void QZSharingViewController::setMainView(std::shared_ptr<QZSharingMainView> view) {
    if (mainView_)
        mainView_->removeFromSuperview();
    // Compared before mainView_ is replaced, or the old view would no longer be recognised. With
    // nothing shown yet this is false, so setting a main view early doesn't make it current.
    const bool wasCurrent = currentView_ && currentView_ == mainView_;
    mainView_ = std::move(view);
    if (wasCurrent)
        currentView_ = mainView_;
    if (mainView_)
        mainView_->setStateManager(stateManager());
    if (isViewLoaded())
        layOut();
}

void QZSharingViewController::addBackgroundImage(std::shared_ptr<platform::Image> image, platform::ContentMode mode) {
    // Picture and dimming are made together, so layOut need only test the picture. Later calls
    // change the image and its mode and keep both views.
    if (!backgroundView_) {
        backgroundView_ = platform::ImageView::create(platform::Screen::mainScreen().bounds());
        dimmingView_ = platform::View::create(platform::Screen::mainScreen().bounds());
        dimmingView_->setBackgroundColor(platform::Color::black().withAlpha(kDimmingAlpha));
    }
    backgroundView_->setImage(std::move(image));
    backgroundView_->setContentMode(mode);
    if (isViewLoaded())
        layOut();
}

void QZSharingViewController::loadView() {
    // The root view must be set first: layOut adds to it, and a view shown in answer to the action
    // below needs it as its parent.
    setView(platform::View::create(platform::Screen::mainScreen().bounds()));
    layOut();
    stateManager()->fireAction(QZSharingCommonState::kActionForward, std::shared_ptr<QZUiState>(mainState()));
}

// Back to front: the picture, its dimming, the current view centred.
void QZSharingViewController::layOut() {
    const auto& root = view();
    if (backgroundView_) {
        root->insertSubview(backgroundView_, 0);
        root->insertSubviewAbove(dimmingView_, backgroundView_);
    }
    // A hidden current view stays out of the hierarchy, as switchToView left it.
    if (currentView_ && !currentView_->isHidden()) {
        root->addSubview(currentView_);
        currentView_->setCenter(root->center());
    }
}

// One object per step, kept as long as the controller, so going back to a step finds the same
// state object.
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
        // shared_from_this needs an owning shared_ptr, which doesn't exist yet during
        // construction; that is why the states are made on first use. The controller must
        // therefore be held by a shared_ptr before any state is asked for.
        auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
        for (QZSharingCommonState* state :
             {static_cast<QZSharingCommonState*>(states_->main.get()), static_cast<QZSharingCommonState*>(states_->converting.get()),
              static_cast<QZSharingCommonState*>(states_->editMessage.get()), static_cast<QZSharingCommonState*>(states_->authorizing.get()),
              static_cast<QZSharingCommonState*>(states_->publishing.get()), static_cast<QZSharingCommonState*>(states_->afterPublish.get())})
            state->setViewController(self);
    }
    return *states_;
}

const std::shared_ptr<QZUiStateManager>& QZSharingViewController::stateManager() {
    // setMainView may ask for the manager before the view loads; views and the first action then
    // get the same one.
    if (!stateManager_)
        stateManager_ = std::make_shared<QZUiStateManager>();
    return stateManager_;
}

// Asking for any one state creates all six and ties them to this controller.
std::shared_ptr<QZSharingMainState> QZSharingViewController::mainState() { return states().main; }
std::shared_ptr<QZSharingConvertingState> QZSharingViewController::convertingState() { return states().converting; }
std::shared_ptr<QZSharingEditMessageState> QZSharingViewController::editMessageState() { return states().editMessage; }
std::shared_ptr<QZSharingAuthorizingState> QZSharingViewController::authorizingState() { return states().authorizing; }
std::shared_ptr<QZSharingPublishingState> QZSharingViewController::publishingState() { return states().publishing; }
std::shared_ptr<QZSharingAfterPublishState> QZSharingViewController::afterPublishState() { return states().afterPublish; }

// The new view replaces the current one at once; a hidden phase's view becomes current unseen.
void QZSharingViewController::switchToView(const std::shared_ptr<QZSharingView>& next, bool hidden) {
    // A view already on screen is left alone, without another round of hooks. One made current
    // while hidden has no superview, so a later call with hidden false passes this test and really
    // shows it.
    if (currentView_ == next && next && !hidden && next->superview())
        return;
    if (currentView_) {
        currentView_->viewWillDisappear();
        currentView_->removeFromSuperview();
        currentView_->viewDidDisappear();
    }
    currentView_ = next;
    // A null view clears the screen: the old one is gone and nothing is current.
    if (!next)
        return;
    next->setStateManager(stateManager());
    if (!next->isLoaded()) {
        // The main view's height depends on its number of flows, so it keeps its own frame; the
        // others load at 280 by 200. Loading happens once, so a view shown again keeps what it
        // has.
        const auto frame = next == mainView_ ? next->frame()
                                             : platform::Rect::make(0, 0, kPhaseViewWidth, kPhaseViewHeight);
        next->loadViewWithFrame(frame);
    }
    next->setHidden(hidden);
    // The view is current and loaded by now, but it is neither added nor told that it appears.
    if (hidden || !isViewLoaded())
        return;
    next->viewWillAppear();
    view()->addSubview(next);
    next->setCenter(view()->center());
    next->viewDidAppear();
}

void QZSharingViewController::showMainView(Completion completion) {
    // The play button is offered only when there is a playback controller to open, and is settled
    // before the view comes up.
    if (mainView_)
        mainView_->setPlayButtonShown(playback_ != nullptr);
    switchToView(mainView_, false);
    // Called at once, also when the view was already showing or there is none, so a caller waiting
    // on it can go on.
    if (completion)
        completion();
}

void QZSharingViewController::showConvertingView(Completion completion) {
    switchToView(convertingView_, false);
    if (completion)
        completion();
}

void QZSharingViewController::showEditMessageView(Completion completion) {
    switchToView(editMessageView_, false);
    if (completion)
        completion();
}

void QZSharingViewController::showAuthorizingView(bool hidden, Completion completion) {
    switchToView(authorizingView_, hidden);
    if (completion)
        completion();
}

void QZSharingViewController::showPublishingView(bool hidden, Completion completion) {
    switchToView(publishingView_, hidden);
    if (completion)
        completion();
}

void QZSharingViewController::showAfterPublishView(bool hidden) { switchToView(afterPublishView_, hidden); }

void QZSharingViewController::showPlaybackViewWithCcompletion(Completion completion) {
    if (completion)
        completion();
}

void QZSharingViewController::saveFlowsData() {
    if (!mainView_)
        return;
    // Every flow writes into the same dictionary, which isn't emptied first, so entries that no
    // flow overwrites stay from one save to the next.
    for (const auto& flow : mainView_->sharingFlows())
        flow->saveDataToDictionary(flowsData_);
}

void QZSharingViewController::close() {
    if (closed_)
        return;
    // Set before the block runs, so a close called from inside it does nothing.
    closed_ = true;
    // The block may release the screen's last owner; this reference keeps the controller alive
    // until it returns.
    auto self = shared_from_this();
    // Moving the block out frees whatever it captured once it has run, and it stays valid even if
    // closeBlock_ is set again meanwhile.
    if (auto block = std::move(closeBlock_))
        block();
}

bool QZSharingViewController::didPublishWithFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                 std::function<void()> completion) {
    return openLinkSharingForFlow(flow, std::move(completion));
}

bool QZSharingViewController::openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                     Completion completion) {
    auto self = std::static_pointer_cast<QZSharingViewController>(shared_from_this());
    auto delegate = delegate_.lock();
    // False when the delegate is gone or declines; without a delegate the completion is not
    // called.
    return delegate && delegate->openLinkSharingForFlow(flow, self, std::move(completion));
}
