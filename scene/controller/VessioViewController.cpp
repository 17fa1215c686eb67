/*
 * Builds the scene in stages and takes its view down again. viewDidLoad lays out a still
 * background and loads the animations, then goes on to initViews, waits for a postponed start, or
 * lets pending news go first; initViewsAfterMic finally makes the buttons, the animated view and
 * the audio controller. didViewUnload_ separates a first build from a rebuild, which skips the
 * news and the first-start steps. Unloading drops the views but keeps the animations, the audio
 * controller and the observers, so the build steps test what already exists.
 */
#include "scene/controller/VessioViewController.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneHost.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/TalkAnimation.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/foundation/QZUtils.h"
#include "shell/net/QZAppUrlUtils.h"
#include "shell/ShellConstants.h"
#include "shell/VessioAppDelegate.h"

#include "platform/device/DeviceProfile.h"
#include "marketing/news/PelmoraNews.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"

using platform::Rect;

namespace {

// Takes only the size from the screen and puts the origin at 0,0, so the result can serve directly
// as the frame of a full-screen view.
platform::Rect screenBounds() {
    return Rect{{0, 0}, platform::Screen::mainScreen().bounds().size};
}

// The delegate's launch address when it opens a screen of the app.
std::optional<std::string> appStartUrl() {
    auto url = VessioAppDelegate::getDelegate()->startUrl();
    const auto parsed = url ? platform::Url::parse(*url) : std::nullopt;
    if (!parsed || !QZAppUrlUtils::isValidAppUrl(*parsed))
        return std::nullopt;
    return url;
}

} // namespace

VessioViewController::VessioViewController() = default;

VessioViewController::~VessioViewController() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

void VessioViewController::setUp() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers hold the scene weakly, so being registered with the center does not keep it
    // alive; a notification that arrives after it has gone does nothing.
    auto weak = std::weak_ptr<VessioViewController>(self());
    center.addObserver(weak, kGridHasBeenLoadedNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto scene = weak.lock())
                               scene->doGridHasBeenLoaded(n);
                       });
    center.addObserver(weak, kUpdateAppProviderOffersNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           if (auto scene = weak.lock())
                               scene->doUpdateAppProviderOffers(n);
                       });
    initCharacterController();
}

// The key names the request for cancelPerform, which must be given the same text to withdraw it.
void VessioViewController::performAfterDelay(double delay, void (VessioViewController::*method)(),
                                             const char* key) {
    // The request keeps the scene alive until it runs, as a delayed call does.
    auto scene = self();
    platform::RunLoop::main().performAfterDelay(
        scene, delay, [scene, method] { ((*scene).*method)(); }, key);
}

void VessioViewController::cancelPerform(const char* key) {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, key);
}

void VessioViewController::doGridHasBeenLoaded(const platform::Notification&) {
    gridHasBeenLoaded();
}

void VessioViewController::doUpdateAppProviderOffers(const platform::Notification&) {
    updateAppProviderOffers();
}

// ---- view load

void VessioViewController::viewDidLoad() {
    // Weak: the grid forgets the scene when the scene goes.
    QZAppsGrid::sharedAppsGrid()->setDelegate(std::static_pointer_cast<QZAppsGridDelegate>(self()));
    auto& defaults = platform::UserDefaults::standard();
    // Runs on the first start only: the flag set here stops later starts from moving the recorded
    // time forward. A finished first purchase also skips it.
    if (!defaults.boolForKey(kCompletedFirstPurchaseKey) && !defaults.boolForKey(kNotFirstStartOfAppKey)) {
        defaults.setDouble(kTimeBeforeFirstPurchaseKey, platform::Clock::shared().now());
        defaults.setBool(kNotFirstStartOfAppKey, true);
        defaults.synchronize();
    }
    // A rebuild leaves the controls as they were before the unload; only a first load starts with
    // them hidden.
    if (!didViewUnload_)
        basicControlsHidden_ = true;
    // Once set, this stays set for the life of the scene. It makes the load skip the news, and
    // initViewsAfterMic then opens the address.
    if (!startWithNoNewsOrGrid_ && appStartUrl())
        startWithNoNewsOrGrid_ = true;
    randomAnimationDelayAddedTime_ = 10;
    randomAnimationDelayVariableTime_ = 15;

    auto videos = std::dynamic_pointer_cast<QZSettingsItemBool>(
        QZSettingsController::settingForKey(kSettingUserRecordedVideos));
    // Previews stay on when the setting is missing or is not a bool item.
    mediaPreviewEnabled_ = videos ? videos->value() : true;

    QZViewController::viewDidLoad();

    // The layout the interface file gives: background, status label, record and info buttons.
    auto root = view();
    root->setFrame(screenBounds());
    // viewDidUnload resets these pointers, so a reload makes the views again, while a view that is
    // already there is kept and only given its frame.
    if (!backgroundImage_) {
        backgroundImage_ = platform::ImageView::create(screenBounds());
        root->addSubview(backgroundImage_);
    }
    backgroundImage_->setFrame(screenBounds());
    if (!lblStatus_) {
        lblStatus_ = platform::Label::create(Rect::make(0, 0, 200, 20));
        root->addSubview(lblStatus_);
    }
    // These two buttons are not added to the view here. Their being set is what makes
    // initViewsAfterMic call buildButtons, which replaces them with the real ones.
    if (!recordVideoButton_)
        recordVideoButton_ = platform::Button::create(platform::ButtonType::custom);
    if (!aboutButton_)
        aboutButton_ = platform::Button::create(platform::ButtonType::custom);

    loadAnimations();

    lblStatus_->setHidden(true);
    const bool pendingNews = PelmoraNews::sharedNews()->hasPendingNewsToShow();

    // A rebuild goes straight to the views: neither the postponing hook nor the news is consulted
    // again.
    if (didViewUnload_) {
        initViews();
        return;
    }
    // When the hook answers false nothing more is built here; the flag records that initViews is
    // still owed.
    if (!willInitViewsAndStartAnimations()) {
        didPostponeInitViewsSkipAdam_ = true;
        return;
    }
    if (startWithNoNewsOrGrid_ || !pendingNews) {
        initViews();
        return;
    }
    // News is shown only once the navigation controller has shown the scene. If that has not
    // happened yet, the flag below leaves it to navigationControllerDidShowMe.
    if (wasShownByNavigationController_) {
        PelmoraNewsWillShow();
        PelmoraNews::sharedNews()->showPendingNews(self());
        return;
    }
    hasPendingNewsToShowWhenShown_ = true;
}

void VessioViewController::navigationControllerDidShowMe() {
    // Only the first showing counts; later calls neither set the flags again nor schedule a second
    // request.
    if (wasShownByNavigationController_)
        return;
    wasShownByNavigationController_ = true;
    if (hasPendingNewsToShowWhenShown_) {
        hasPendingNewsToShowWhenShown_ = false;
        performAfterDelay(0.5, &VessioViewController::PelmoraNewsNewSplashScreenReady,
                          "PelmoraNewsNewSplashScreenReady");
    }
}

void VessioViewController::loadAnimations() {
    // The animations outlive an unloaded view, so this block runs once per scene, while the
    // background and ending frame below are set on every load.
    if (!animationsLoaded_) {
        animationsLoaded_ = true;
        animations_.reserve(10);
        SoundAnimation::setCallWillPlayNextFrame(true);
        SetMixClipping(true);
        loadCharacterAnimations();
        auto scene = self();
        // Has to follow loadCharacterAnimations, which may fill animations_; an animation added to
        // the list later gets no delegate from this loop.
        for (const auto& animation : animations_)
            animation->setDelegate(scene);
        // Needs the talk animation, whose first frame becomes the start image. The background just
        // below shows that image, so this must come first.
        resetAnimationStartImage();
    }
    if (backgroundImage_) {
        backgroundImage_->setImage(getBackgroundImage());
        backgroundImage_->setContentMode(getBackgroundViewContentMode());
    }
    loadCharacterAnimationsEnd();

    auto ending = SoundAnimation::animationWithFolder("video_ending", std::nullopt);
    if (ending && !ending->images().empty())
        SceneRecorder::shared()->setVideoEndingFrame(ending->images().front());

    resetIdleAnimationTimer(false);
}

void VessioViewController::initViews() {
    // When the dialog is shown, nothing is built in this call; initViewsAfterMic has to be called
    // once the dialog is done.
    if (!showMicPopupDialogIfNeeded())
        initViewsAfterMic();
}

void VessioViewController::setAppRecordSampleRate() {
    // SoundProcessing reads the record rate in its constructor and keeps it as a constant, so a
    // rate set here reaches only processors made afterwards.
    SetRecordSampleRate(getRecordSampleRate());
    SetUpsampleFactor(getAppAudioUpSampleFactor());
}

std::string VessioViewController::documentsPath(const std::string& name) {
    return QZUtils::documentsPath(name);
}

std::string VessioViewController::bundlePath(const std::string& name) {
    std::string base = platform::Bundle::main().bundlePath();
    // An empty name answers the bundle folder with no slash added. Otherwise exactly one separator
    // is ensured: "/a/App" and "x.png" give "/a/App/x.png", and so does "/a/App/".
    if (name.empty())
        return base;
    if (!base.empty() && base.back() != '/')
        base += '/';
    return base + name;
}

// ---- building the scene

void VessioViewController::initViewsAfterMic() {
    // The animated view marks a built scene, so a second call does nothing. viewDidUnload drops
    // that view, which lets a rebuild through.
    if (myAnimatedView_)
        return;
    // Holds the scene until this function returns, even if one of the calls below releases its
    // last other owner.
    auto keepAlive = self();
    auto root = view();

    startAudioRecordingSession();

    startPrecachingAds();

    if (recordVideoButton_ || aboutButton_)
        buildButtons();

    setGridButton();
    // A first build starts paused and is resumed near the end, when the views and ads are in
    // place.
    if (!didViewUnload_)
        animationsPaused_ = true;

    root->setBackgroundColor(platform::Color::rgba(0, 0.3, 0, 1));

    bool createdView = false;
    if (!myAnimatedView_) {
        myAnimatedView_ = platform::ImageView::create(getMyAnimatedViewFrame());
        myAnimatedView_->setUserInteractionEnabled(true);
        myAnimatedView_->setMultipleTouchEnabled(true);
        myAnimatedView_->setContentMode(getAnimatedViewContentMode());
        myAnimatedView_->setImage(SoundAnimation::animationStartImage());
        createdView = true;
    }

    // The audio controller survives an unload, so a rebuild normally finds it and skips this
    // block. Animations are resumed here only when the controller is new and this is a first
    // build.
    bool resumeAtEnd = false;
    if (!audioController_) {
        audioController_ = createAudioController();
        registerBuiltSceneObservers();
        resumeAtEnd = !didViewUnload_;
    }

    if (createdView)
        root->addSubview(myAnimatedView_);
    // The buttons were added to the root earlier; sending the animated view to the back keeps them
    // visible and touchable above it.
    root->sendSubviewToBack(myAnimatedView_);

    if (!didViewUnload_ && audioController_ && !audioInputAvailable()) {
        noInputAlert_ = platform::AlertView::create(
            "", platform::Bundle::main().localizedString(kNoMicrophoneMessage), {}, std::string("OK"));
        noInputAlert_->show();
    }

    // The still lies above the animated view, which has just gone to the back, and would hide the
    // animation if it stayed. Resetting the pointer makes the next viewDidLoad create a new one.
    if (backgroundImage_) {
        backgroundImage_->removeFromSuperview();
        backgroundImage_.reset();
    }

    initAds();
    if (resumeAtEnd)
        resumeAnimations();

    toggleAllControls(true);

    if (!didViewUnload_ && !isSingleSignOnStart())
        initCharacterViewsFinished();
    // Cleared only after the last test that uses it; any earlier, and the rest of a rebuild would
    // behave like a first build, with the microphone alert and the finishing hook.
    didViewUnload_ = false;

    SceneHost::shared().showPendingRewards();

    if (startWithNoNewsOrGrid_) {
        // The address is read again because it may have changed since viewDidLoad. Clearing it
        // afterwards keeps a rebuild from opening it a second time, since startWithNoNewsOrGrid_
        // stays true.
        if (auto url = appStartUrl()) {
            openAppUrlWithDelay(*url);
            VessioAppDelegate::getDelegate()->setStartUrl(std::nullopt);
        }
    }

    showInitialChildModeAlert();
    // Delayed so that it runs from the run loop after this build has returned. It shares its key
    // with the request made in navigationControllerDidShowMe, so cancelling by that key concerns
    // both.
    performAfterDelay(0.01, &VessioViewController::PelmoraNewsNewSplashScreenReady,
                      "PelmoraNewsNewSplashScreenReady");
}

void VessioViewController::buildButtons() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto root = view();
    auto weak = std::weak_ptr<VessioViewController>(self());

    // New buttons are made on each build rather than reused, so an action is never added twice to
    // the same button; the old ones must leave the root first.
    if (recordVideoButton_)
        recordVideoButton_->removeFromSuperview();
    if (aboutButton_)
        aboutButton_->removeFromSuperview();
    recordVideoButton_ = platform::Button::create(platform::ButtonType::custom);
    aboutButton_ = platform::Button::create(platform::ButtonType::custom);

    // The scene owns the button and the button owns this action, so a strong capture would be a
    // cycle that keeps both alive.
    aboutButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto scene = weak.lock())
            scene->showAbout();
    });
    // Hidden until its image and position are set; it is shown again near the end of this method.
    aboutButton_->setHidden(true);
    root->addSubview(aboutButton_);
    aboutButton_->setImage(imageNamed(tablet ? "info_ipad.png" : "info.png"), platform::ControlState::normal);

    randomAnimationDelay_ = 1.0f;
    positionRecordAndAboutButton();
    if (tablet) {
        if (countDownLabel_)
            countDownLabel_->setFont(platform::Font::boldSystemFont(20));
        recButtonAnimImages_ = {"RecButton0-120.png", "RecButton2-120.png"};
        setRecButtonImage("RecButton1-120.png", false);
    } else {
        recButtonAnimImages_ = {"RecButton0.png", "RecButton2.png"};
        setRecButtonImage("RecButton1.png", false);
    }
    createMediaView();
    initCharacterViews();

    recordVideoButton_->setContentMode(platform::ContentMode::scaleToFill);
    recordVideoButton_->setHidden(false);
    recordVideoButton_->setTitleColor(platform::Color::black(), platform::ControlState::normal);
    recordVideoButton_->addAction(platform::ControlEvent::touchUpInside, [weak] {
        if (auto scene = weak.lock())
            scene->toggleRecording();
    });
    // Added after initCharacterViews, so the button lies above any view that hook puts directly
    // into the root and still gets its touches.
    root->addSubview(recordVideoButton_);
    aboutButton_->setHidden(false);
    // The label serves only until the buttons exist. Code that runs later must expect lblStatus_
    // to be null until the next viewDidLoad.
    if (lblStatus_) {
        lblStatus_->removeFromSuperview();
        lblStatus_.reset();
    }
}

void VessioViewController::registerBuiltSceneObservers() {
    // Unloading the view does not remove these observers, so registering again would run each
    // handler twice for one notification.
    if (didRegisterBuiltSceneObservers_)
        return;
    didRegisterBuiltSceneObservers_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto weak = std::weak_ptr<VessioViewController>(self());
    using Handler = void (VessioViewController::*)(const platform::Notification&);
    auto observe = [&](const char* name, Handler handler) {
        // weak and handler are copied into the inner callback because it outlives this function;
        // capturing them by reference would leave it with dangling references.
        center.addObserver(weak, name, nullptr, [weak, handler](const platform::Notification& n) {
            if (auto scene = weak.lock())
                ((*scene).*handler)(n);
        });
    };
    observePlaybackQueueStarted();
    observe(platform::kApplicationDidBecomeActiveNotification,
            &VessioViewController::processNotificationBecameActive);
    observe(platform::kApplicationWillResignActiveNotification,
            &VessioViewController::processNotificationResignActive);
    observe(platform::kApplicationWillTerminateNotification,
            &VessioViewController::processNotificationWillTerminate);
    observe(kQZSettingChangedNotification, &VessioViewController::appSettingChange);
    observe("qz_padmngr_dismissed", &VessioViewController::QZPremiumAdManagerAdModalDismissed);
    observe("qz_padmngr_will_show", &VessioViewController::QZPremiumAdManagerAdModalWillShow);
    observe("qz_padmngr_removed", &VessioViewController::QZPremiumAdManagerAdRemoved);
}

// ---- view life cycle

void VessioViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // isDisappearing_ is true only from viewWillDisappear to viewDidDisappear. Clearing it here as
    // well covers a scene that comes back before its disappearance was completed.
    isDisappearing_ = false;
}

void VessioViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    isViewControllerVisible_ = true;
}

void VessioViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    // Visibility ends when the disappearance begins but starts only when the appearance is
    // complete, so during either transition the scene counts as not visible.
    isViewControllerVisible_ = false;
    isDisappearing_ = true;
}

void VessioViewController::viewDidDisappear(bool animated) {
    QZViewController::viewDidDisappear(animated);
    isDisappearing_ = false;
}

void VessioViewController::viewDidUnload() {
    // Makes the next viewDidLoad and initViewsAfterMic take the rebuild path; initViewsAfterMic
    // clears it when the new views stand.
    didViewUnload_ = true;
    // Takes the member by reference so that the member itself becomes null; the build steps decide
    // by those null pointers what to make again.
    auto drop = [](auto& view) {
        if (view) {
            view->removeFromSuperview();
            view.reset();
        }
    };
    drop(backgroundImage_);
    drop(myAnimatedView_);
    drop(btnGrid_);
    drop(aboutButton_);
    drop(recordVideoButton_);
    drop(countDownLabel_);
    drop(countDownPlate_);
    drop(lblStatus_);
    touchesArray_.clear();
    removeAds();
}

void VessioViewController::unloadView() {
    // Without this check a scene whose view was never loaded would be marked as unloaded, and its
    // first load would skip the news and the first-start steps.
    if (!isViewLoaded())
        return;
    // Keeps the root view alive across viewDidUnload, so it can still be taken out of its parent
    // before the controller lets go of it.
    auto old = view();
    viewDidUnload();
    old->removeFromSuperview();
    setView(nullptr);
}

// ---- animation access

std::optional<std::string> VessioViewController::getAnimationStartImagePath() const {
    if (!talkAnimation_ || talkAnimation_->images().empty())
        return std::nullopt;
    return talkAnimation_->images().front();
}

void VessioViewController::resetAnimationStartImage() {
    // Without a talk animation or frames, the start image set earlier stays in use.
    if (auto path = getAnimationStartImagePath())
        SoundAnimation::setAnimationStartImagePath(*path);
}

void VessioViewController::resetAnimatedViewWithAnimationStartImage() {
    if (myAnimatedView_)
        myAnimatedView_->setImage(getBackgroundImage());
}

std::shared_ptr<platform::Image> VessioViewController::getBackgroundImage() const {
    return SoundAnimation::animationStartImage();
}

std::shared_ptr<platform::Image> VessioViewController::createImageFromCurrentAnimatedView() {
    if (!myAnimatedView_)
        return getBackgroundImage();
    // The view's own image would lack whatever its subviews draw, so with subviews the whole view
    // is rendered. Otherwise its image is enough, and the start image stands in when there is
    // none.
    if (!myAnimatedView_->subviews().empty())
        return platform::Compositor::renderView(*myAnimatedView_);
    if (auto image = myAnimatedView_->image())
        return image;
    return getBackgroundImage();
}

platform::ContentMode VessioViewController::getAnimatedViewContentMode() const {
    // The comparison is exact: a height of 568 fills the view and may crop the picture, while 480
    // or 667 gets it unscaled at the bottom edge.
    return platform::Screen::mainScreen().bounds().size.height == 568 ? platform::ContentMode::scaleAspectFill
                                                                      : platform::ContentMode::bottom;
}

platform::ContentMode VessioViewController::getBackgroundViewContentMode() const {
    // Answers the mode the background already has, so with this version loadAnimations sets the
    // mode back to itself.
    return backgroundImage_ ? backgroundImage_->contentMode() : platform::ContentMode::scaleToFill;
}

platform::Rect VessioViewController::getMyAnimatedViewFrame() const {
    return screenBounds();
}

bool VessioViewController::isChildModeActive() const {
    return VessioAppDelegate::getDelegate()->isChildModeActive();
}

void VessioViewController::setTalkAnimation(std::shared_ptr<TalkAnimation> animation) {
    auto current = currAnimation_.lock();
    // The test for null matters: with nothing playing and no talk animation set, both sides would
    // be null and compare equal. When the replaced animation is the current one it is paused, and
    // the new one takes its place without being started here.
    if (current && current == talkAnimation_) {
        current->setAnimationPaused(true);
        currAnimation_ = animation;
    }
    // Comes last because the test above needs the old pointer, and moving from animation any
    // earlier would leave currAnimation_ with an empty one.
    talkAnimation_ = std::move(animation);
}

void VessioViewController::setListeningAnim(std::shared_ptr<SoundAnimation> animation) {
    auto current = currAnimation_.lock();
    // Same order as in setTalkAnimation: compare with the old listening animation, redirect
    // currAnimation_, then replace the member. A null argument leaves no current animation if the
    // old one was playing.
    if (current && current == listeningAnim_) {
        current->setAnimationPaused(true);
        currAnimation_ = animation;
    }
    listeningAnim_ = std::move(animation);
}

// ---- class-level helpers

bool VessioViewController::isAppUpgradePacketActive() {
    return VessioAppDelegate::didBuyAnything();
}

std::string VessioViewController::getDeviceType() {
    return platform::DeviceProfile::current().modelIdentifier();
}

bool VessioViewController::isDeviceSlow(int modelCode) {
    // Any code outside these three counts as not slow, including one that is unknown.
    return modelCode == 1 || modelCode == 2 || modelCode == 5;
}

std::optional<std::string> VessioViewController::getAboutText() {
    auto path = platform::Bundle::main().pathForResource("AboutQuillo", "txt");
    // A missing resource gives no value, so callers must be ready to have no text to show.
    return path ? platform::FileSystem::readText(*path) : std::nullopt;
}
