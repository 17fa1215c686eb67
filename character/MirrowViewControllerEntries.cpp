// The scene's entries to the other screens of the care story: the puzzle gallery (the reward for
// a full set of care tasks) with its tutorial, the toilet-paper game, the daily wheel and the
// video sharing screen, with the toy codes sent around them. Every entry pauses the scene before
// the other screen shows; every return resumes it, or builds it when it was never built.

#include "character/MirrowViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "character/QZButtonWithLight.h"
#include "character/TuftinCharacterStatus.h"
#include "marketing/news/PelmoraNews.h"
#include "minigames/QZPuzzleData.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/TuftinResourceManager.h"
#include "minigames/puzzles/QZPuzzleButton.h"
#include "minigames/puzzles/QZPuzzleGallerySharingFactory.h"
#include "minigames/puzzles/QZPuzzleGalleryViewController.h"
#include "minigames/puzzles/QZTuftinPuzzleUnlockHelper.h"
#include "minigames/toilet/RollRenderer.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/voice/SpeakHereController.h"
#include "sharing/QZSharingPlaybackViewController.h"
#include "sharing/RecordingAnimation.h"
#include "sharing/core/QZSharingFlow.h"
#include "sharing/flows/QZTextSharingFlowsFactory.h"
#include "sharing/flows/QZVideoSharingFlowsFactory.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/views/QZSharingAfterPublishView.h"
#include "sharing/views/QZSharingAuthorizingView.h"
#include "sharing/views/QZSharingConvertingView.h"
#include "sharing/views/QZSharingEditMessageView.h"
#include "sharing/views/QZSharingEditTitleAndMessageView.h"
#include "sharing/views/QZSharingMainView.h"
#include "sharing/views/QZSharingPublishingView.h"
#include "shell/VessioAppDelegate.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/overlays/QZVideoInstructionsControl.h"

#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/time/Clock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/ImageView.h"

#include <cstdlib>

const char* const MirrowViewController::kVideoKeywords =
    "Tuftin,Mirrow,kitten,cat,kitty,talking kitten,talking cat,virtual pet,pet care,cute,funny,"
    "cartoon,funny cartoon,animation,kids,toothbrush,shower,bedtime,Vessio,Pelmora";

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::shared_ptr<VessioAppDelegate> appDelegate() {
    return VessioAppDelegate::getDelegate();
}

// Tells whether the app was started by a social sign-on coming back. Without an app delegate the
// answer is no.
bool isSignOnReturn() {
    auto delegate = appDelegate();
    return delegate && delegate->isSingleSignOnStart();
}

// May be null when there is no app delegate; the result is handed on to the sharing factories and
// screens as it is.
std::shared_ptr<QZFacebookSsoManager> signOnManager() {
    auto delegate = appDelegate();
    return delegate ? delegate->facebookSsoManager() : nullptr;
}

std::shared_ptr<platform::Image> galleryBackground() {
    if (isTablet())
        return imageNamed("puzzle_background_ipad.jpg");
    if (platform::Screen::mainScreen().bounds().size.height == 568)
        return imageNamed("puzzle_background-568h.jpg");
    return imageNamed("puzzle_background.jpg");
}

// Gives 0 to 4, one for each finished task, and is used as the number of open pieces on the
// gallery button.
unsigned careFlagCount(const TuftinCharacterStatus& status) {
    return unsigned(status.didTuftinShower()) + unsigned(status.didTuftinDriedHair()) +
           unsigned(status.didTuftinUnrollPaper()) + unsigned(status.didTuftinWashTeeth());
}

// Partial curl needs system 5.0 or later; earlier ones keep the default transition.
bool systemOffersLinkTransitions() {
    // atoi stops at the first dot, so "5.1.1" gives 5 and "10.2" gives 10, which a comparison of
    // strings would put before "5". Text that does not start with a number gives 0 and keeps the
    // default transition.
    return std::atoi(platform::DeviceProfile::current().systemVersion().c_str()) >= 5;
}

} // namespace

// ---- helpers

void MirrowViewController::performLater(double delay, std::function<void()> fn, const char* key) {
    // The request keeps the scene alive; pausing the scene cancels it, as every delayed call.
    platform::RunLoop::main().performAfterDelay(self(), delay, std::move(fn), key);
}

// The list must not be empty, as an element is read from it in any case.
void MirrowViewController::playOneOf(std::initializer_list<int> codes) {
    const auto pick = platform::Random::shared().uniform(codes.size());
    playVorlixWithAVPlayer(*(codes.begin() + pick));
}

// ---- bedtime

bool MirrowViewController::isTuftinReady4Bed() const {
    // All four tasks count, the paper game included; a missing status counts as not ready.
    auto status = getTuftinCharacterStatus();
    return status && status->didTuftinWashTeeth() && status->didTuftinShower() &&
           status->didTuftinDriedHair() && status->didTuftinUnrollPaper();
}

// The care touches ask this first. True means the touch was passed to the gallery and the caller
// must start nothing itself.
bool MirrowViewController::showGalleryIfTuftinReady() {
    if (!isTuftinReady4Bed())
        return false;
    auto recording = AnimRecording::sharedRecording();
    // The gallery does not break into a recording or its replay, and with every puzzle unlocked
    // there is no reward to show, so the care task goes ahead as usual.
    if (recording->isRecording() || recording->isAnimationReplay() || allPuzzlesUnlocked())
        return false;
    touchGallery();
    return true;
}

// ---- the gallery button

void MirrowViewController::touchGallery() {
    // The cover laid by showGalleryAfterPaperDrag goes first, ahead of the early returns below, so
    // that none of them leaves it over the scene.
    if (dummyView_)
        dummyView_->removeFromSuperview();
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    auto navigation = navigationController();
    // Also reached by a delayed call, so another screen may be on top by now; opening the gallery
    // under it would pause the wrong moment.
    if (!navigation || navigation->topViewController().get() != this)
        return;
    auto status = getTuftinCharacterStatus();
    auto data = status && status->puzzleManager() ? status->puzzleManager()->data() : nullptr;
    // True only for a player who has earned nothing yet: the pieces are at their starting number
    // and no puzzle is unlocked. Without puzzle data it is false and the gallery opens.
    const bool atStart =
        data && data->revealedPuzzleParts() == kStartRevealedPuzzleParts && data->unlockedPuzzles() == 0;
    // A beginner with tasks left gets a hint instead of the gallery. Once all four tasks are done
    // the gallery opens even for a beginner, since there are now pieces to reveal.
    if (atStart && !isTuftinReady4Bed()) {
        const double now = platform::Clock::shared().now();
        // The movie plays at most once per kTutorialInterval; taps in between make the buttons of
        // the open tasks blink. The time is kept in a member and noted as soon as the movie is
        // shown.
        if (now - lastTutorialShow_ > kTutorialInterval) {
            showTutorial();
            lastTutorialShow_ = now;
        } else {
            puzzleClosedIntroSequenceAnimation();
        }
        return;
    }
    pauseForMainSceneExit();
    openPuzzleGallery();
}

void MirrowViewController::showTutorial() {
    // Care timers run apart from the animations, so they are stopped here; otherwise time would go
    // on adding up under the movie.
    cancelTouchActions();
    const auto path = platform::Bundle::main().pathForResource(
        isTablet() ? "puzzle_instructions_ipad" : "puzzle_instructions", "mp4");
    auto tutorial = QZVideoInstructionsControl::initWithMoviePath(path.value_or(std::string()), false);
    std::weak_ptr<MirrowViewController> weak = kitten();
    // The block is stored in the tutorial itself, so a strong pointer would make the overlay own
    // itself and never go away.
    std::weak_ptr<QZVideoInstructionsControl> weakTutorial = tutorial;
    tutorial->setOnCloseBlock([weak, weakTutorial] {
        if (auto overlay = weakTutorial.lock())
            overlay->removeFromSuperview();
        if (auto scene = weak.lock())
            scene->resumeAnimations();
    });
    // From here on the view keeps the overlay alive; the local pointer ends with this method.
    view()->addSubview(tutorial);
    pauseAnimations();
}

void MirrowViewController::puzzleClosedIntroSequenceAnimation() {
    auto status = getTuftinCharacterStatus();
    if (!status)
        return;
    // The pairs refer to the button members without copying them. With only the shower done, the
    // other three buttons blink.
    const std::pair<const std::shared_ptr<QZButtonWithLight>&, bool> buttons[] = {
        {btnToiletScene_, status->didTuftinUnrollPaper()},
        {btnShower_, status->didTuftinShower()},
        {btnHaridryer_, status->didTuftinDriedHair()},
        {btnToothbrush_, status->didTuftinWashTeeth()},
    };
    for (const auto& [button, done] : buttons) {
        if (button && !done)
            button->animateBlink();
    }
}

// Does not pause the scene: touchGallery has done so before, and on a sign-on return there are no
// running views to pause.
void MirrowViewController::openPuzzleGallery() {
    auto status = getTuftinCharacterStatus();
    if (!status)
        return;
    auto gallery = QZPuzzleGalleryViewController::create();
    gallery->setPuzzleManager(status->puzzleManager());
    gallery->setPuzzleGallerySharingFactory(QZPuzzleGallerySharingFactory::create());
    gallery->setPuzzleUnlockHelper(QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status));
    gallery->setMaxInstructionsVideoTimePassed(kTutorialInterval);
    std::weak_ptr<MirrowViewController> weak = kitten();
    // The gallery stores this block, so it may hold only a weak pointer to the gallery.
    std::weak_ptr<QZPuzzleGalleryViewController> weakGallery = gallery;
    gallery->setOnCloseBlock([weak, weakGallery] {
        if (auto scene = weak.lock())
            scene->onPuzzleGalleryClose(weakGallery.lock());
    });
    // Runs before the pieces turn over, so the sound and the reset of the care flags come ahead of
    // the reveal.
    gallery->setBeforePuzzlePartsRevealBlock(
        [weak](const std::shared_ptr<QZPuzzleGalleryViewController>&, bool unlockedNow) {
            if (auto scene = weak.lock())
                scene->onPuzzlePartsRevealAndUnlockedNow(unlockedNow);
        });
    gallery->setBackgroundImage(galleryBackground());
    // Pieces are revealed only for a full set of tasks; otherwise the gallery just opens for a
    // look.
    gallery->setRevealNewPuzzlePartsOnFirstAppear(isTuftinReady4Bed());
    presentViewController(gallery, true);
    // A social sign-on started from the gallery comes back to it.
    status->setReturnToFacebookInvite(false);
    // willInitViewsAndStartAnimations reads these two flags after a sign-on: invite false and
    // puzzles true lead back to this gallery. They are saved at once because the sign-on may start
    // the app anew. openSharing sets both to false, so the last screen opened decides.
    status->setReturnToPuzzlesAfterFbSso(true);
    TuftinCharacterStatus::saveStatus(status);
}

void MirrowViewController::onPuzzleGalleryClose(const std::shared_ptr<QZPuzzleGalleryViewController>&) {
    auto keepAlive = kitten();
    // The gallery may have been opened on a sign-on return, before the scene had any views. Then
    // they are built now; otherwise the paused scene resumes. Either way the scene is ready before
    // the gallery is dismissed.
    if (myAnimatedView())
        resumeMainScene();
    else
        initViews();
    dismissViewControllerAnimated(true);
}

void MirrowViewController::onPuzzlePartsRevealAndUnlockedNow(bool unlockedNow) {
    if (unlockedNow)
        unlockPuzzleBeep();
    else
        finishPuzzleBeep();
    if (auto status = getTuftinCharacterStatus())
        status->resetGameIndicators();
    TuftinResourceManager::sharedInstance()->startDownloading();
}

void MirrowViewController::finishPuzzleBeep() {
    playOneOf({4, 107, 6});
}

void MirrowViewController::unlockPuzzleBeep() {
    playOneOf({4, 5, 6});
}

// ---- the toilet game

void MirrowViewController::showToiledScene() {
    auto navigation = navigationController();
    auto status = getTuftinCharacterStatus();
    // Without a stack to push on the scene stays as it is rather than pausing for good.
    if (!navigation || !status)
        return;
    // Without its GL libraries the roll could not be drawn: the user is told which one is missing,
    // and the scene goes on.
    if (const std::string why = RollRendererFactory::shared()->unavailableReason(); !why.empty()) {
        const auto& bundle = platform::Bundle::main();
        platform::AlertView::create(bundle.localizedString(kToiletGameUnavailableTitle), why, {},
                                    bundle.localizedString("OK"))
            ->show();
        return;
    }
    dontPlayBeep_ = false;
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
    // Remembered before the game can set the flag. On the way back, a flag that is set now but was
    // not set here means the paper was unrolled in this very game.
    wasPaperUnrolledBefore_ = status->didTuftinUnrollPaper();
    // Must stay below the checks above: the scene resumes only on the way back from the game, so a
    // pause followed by an early return would leave it frozen.
    pauseForMainSceneExit();
    navigation->pushViewController(
        TuftinToiletViewController::initWithDelegate(std::weak_ptr<TuftinToiletViewControllerDelegate>(kitten())),
        true);
}

void MirrowViewController::closeToiletScene() {
    // True means the gallery is about to open, so the scene stays paused and neither news nor ads
    // get in between.
    if (showGalleryAfterPaperDrag())
        return;
    resumeMainScene();
    auto status = getTuftinCharacterStatus();
    // The new paper's light comes on with the blink scheduled by showGalleryAfterPaperDrag.
    if (status && !wasPaperUnrolledBefore_ && status->didTuftinUnrollPaper() && btnToiletScene_)
        btnToiletScene_->setLightOn(false);
    // A short delay lets the scene come back before a dialog or an ad covers it.
    std::weak_ptr<MirrowViewController> weak = kitten();
    performLater(
        0.2,
        [weak] {
            if (auto scene = weak.lock())
                scene->showDialogOrAdsAfterGame();
        },
        "showDialogOrAdsAfterGame");
}

// Updates the gallery button after the game and returns true only if the gallery will open by
// itself. That takes all four tasks done and at least one puzzle still locked.
bool MirrowViewController::showGalleryAfterPaperDrag() {
    auto status = getTuftinCharacterStatus();
    if (!status)
        return false;
    if (btnGallery_)
        btnGallery_->setOpenedPuzzles(careFlagCount(*status));
    const bool locked = !allPuzzlesUnlocked();
    // The blink is for paper unrolled in this game alone; coming back with a flag from an earlier
    // game schedules nothing.
    if (!wasPaperUnrolledBefore_ && status->didTuftinUnrollPaper() && locked) {
        std::weak_ptr<MirrowViewController> weak = kitten();
        performLater(
            1.0,
            [weak] {
                auto scene = weak.lock();
                if (!scene)
                    return;
                if (scene->btnToiletScene_)
                    scene->btnToiletScene_->animateBlinkWithSound();
                if (scene->btnGallery_)
                    scene->btnGallery_->animatePuzzle();
            },
            "newPaperBlink");
    }
    if (!isTuftinReady4Bed())
        return false;
    // Puts the opening picture on the paused scene, so no frame of an interrupted animation stays
    // visible.
    if (myAnimatedView())
        myAnimatedView()->setImage(SoundAnimation::animationStartImage());
    auto root = view();
    if (!dummyView_)
        dummyView_ = platform::View::create(root->frame());
    root->addSubview(dummyView_);
    if (!locked)
        return false;
    std::weak_ptr<MirrowViewController> weak = kitten();
    // Two seconds leave room for the blink scheduled above at one second. touchGallery then
    // removes the cover and checks again whether this scene is on top.
    performLater(
        2.0,
        [weak] {
            if (auto scene = weak.lock())
                scene->touchGallery();
        },
        "touchGallery");
    return true;
}

void MirrowViewController::showDialogOrAdsAfterGame() {
    // The first one that shows something ends the chain, so the player gets news, a premium ad or
    // an interstitial, but not two of them.
    if (showNewsletterOrNewsAlert(false))
        return;
    if (showPremiumAd(kAfterToiletAdPosition))
        return;
    displayInterstitalAd(self(), self());
}

bool MirrowViewController::toiletStartAndRestartBeep() {
    // The three toilet sounds differ only in their codes; each reports true whichever code was
    // drawn.
    playOneOf({103, 102});
    return true;
}

bool MirrowViewController::toiletSuccessBeep() {
    playOneOf({6, 21});
    return true;
}

bool MirrowViewController::toiletFailureBeep() {
    playOneOf({7, 104});
    return true;
}

// ---- the daily wheel

bool MirrowViewController::willInitViewsAndStartAnimations() {
    // False means another screen opens first and the scene's views are not built yet. The closing
    // method of that screen then builds them, which is why each one tests whether the scene was
    // ever built or came from a sign-on.
    auto status = getTuftinCharacterStatus();
    if (!status)
        return true;
    // A return meant for the invite is not handled here and falls through to the daily wheel
    // check. Otherwise the saved flag chooses between the gallery and the sharing screen.
    if (isSignOnReturn() && !status->returnToFacebookInvite()) {
        if (status->returnToPuzzlesAfterFbSso())
            openPuzzleGallery();
        else
            openSharing();
        return false;
    }
    // An app opened through a link goes straight to the scene; the reward flag stays set and is
    // not used up.
    if (!status->shouldGiveDailyReward() || didStartViaOpenURL())
        return true;
    auto delegate = appDelegate();
    showWheelScene(delegate && delegate->didReceivePushNotification());
    // Cleared as soon as the wheel is asked for, so a later pass does not offer the same reward
    // again.
    status->setShouldGiveDailyReward(false);
    return false;
}

bool MirrowViewController::isDailyWheelDue() const {
    auto status = getTuftinCharacterStatus();
    // A first launch never has a due wheel, whatever the grid brings meanwhile.
    return status && !status->isNewThisRun() && status->isDailyWheelDue(false);
}

void MirrowViewController::touchWheelScene() {
    // Asked again at the tap: a wheel that is not due would pay a prize on every open.
    if (!isDailyWheelDue()) {
        // A button left over from a wheel that has stopped being due hides itself on the tap.
        if (btnWheelScene_)
            btnWheelScene_->setHidden(true);
        return;
    }
    showWheelScene(false);
}

void MirrowViewController::showWheelScene(bool pushMode) {
    // At app start the wheel comes before the views are built, and then there is nothing to pause.
    if (myAnimatedView())
        pauseForMainSceneExit();
    std::weak_ptr<MirrowViewController> weak = kitten();
    // pushMode is copied into the request, as the call that gave it has long returned when the
    // request runs.
    performLater(
        0.1,
        [weak, pushMode] {
            if (auto scene = weak.lock())
                scene->showWheelSceneWithDelay(pushMode);
        },
        "showWheelSceneWithDelay");
}

void MirrowViewController::showWheelSceneWithDelay(bool pushMode) {
    // Fetched anew because the scene may have left its stack during the delay.
    auto navigation = navigationController();
    if (!navigation)
        return;
    const platform::Point middle{0, isTablet() ? -40.0f : -18.0f};
    navigation->pushViewController(
        QZWheelViewController::initWithDelegate(std::weak_ptr<QZWheelViewControllerDelegate>(kitten()), pushMode,
                                                0, middle),
        true);
}

void MirrowViewController::closeWheelScene() {
    // A scene that was only paused resumes. At app start there is no scene yet: pending news goes
    // first, and without any the views are built here.
    if (myAnimatedView()) {
        resumeMainScene();
        return;
    }
    auto news = PelmoraNews::sharedNews();
    if (news && news->hasPendingNewsToShow())
        news->showPendingNews(self());
    else
        initViews();
}

// ---- video sharing

void MirrowViewController::openSharing() {
    // Two ways lead here with different needs: from the running scene with a recording to show, or
    // on a sign-on return before the scene's views exist. The second gets the same screens without
    // a playback.
    auto status = getTuftinCharacterStatus();
    auto manager = signOnManager();
    auto flows = QZVideoSharingFlowsFactory::createStandardVideoSharingFlowsWithNiceVideoFileName(
        kSharedVideoFileName, kVideoKeywords, manager);

    auto sharing = QZSharingViewController::create();
    sharing->setDelegate(std::weak_ptr<QZSharingViewControllerDelegate>(kitten()));
    std::weak_ptr<MirrowViewController> weak = kitten();
    sharing->setCloseBlock([weak] {
        if (auto scene = weak.lock())
            scene->onSharingViewClose();
    });
    sharing->setShareType(QZSharingViewController::ShareType::video);
    sharing->setFacebookSsoManager(manager);
    // On a sign-on return the scene has not been built in this run, so no playback screen is set
    // up for its recording.
    if (!isSignOnReturn()) {
        auto playback = QZSharingPlaybackViewController::create();
        if (playback->animationView())
            playback->animationView()->setContentMode(getAnimatedViewContentMode());
        // The playback uses the scene's own recording and audio controller, so it shows what was
        // just recorded.
        playback->setRecordingAnimation(recAnimation());
        playback->setAudioController(audioController());
        sharing->setPlaybackViewController(playback);
    }
    sharing->setMainView(QZSharingMainView::initWithSharingFlows(flows));
    sharing->setConvertingView(QZSharingConvertingView::create());
    sharing->setAuthorizingView(QZSharingAuthorizingView::create());
    sharing->setEditMessageView(QZSharingEditTitleAndMessageView::create());
    sharing->setPublishingView(QZSharingPublishingView::create());
    sharing->setAfterPublishView(QZSharingAfterPublishView::create());
    // A still of the scene with the same content mode lies behind the screen, so the picture
    // matches the scene it covers.
    sharing->addBackgroundImage(createImageFromCurrentAnimatedView(), getAnimatedViewContentMode());
    sharing->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    presentViewController(sharing, true);

    // Both flags false is what sends a sign-on return back here: willInitViewsAndStartAnimations
    // sees no invite and no puzzles and calls openSharing. Saved at once, as the app may be left
    // for the sign-on.
    if (status) {
        status->setReturnToFacebookInvite(false);
        status->setReturnToPuzzlesAfterFbSso(false);
        TuftinCharacterStatus::saveStatus(status);
    }
}

void MirrowViewController::onSharingViewClose() {
    auto keepAlive = kitten();
    // After a sign-on the scene has yet to be built; otherwise it was only paused.
    if (isSignOnReturn()) {
        // The delegate is not null here, as isSignOnReturn has just tested it. The mark is cleared
        // before the views are built, so that willInitViewsAndStartAnimations does not take this
        // for another return and open the sharing screen again.
        appDelegate()->setIsSingleSignOnStart(false);
        initViews();
    } else {
        resumeMainScene();
    }
    dismissViewControllerAnimated(true);
}

// Opens a second sharing screen, for the link of a video that was published through the given
// flow. False means nothing was opened, and then the completion is not called either.
bool MirrowViewController::openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                                  const std::shared_ptr<QZSharingViewController>& sharing,
                                                  std::function<void()> completion) {
    if (!flow || !sharing)
        return false;
    auto manager = signOnManager();
    // A flow without a title or picture (only YouTube gives a thumbnail) passes none.
    const auto orNone = [](std::string text) { return text.empty() ? std::nullopt : std::optional(std::move(text)); };
    // For Facebook the link alone is enough; other flows also pass a title, a picture and the
    // sign-on manager. Empty texts become nullopt, so the factory can tell "none" from a real
    // value.
    auto flows = flow->id() == QZSharingFlow::kFacebook
                     ? QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithLink(flow->shareLink())
                     : QZTextSharingFlowsFactory::createStandardLinkSharingFlowsWithVideoTitle(
                           orNone(flow->videoTitle()), flow->shareLink(), orNone(flow->videoThumbnailUrl()), manager);
    // Without a single way to share the link, the screen would have nothing to offer.
    if (flows.empty())
        return false;

    auto link = QZSharingViewController::create();
    // The close block is stored in this very screen, so it must refer to it weakly.
    std::weak_ptr<QZSharingViewController> weakLink = link;
    link->setCloseBlock([weakLink] {
        if (auto screen = weakLink.lock())
            screen->dismissCompatibleViewControllerAnimated(true);
    });
    link->setShareType(QZSharingViewController::ShareType::link);
    link->setFacebookSsoManager(manager);
    auto mainView = QZSharingMainView::initWithSharingFlows(flows);
    // The main view also gets the flow that published the video, besides the flows that can pass
    // on its link.
    mainView->setLinkSharingFlow(flow);
    link->setMainView(mainView);
    link->setConvertingView(QZSharingConvertingView::create());
    link->setEditMessageView(QZSharingEditMessageView::create());
    link->setAuthorizingView(QZSharingAuthorizingView::create());
    link->setPublishingView(QZSharingPublishingView::create());
    link->setAfterPublishView(QZSharingAfterPublishView::create());
    // Takes over the picture behind the video sharing screen, so the background stays the same
    // from one screen to the next.
    if (auto background = sharing->backgroundView())
        link->addBackgroundImage(background->image(), background->contentMode());
    if (systemOffersLinkTransitions())
        link->setModalTransitionStyle(isTablet() ? platform::ModalTransitionStyle::partialCurl
                                                 : platform::ModalTransitionStyle::flipHorizontal);
    // Shown on top of the sharing screen rather than the scene, so closing it leads back to the
    // video sharing.
    sharing->presentCompatibleViewController(link, true, std::move(completion));
    return true;
}
