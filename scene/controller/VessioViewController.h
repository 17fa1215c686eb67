#pragma once

// VessioViewController: the base of the character's main scene. One full-screen controller that
// shows the character as frame animations on a single image view (the scene image), owns the
// audio controller through which the character listens and repeats, turns touches into taps and
// moves, runs the idle loop and hosts the scene's buttons. It knows no particular character:
// everything character-specific is a hook (a virtual member with an empty or constant base body)
// that the product scene fills.
//
// Creation: create<T>() makes the scene and then runs setUp(), so the product's
// initCharacterController takes part. Every animation starts through playAnimation(), which also
// decides whether listening goes on. The listen-and-repeat loop polls the audio engine's flags
// every 0.1 s on the main run loop; the audio threads never call the scene.
//
// Main thread only, except playbackQueueStarted (the player's thread) and the record-permission
// answers (any thread), which both hand their work to the main run loop. Pausing cancels every
// delayed call aimed at the scene.

#include "ads/banner/QZAdViewDelegate.h"
#include "ads/interstitial/QZInterstitialAdsControllerDelegate.h"
#include "ads/premium/QZPremiumAdHooks.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/NewsletterController.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/news/QZNewsDelegate.h"
#include "marketing/rate/QZRateApp.h"
#include "scene/MediaPreviewViewControllerDelegate.h"
#include "scene/toys/QZMicInstructionWebView.h"
#include "scene/toys/QZMicWarningPopup.h"
#include "scene/voice/QZVorlixDetection.h"
#include "scene/RewardsBubbleHost.h"
#include "scene/animation/SoundAnimationDelegate.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/UpgradeDelegate.h"
#include "shell/about/QZAboutViewController.h"
#include "shell/net/QZAppUrlUtils.h"
#include "shell/widgets/QZChildModeBubble.h"
#include "shell/QZViewController.h"

#include "platform/core/Random.h"
#include "platform/foundation/Notification.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/input/Responder.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class Touch;
class View;
} // namespace platform

class AQPlayerBuffer;
class AQPlayerFile;
class QZAGWindowView;
class QZAdView;
class MediaPreviewViewController;
class QZNewsItem;
class RecordingAnimation;
class SoundAnimation;
class SpeakHereController;
class TalkAnimation;
class TouchS;
namespace platform {
class Timer;
}

class VessioViewController : public QZViewController,
                             public SoundAnimationDelegate,
                             public QZMicWarningPopupDelegate,
                             public QZMicInstructionWebViewDelegate,
                             public SpeakHereControllerDelegate,
                             public platform::AlertViewDelegate,
                             public QZAboutViewControllerDelegate,
                             public QZChildModeBubbleDelegate,
                             public MediaPreviewViewControllerDelegate,
                             public UpgradeDelegate,
                             public QZVorlixDetectionDelegate,
                             public QZNewsDelegate,
                             public NewsletterControllerDelegate,
                             public QZRateAppDelegate,
                             public QZAppsGridViewControllerDelegate,
                             public QZAppsGridDelegate,
                             public QZAdViewDelegate,
                             public QZInterstitialAdsControllerDelegate,
                             public QZPremiumAdHooks,
                             public QZAppUrlPurchaseTarget,
                             public RewardsBubbleHost {
public:
    // User-defaults keys of the first start and of the microphone question.
    static constexpr const char* kCompletedFirstPurchaseKey = "completedFirstPurchase";
    static constexpr const char* kNotFirstStartOfAppKey = "notFirstStartOfApp";
    static constexpr const char* kTimeBeforeFirstPurchaseKey = "timeBeforeFirstPurchase1";
    static constexpr const char* kRecPermPromptKey = "recPermPrompt";
    static constexpr const char* kNoMicrophoneMessage = "Plug in your microphone...";

    // Timing of the loops (seconds).
    static constexpr double kPollInterval = 0.1;
    static constexpr double kResumeListeningDelay = 0.3;
    static constexpr double kRestartRecorderDelay = 2.0;
    static constexpr double kTapCheckDelay = 0.2;
    static constexpr double kMinMoveDelay = 0.005;
    static constexpr int kMinMoveDistanceSquared = 26;
    static constexpr std::size_t kMaxTouchRecords = 50;

    template <class T = VessioViewController> static std::shared_ptr<T> create() {
        auto scene = std::make_shared<T>();
        scene->setUp();
        return scene;
    }
    VessioViewController();
    ~VessioViewController() override;

    // ---- creation and set-up
    void viewDidLoad() override;
    void loadAnimations();
    virtual void initViews();
    void initViewsAfterMic();
    void navigationControllerDidShowMe();
    // Writes the audio engine's record rate and upsample factor before any audio object exists.
    void setAppRecordSampleRate();
    static std::string documentsPath(const std::string& name);
    static std::string bundlePath(const std::string& name);

    // ---- view life cycle
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    // Asked by the character status before it shows the reward bubble over the scene.
    std::optional<bool> isViewVisibleForRewards() override { return isViewControllerVisible_; }
    bool canMakeAction() const { return !isDisappearing_; }
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
        return platform::InterfaceOrientation::portrait;
    }
    // Drops the views (the view itself goes with unloadView); the next load rebuilds them.
    virtual void viewDidUnload();
    // viewDidUnload, then the view is released, as under memory pressure.
    void unloadView();

    // ---- animation access
    void playAnimation(const std::shared_ptr<SoundAnimation>& animation);
    bool canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation);
    std::optional<std::string> getAnimationStartImagePath() const;
    void resetAnimationStartImage();
    void resetAnimatedViewWithAnimationStartImage();
    std::shared_ptr<platform::Image> getBackgroundImage() const;
    std::shared_ptr<platform::Image> createImageFromCurrentAnimatedView();
    platform::ContentMode getAnimatedViewContentMode() const;
    virtual platform::ContentMode getBackgroundViewContentMode() const;
    platform::Rect getMyAnimatedViewFrame() const;
    void setLoopingStartEndEnabled(bool enabled);
    bool isChildModeActive() const;
    const std::shared_ptr<platform::ImageView>& myAnimatedView() const { return myAnimatedView_; }
    const std::shared_ptr<TalkAnimation>& talkAnimation() const { return talkAnimation_; }
    void setTalkAnimation(std::shared_ptr<TalkAnimation> animation);
    const std::shared_ptr<SoundAnimation>& listeningAnim() const { return listeningAnim_; }
    void setListeningAnim(std::shared_ptr<SoundAnimation> animation);
    std::shared_ptr<SoundAnimation> currAnimation() const { return currAnimation_.lock(); }
    bool shouldListenFlag() const { return shouldListenFlag_; }

    // ---- life cycle
    virtual void pauseAnimations(bool releaseSession);
    void pauseAnimations() { pauseAnimations(true); }
    void resumeAnimations();
    void pauseForFullScreenAdDisplay();
    virtual void processNotificationBecameActive(const platform::Notification& notification);
    virtual void processNotificationResignActive(const platform::Notification& notification);
    void processNotificationWillTerminate(const platform::Notification& notification);
    void stopPlayingAllAudioTracks();

    // ---- the animation delegate
    bool animationPlaySound(const std::string& path) override;
    bool animationWillPlayFrame(const std::shared_ptr<SoundAnimation>& animation) override;
    std::optional<bool> animationIsAudioPlaying() override;
    std::optional<bool> animationIsAudioFinishingStage() override;
    bool animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;
    // On the player's thread: takes the start there and hands the sound sync to the main loop.
    void playbackQueueStarted(double referenceDateSeconds);
    void doAnimationSoundSyncIfAudioPlayerRunning();
    // Plays the sound at path as the player's one file source, through play().
    void play();

    // ---- set by the application delegate when it builds the scene
    // The layout the scene builds in code: "MirrowViewController" on a phone,
    // "MirrowViewControllerIpad" on a tablet; empty when the scene was made without one.
    const std::string& interfaceName() const { return interfaceName_; }
    void setInterfaceName(std::string name) { interfaceName_ = std::move(name); }

    // ---- class-level helpers
    static bool isAppUpgradePacketActive();
    bool isUpgradePacketActive() const { return isAppUpgradePacketActive(); }
    static std::string getDeviceType();
    static bool isDeviceSlow(int modelCode);
    template <class T> static void permutateArray(std::vector<T>& items);
    static bool convertCompressedSoundsToWAVE(bool unused) {
        (void)unused;
        return true;
    }
    static void initAudioSessionOnStart();
    static std::optional<std::string> getAboutText();

    // ---- hooks (base bodies as the scene's own)
    virtual void updateStatus() {}
    virtual void updateGlassVisible() {}
    virtual bool willInitViewsAndStartAnimations() { return true; }
    // The upgrade screen's background step after a bought upgrade: nothing to convert here.
    bool convertCompressedSoundsToWAVE() override { return true; }
    virtual bool shouldStopPlayingAudioAfterAnimation(const std::shared_ptr<SoundAnimation>&) { return true; }
    virtual bool shouldSetListeningFlag() { return true; }
    virtual bool introAnimationInProgress() { return false; }
    virtual void PelmoraNewsWillShow() {}
    virtual bool characterWillStartListening() { return true; }
    virtual void characterCheckIfDoneRecording() {}
    virtual void closeCharacterAboutBubble() {}
    virtual void resumeCharacterAnimations() {}
    virtual void pauseCharacterAnimations() {}
    virtual void startCharacterAnimationRecording() {}
    virtual void stopCharacterAnimationRecording() {}
    virtual void initCharacterController() {}
    virtual bool shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>&) { return false; }
    virtual bool shouldListenDuringAnimation(const std::shared_ptr<SoundAnimation>&) { return true; }
    virtual void playCharacterRandomAnimation(bool idleTimeElapsed) { (void)idleTimeElapsed; }
    virtual void touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>&,
                                                   const std::shared_ptr<TouchS>&, platform::Point) {}
    virtual void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>&,
                                         const std::shared_ptr<TouchS>&, platform::Point) {}
    virtual void processCharacterTouchWithPoint(platform::Point) {}
    virtual void processCharacterTouchWithPoint(platform::Point, const std::shared_ptr<TouchS>&) {}
    virtual bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>&) { return true; }
    virtual std::shared_ptr<SoundAnimation>
    playCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) {
        return animation;
    }
    virtual bool stopCharacterAnimation(const std::shared_ptr<SoundAnimation>&) { return true; }
    virtual void shakeCharacter() {}
    virtual void initCharacterViews() {}
    virtual void initCharacterViewsFinished() {}
    virtual bool characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>&) { return false; }
    virtual bool characterTalkDidFinish() { return true; }
    virtual void toggleCharacterControls(bool show) { (void)show; }
    virtual void loadCharacterAnimations() {}
    virtual void loadCharacterAnimationsEnd() {}
    virtual void applicationWillTerminate(const platform::Notification&) {}
    virtual bool canPlaceInfoButtonOnGridButtonsPlaceIfGridButtonHidden() { return true; }
    virtual bool areMediaAndInfoButtonBelowRecAndGridButton() { return false; }
    virtual int getRecordSampleRate() { return 22050; }
    virtual int getAppAudioUpSampleFactor() { return 1; }
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override {
        return std::nullopt;
    }
    std::optional<std::string> getRichMediaAdHtmlDefaultPos() override { return std::nullopt; }
    bool isRichMediaFloaterAdPos(const std::string&) override { return false; }
    virtual void handleRichMediaAdOnResumeAnimations() {}
    virtual void reloadInterstitalAd() {}
    void QZInterstitialAdReady() override {}
    void QZInterstitialAdFailed() override {}
    virtual void didShowMediaPreview(const std::shared_ptr<platform::ViewController>&) {}
    virtual bool willShowMediaPreview(bool animated) { return animated; }
    virtual void QZAdDidFailToLoad() {}
    virtual void updateBeepLabel(int code, int beepStatus) { (void)code, (void)beepStatus; }
    virtual void checkVorlixBeepDidEnd() {}
    virtual void vorlixAppStart() {}
    // The answer to the first-start child-mode question; the base only resumes the scene, which
    // the question paused (the product scene overrides it).
    virtual void childModeSelectedWithButtonIndex(int index);
    virtual void childModeBuyNoAdsSelectedWithButtonIndex(int index) { (void)index; }

    // Optional messages: false means the scene does not implement them.
    virtual bool gridHasBeenLoaded();
    virtual bool updateAppProviderOffers() { return false; }
    virtual bool touchDefaultAd() { return false; }
    void doGridHasBeenLoaded(const platform::Notification& notification);
    void doUpdateAppProviderOffers(const platform::Notification& notification);

    // ---- microphone flow
    bool showMicPopupDialogIfNeeded();
    void requestRecordPermissionNotFirstStartDone(bool granted);
    void requestRecordPermissionFirstStartDone(bool granted);
    void showMicPopupDialog(bool firstStart);
    void showMicPopupDialogFirstStart() { showMicPopupDialog(true); }
    void showMicPopupDialogWarning() { showMicPopupDialog(false); }
    bool micPopupButtonPressed() override;
    bool closeMicPopup() override;
    void closeMicWebView() override;
    const std::shared_ptr<QZAGWindowView>& micPopup() const { return micPopup_; }
    const std::shared_ptr<QZMicInstructionWebView>& webInstructions() const { return webInstructions_; }
    int micPopupState() const { return micPopupState_; }
    bool isShowingMicPopup() const { return isShowingMicPopup_; }

    // ---- listen-and-repeat loop
    void startAudioRecording();
    void stopAudioRecording();
    void startAudioRecordingSession();
    void record() { recordAudio(true); }
    void recordAudio(bool runAppLoop);
    void checkIfDoneRecording();
    void checkIfDonePlaying();
    void startRecordingLoop();
    void cancelRecordingLoop();
    void startRecordingAfterInt();
    bool playListenAnimation();
    bool playTalkAnimation();
    virtual void stopPlayingAudio();
    virtual void setShouldListenFlag(bool listen);
    virtual void resumeListeningFlag();
    void stopListening(bool stop) { setShouldListenFlag(!stop); }
    void signalClearSoundProcessingBuffer();
    void clearSoundProcesingBuffer() { signalClearSoundProcessingBuffer(); }
    void stopPlayingListeningAnimation() { signalClearSoundProcessingBuffer(); }
    bool isPendinglClearSoundProcessingBuffer() const;
    void checkForListeningAnimationInteruption(const std::shared_ptr<SoundAnimation>& animation);
    bool audioInputChanged(SpeakHereController& controller) override;
    // The source plays at half amplitude beside the character's sounds; a throw of the player is
    // printed and the sound dropped.
    void playAdditionalSound(const std::shared_ptr<AQPlayerFile>& sound);
    void stopPlayingAdditionalSound(const std::shared_ptr<AQPlayerFile>& sound);
    void setSoundMode(int mode);
    void stopListeningUntilNextSoundStops();
    void resumeListeningAfterDelay();
    bool didDetectTalk() const;
    void audioControllerShouldStopRecording(bool stop);
    const std::shared_ptr<SpeakHereController>& audioController() const { return audioController_; }

    // ---- touches and idle loop
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void checkIfHitTouch();
    void doTouchesCleanup();
    std::shared_ptr<TouchS> getTouchByUITouch(const std::shared_ptr<platform::Touch>& touch) const;
    void processTouch(const std::shared_ptr<platform::Touch>& touch, const std::shared_ptr<TouchS>& touchS);
    void processTouchWithPoint(platform::Point point, const std::shared_ptr<TouchS>& touchS);
    void processTouchWithPoint(platform::Point point);
    bool isTouchInView(const platform::View& view, const platform::Touch& touch) const;
    static float pointDistanceSquared(platform::Point a, platform::Point b);
    float touchDistanceSquared(const platform::Touch& a, const platform::Touch& b) const;
    bool resetIdleAnimationTimer(bool onlyTest);
    virtual float getIdleAnimationDelay() { return randomAnimationDelay_; }
    void scheduleAppLoop();
    void appLoop();
    bool appLoopIsRootAudioFileRunning() const;
    void playRandomAnimation();
    void playAnimtionWithTouchS(const std::shared_ptr<SoundAnimation>& animation,
                                const std::shared_ptr<TouchS>& touchS, platform::Point currentPos);
    const std::vector<std::shared_ptr<TouchS>>& touchesArray() const { return touchesArray_; }
    double idleAnimTime() const { return idleAnimTime_; }
    int idleNextInterval() const { return idleNextInterval_; }

    // ---- operations of the scene's controls, ads, prompts and toy chat; their full bodies
    // grow in place.
    virtual void initAds();
    virtual void startPrecachingAds();
    void PelmoraNewsNewSplashScreenReady() override;
    void PelmoraNewsDidClose() override;
    virtual void openAppUrlWithDelay(const std::string& url);
    virtual void startVorlixDetectionIfNeeded();
    virtual void removeAds();

    // ---- recording controls (VessioViewControllerRecording.cpp)
    static constexpr double kRecordingLoopInterval = 0.5;
    static constexpr const char* kCountDownAnimation = "countDown";
    static constexpr const char* kNoInternetMessage = "No internet connection";
    static constexpr const char* kVideoRecordingEvent = "VideoRecording";
    // The record button's action: only while no recorded performance is being replayed.
    virtual void toggleRecording();
    void startAnimationRecording();
    // The first argument is not used; the second releases the audio session. The product scene
    // overrides and calls it.
    virtual void stopAnimationRecording(bool unused, bool releaseSession);
    void stopAnimationRecording(bool unused) { stopAnimationRecording(unused, true); }
    void stopAnimationRecording() { stopAnimationRecording(true); }
    // Ends a recording keeping the audio session; the second also pauses when none runs.
    void stopRecording();
    void stopRecAndPauseAnimations();
    void animationRecordingLoop();
    virtual void setRecButtonImage(const std::string& imageName, bool animated);
    void animateRecButtonImage();
    void startRecButtonAnimation();
    void stopRecButtonAnimation();
    void showCountDown();
    void resetCountDown();
    bool isCountDownPlateVisible() const;
    // Completes the repeat that was under way when the recording ended: the processed voice goes
    // into the soundtrack and the talk frames to its end (plus three) into the video.
    void processBufferedAnimationRecording(const std::shared_ptr<SoundAnimation>& animation);
    int handleAnimationRecordingExtraImages();
    virtual void createMediaView();
    bool canShowMediaPreview() const;
    void showBtnMediaPreview(bool show);
    // The gallery button's action (the product scene overrides it).
    virtual void showMedia();
    void showMedia(bool animated);
    void closeMediaView() override;

    // ---- buttons, info screen, child mode and upgrade (VessioViewControllerButtons.cpp,
    // VessioViewControllerChildMode.cpp)
    static constexpr int kChildModeAlertTag = 34;
    static constexpr int kBuyNoAdsAlertTag = 35;
    static constexpr const char* kDidAskForChildModeKey = "qz_did_ask_for_child_mode";
    static constexpr const char* kChildModeQuestion = "Do you want to use this app in Child Mode?";
    static constexpr const char* kBuyNoAdsQuestion = "Want to remove ads too?";
    static constexpr const char* kChildModeEvent = "ChildMode";
    static constexpr const char* kUpgradeStartedEvent = "UpgradeStarted";
    static constexpr double kUpdateBannerDelay = 0.2;
    virtual void positionRecordAndAboutButton();
    void positionAboutAndRecordButtonUpgradeActive(bool upgradeActive, bool childModeActive);
    virtual void setGridButton();
    void showGridButton() { showGridButton(true); }
    // The product scene overrides and calls it.
    virtual void showGridButton(bool show);
    bool isGridButtonHidden();
    bool isGridButtonHidden(bool childMode);
    virtual void toggleAllControls(bool show);
    void toggleControls(bool show);
    void updateControls();
    // The no-ads state; also the upgrade screen's message after a bought upgrade.
    bool upgradeUserInterface() override;
    void showUpdateBanner();
    virtual void closeUpdateBanner();
    // The info button's action (the product scene overrides it).
    virtual void showAbout();
    void showPelmoraAbout();
    bool closePelmoraAbout() override;
    void cancelPendingGridAnimation();
    // The product scene overrides it.
    virtual void showAboutChildModeBubble();
    bool closeAboutBubble() override;
    void logChildModeFlurryEventSwitch(const std::string& value);
    virtual void showInitialChildModeAlert();
    void showBuyNoAdsAlert();
    bool showInfoInstructionAlert() override;
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;
    void upgradeVannicCharacterViaAlertView();
    void upgradeVannicCharacter();
    void upgradeVannicCharacterClose(const std::shared_ptr<Upgrade>& upgrade) override;
    // Payments allowed and the internet reachable.
    bool canMakePurchase() const;
    // What the controls ask of the ads (VessioViewControllerAds.cpp).
    virtual void showAds(bool show);
    virtual void refreshAdProvidersFromGrid();
    virtual void removePremiumAds();
    virtual bool hasBannerAd() const;

    const std::shared_ptr<platform::Button>& btnGrid() const { return btnGrid_; }
    const std::shared_ptr<platform::Button>& btnMedia() const { return btnMedia_; }
    const std::shared_ptr<platform::ImageView>& countDownPlate() const { return countDownPlate_; }
    const std::shared_ptr<platform::Label>& countDownLabel() const { return countDownLabel_; }
    const std::shared_ptr<platform::Timer>& recTimer() const { return recTimer_; }
    // The video gallery screen while it is up (a MediaPreviewViewController).
    template <class Screen = MediaPreviewViewController> std::shared_ptr<Screen> mediaView() const {
        return std::static_pointer_cast<Screen>(mediaView_);
    }
    int recButtonAnimImageIndex() const { return recButtonAnimImageIndex_; }
    int resetCountDownPosHide() const { return resetCountDownPosHide_; }
    int resetCountDownPosShow() const { return resetCountDownPosShow_; }
    const std::shared_ptr<platform::Button>& childModeBubbleBlockingButton() const {
        return childModeBubbleBlockingButton_;
    }
    bool wasChildModeActive() const { return wasChildModeActive_; }
    void setWasChildModeActive(bool active) { wasChildModeActive_ = active; }
    const std::shared_ptr<platform::AlertView>& childModeAlert() const { return childModeAlert_; }
    const std::shared_ptr<platform::AlertView>& childModeBuyNoAdsAlert() const {
        return childModeBuyNoAdsAlert_;
    }
    bool shouldShowChildModeInstruction() const { return shouldShowChildModeInstruction_; }
    void setShouldShowChildModeInstruction(bool show) { shouldShowChildModeInstruction_ = show; }

    // ---- toy chat: the one-time detection of the user's sound-code toys at start-up (it owns the
    // microphone while it runs) and the codes played to them, mixed into the scene's player or
    // through the toy sound player. Statuses reported to updateBeepLabel with a code:
    static constexpr int kBeepStarted = 0;
    static constexpr int kBeepNotStarted = -1; // handed to the toy sound player, or refused as it is busy
    static constexpr int kBeepFinished = 1;    // the previous code ended
    static constexpr int kBeepCutOff = 2;      // the previous code was still playing
    // The start-up code plays through the scene's player at most once in this many seconds.
    static constexpr double kVorlixInitInterval = 30;
    // Bytes of the buffer a code is synthesised into.
    static constexpr int kVorlixFileBytes = 105840;

    void startVorlixDetection();
    void vorlixRecordingDone(const platform::Notification& notification);
    void recognized(int toyIndex) override;
    // Drops the detector, switches "glendor_toys" on when a toy answered and lets the scene listen.
    void recognitionComplete() override;
    // NO while the detector exists, else the setting "glendor_toys".
    bool shouldPlayVorlixBeeps() const;
    // Code n through the scene's player; -1 stops the code playing, except the start-up code. A
    // code the player cannot take is reported as not started.
    virtual void playVorlixSoundWithNumber(int n);
    virtual void playVorlixWithAVPlayer(int n);
    virtual void playVorlixInitSoundWithAVPlayer(int n);
    // Code n synthesised as a player source; null for a number outside 0..255.
    std::shared_ptr<AQPlayerBuffer> getVorlixFile(int n) const;
    bool isVorlixRecordingDone() const { return vorlixRecordingDone_; }
    bool vorlixDetected() const { return vorlixDetected_; }
    const std::shared_ptr<QZVorlixDetection>& vorlixDetection() const { return vorlixDetection_; }
    int vorlixCurrentSoundNumber() const { return vorlixCurrentSoundNumber_; }
    const std::shared_ptr<AQPlayerBuffer>& vorlixSoundFile() const { return vorlixSoundFile_; }
    // Set by the application delegate when a URL launched the application: no detection then.
    bool didStartViaOpenURL() const { return didStartViaOpenURL_; }
    void setDidStartViaOpenURL(bool started) { didStartViaOpenURL_ = started; }

    // ---- fields the product scene reads and writes
    bool animationsPaused() const { return animationsPaused_; }
    bool didAppResignActive() const { return didAppResignActive_; }
    bool audioRecordingDisabled() const { return audioRecordingDisabled_; }
    void setAudioRecordingDisabled(bool disabled) { audioRecordingDisabled_ = disabled; }
    bool didStartAudioRecording() const { return didStartAudioRecording_; }
    bool inInitialChildModeScene() const { return inInitialChildModeScene_; }
    void setInInitialChildModeScene(bool up) { inInitialChildModeScene_ = up; }
    bool wasShownByNavigationController() const { return wasShownByNavigationController_; }
    bool hasPendingNewsToShowWhenShown() const { return hasPendingNewsToShowWhenShown_; }
    bool didPostponeInitViewsSkipAdam() const { return didPostponeInitViewsSkipAdam_; }
    bool basicControlsHidden() const { return basicControlsHidden_; }
    bool startWithNoNewsOrGrid() const { return startWithNoNewsOrGrid_; }
    // The replay of the recorded performance (a RecordingAnimation, made by the product scene).
    template <class Replay = RecordingAnimation> std::shared_ptr<Replay> recAnimation() const {
        return std::static_pointer_cast<Replay>(recAnimation_);
    }
    void setRecAnimation(std::shared_ptr<SoundAnimation> animation) { recAnimation_ = std::move(animation); }
    const std::vector<std::shared_ptr<SoundAnimation>>& animations() const { return animations_; }
    const std::shared_ptr<AQPlayerFile>& rootSoundFile() const { return rootSoundFile_; }
    void setRootSoundFile(std::shared_ptr<AQPlayerFile> file) { rootSoundFile_ = std::move(file); }
    bool checkIfHitTouchDoesNotRemovesTouches() const { return checkIfHitTouchDoesNotRemovesTouches_; }
    void setCheckIfHitTouchDoesNotRemovesTouches(bool keep) { checkIfHitTouchDoesNotRemovesTouches_ = keep; }
    int randomAnimationDelayAddedTime() const { return randomAnimationDelayAddedTime_; }
    int randomAnimationDelayVariableTime() const { return randomAnimationDelayVariableTime_; }
    const std::shared_ptr<platform::ImageView>& backgroundImage() const { return backgroundImage_; }
    const std::shared_ptr<platform::Button>& recordVideoButton() const { return recordVideoButton_; }
    const std::shared_ptr<platform::Button>& aboutButton() const { return aboutButton_; }
    bool didViewUnload() const { return didViewUnload_; }
    bool isViewControllerVisible() const { return isViewControllerVisible_; }
    bool mediaPreviewEnabled() const { return mediaPreviewEnabled_; }
    const std::shared_ptr<platform::AlertView>& noInputAlert() const { return noInputAlert_; }

    // ---- news, prompts and app links (VessioViewControllerNews.cpp)
    void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) override { (void)item; }
    // Reports the splash item as held back by the intro animation ("desc": desc, or "main").
    void logEventReportingIntroAnim(const std::optional<std::string>& desc);
    bool didReceivePushNotification() override;
    bool isSingleSignOnStart() override;
    bool didHideRewardsBubble() override;
    void clearDidReceivePushNotification();
    void clearDidReceiveLocalNotification();
    // Whether a prompt is now up (the scene is then paused).
    bool showNewsletterOrNewsAlert(bool newsletterAllowed, bool rateAllowed);
    bool showNewsletterOrNewsAlert(bool newsletterAllowed) { return showNewsletterOrNewsAlert(newsletterAllowed, false); }
    bool showNewsletterOrNewsAlert() { return showNewsletterOrNewsAlert(true); }
    void userFinishedRatingApp() override;
    bool didCloseNewsletterSubscription() override;
    bool didCloseNewsAlert() override;
    // Not paused and presenting no screen.
    bool canPresentNewModalView() const;
    bool openAppUrl(const std::string& url);
    bool openNewsLinkInApp(const std::string& url) override;
    // The router's "purchase" host: nothing here; the completion is not called.
    void openPurchaseAndBuyPack(const std::optional<std::string>& packId, std::function<void()> completion) override;

    // ---- the grid screen (VessioViewControllerGrid.cpp)
    virtual void showGrid();
    void showAppsGrid();
    void appGridDidClose() override;
    bool appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>& grid) override;
    void appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                          const std::shared_ptr<platform::ViewController>& grid) override;
    void appGridNoInternetConnection();
    void shopAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& onView);
    // The grid button's image arrived: the button and the banner's providers follow the grid.
    bool gridIconIsAvailable() override;

    // ---- ads in the scene (VessioViewControllerAds.cpp)
    void initAdsWithProviders(const std::optional<std::vector<std::string>>& providers);
    // The grid's banner providers without "adam" (in any letter case).
    std::optional<std::vector<std::string>> getAdProvidersList();
    void setAdParentViewVisible(bool visible);
    void updateBannerAdVisibility();
    void repositionTheBannerAd();
    void QZAdDidLoad(QZAdView& adView) override;
    void QZAdDidFailToLoad(QZAdView& adView, const platform::Error& error) override;
    void QZAdWillPresentModalView(QZAdView& adView) override;
    void QZAdDidDismissModalView(QZAdView& adView) override;
    std::optional<std::vector<std::string>> QZAdDefaultImageNames(QZAdView& adView) override;
    void QZAdDefaultAction(QZAdView& adView) override;
    void QZAdClickWithAppLink(const std::string& link, QZAdView& adView) override;
    platform::Dictionary QZAdRequestParameters(QZAdView& adView) override;
    bool QZAdIsChildDirected(QZAdView& adView) override;
    bool QZAdShouldShowAdLabel(QZAdView& adView) override;
    void QZAdWillAppear(QZAdView& adView) override;
    void prepareForQZAdWillPresentModalView(bool hideBanner);
    void resumeAfterQZAdDidDismissModalView(bool showBanner);
    bool childModeAdsEnabled();
    bool displayInterstitalAd(const std::shared_ptr<platform::ViewController>& parent,
                              const std::shared_ptr<platform::Object>& delegate);
    bool displayInterstitalAd(const std::shared_ptr<platform::ViewController>& parent) {
        return displayInterstitalAd(parent, nullptr);
    }
    bool displayInterstitalAdCheck();
    void resetInterstitalAdDelegateToSelf();
    void pauseForQZInterstitialAdDisplay() override;
    void resumeAfterQZInterstitialAdDisplay() override;
    bool QZInterstitialIsChildDirected() override;
    bool displayRichMediaAdForPosition(const std::string& position);
    // Pauses the scene when shown; a floater leaves it running.
    virtual bool showPremiumAd(const std::string& position);
    virtual bool showFloaterAd(const std::string& position);
    bool QZPremiumAdManagerWillShowAd(bool floater) override;
    const std::optional<std::string>& lastRichMediaAdPos() const { return lastRichMediaAdPos_; }
    void setLastRichMediaAdPos(std::optional<std::string> position) {
        lastRichMediaAdPos_ = std::move(position);
    }
    const std::shared_ptr<QZAdView>& bannerAd() const { return bannerAd_; }
    bool shouldShowBannerAd() const { return shouldShowBannerAd_; }
    bool didLoadBannerAd() const { return didLoadBannerAd_; }
    bool isRichMediaAdDisplayed() const { return isRichMediaAdDisplayed_; }
    void setIsRichMediaAdDisplayed(bool displayed) { isRichMediaAdDisplayed_ = displayed; }

    std::string className() const override { return "VessioViewController"; }

protected:
    // The work of the designated initialiser, after construction.
    virtual void setUp();
    std::shared_ptr<VessioViewController> self() {
        return std::static_pointer_cast<VessioViewController>(shared_from_this());
    }
    // Runs fn on the main loop after delay; the request keeps the scene alive and is cancelled by
    // a pause (every delayed call aimed at the scene) or by cancelPerform(key).
    void performAfterDelay(double delay, void (VessioViewController::*method)(), const char* key);
    void cancelPerform(const char* key);
    // Makes the scene's audio controller (recorder, player, session).
    virtual std::shared_ptr<SpeakHereController> createAudioController();

    std::vector<std::shared_ptr<SoundAnimation>> animations_;
    std::shared_ptr<TalkAnimation> talkAnimation_;
    std::shared_ptr<SoundAnimation> listeningAnim_;
    std::shared_ptr<SoundAnimation> recAnimation_;
    std::weak_ptr<SoundAnimation> currAnimation_;
    std::shared_ptr<SpeakHereController> audioController_;
    std::shared_ptr<platform::ImageView> myAnimatedView_;
    std::shared_ptr<platform::ImageView> backgroundImage_;
    std::shared_ptr<platform::Label> lblStatus_;
    std::shared_ptr<platform::Button> btnGrid_;
    std::shared_ptr<platform::Button> btnMedia_;
    std::shared_ptr<platform::Button> aboutButton_;
    std::shared_ptr<platform::Button> recordVideoButton_;
    std::shared_ptr<platform::Label> countDownLabel_;
    std::shared_ptr<platform::ImageView> countDownPlate_;
    std::vector<std::string> recButtonAnimImages_;
    std::vector<std::shared_ptr<TouchS>> touchesArray_;
    std::shared_ptr<AQPlayerFile> rootSoundFile_;
    std::shared_ptr<AQPlayerBuffer> vorlixSoundFile_;

    bool startWithNoNewsOrGrid_ = false;
    float randomAnimationDelay_ = 0;
    int randomAnimationDelayAddedTime_ = 0;
    int randomAnimationDelayVariableTime_ = 0;
    bool mediaPreviewEnabled_ = false;
    bool basicControlsHidden_ = false;
    bool checkIfHitTouchDoesNotRemovesTouches_ = false;
    bool wasShownByNavigationController_ = false;
    bool hasPendingNewsToShowWhenShown_ = false;
    double idleAnimTime_ = 0;
    int idleNextInterval_ = 0;
    bool animationsPaused_ = false;
    bool animationsPausedBeforeSleep_ = false;
    bool didAppResignActive_ = false;
    bool shouldListenFlag_ = false;
    bool didViewUnload_ = false;
    bool isViewControllerVisible_ = false;
    bool isDisappearing_ = false;
    double vorlixLastInitTime_ = 0;
    int vorlixCurrentSoundNumber_ = -1;
    bool vorlixDidCallAppStart_ = false;
    bool inInitialChildModeScene_ = false;
    bool vorlixRecordingDone_ = false;
    bool audioRecordingDisabled_ = false;
    bool didStartAudioRecording_ = false;
    int micPopupState_ = 0;
    bool isShowingMicPopup_ = false;
    bool didPostponeInitViewsSkipAdam_ = false;
    std::shared_ptr<QZAGWindowView> micPopup_;
    std::shared_ptr<QZMicInstructionWebView> webInstructions_;
    std::shared_ptr<platform::AlertView> noInputAlert_;
    // Ads in the scene.
    std::shared_ptr<QZAdView> bannerAd_;
    bool shouldShowBannerAd_ = false;
    bool didLoadBannerAd_ = false;
    bool isRichMediaAdDisplayed_ = false;
    std::optional<std::string> lastRichMediaAdPos_;

    // Recording controls, buttons and child mode.
    std::shared_ptr<platform::Timer> recTimer_;
    int recButtonAnimImageIndex_ = 0;
    int resetCountDownPosHide_ = 0;
    int resetCountDownPosShow_ = 0;
    std::shared_ptr<platform::ViewController> mediaView_;
    std::shared_ptr<platform::Button> childModeBubbleBlockingButton_;
    bool wasChildModeActive_ = false;
    std::shared_ptr<platform::AlertView> childModeAlert_;
    std::shared_ptr<platform::AlertView> childModeBuyNoAdsAlert_;
    bool shouldShowChildModeInstruction_ = false;

    // The toy chat's own fields.
    std::shared_ptr<QZVorlixDetection> vorlixDetection_;
    bool vorlixDetected_ = false;
    bool didStartViaOpenURL_ = false;

    // Notices observed while the scene is built; their full bodies grow in place.
    virtual void appSettingChange(const platform::Notification& notification);
    void QZPremiumAdManagerAdModalDismissed(const platform::Notification& notification);
    void QZPremiumAdManagerAdModalWillShow(const platform::Notification& notification);
    void QZPremiumAdManagerAdRemoved(const platform::Notification& notification);

private:
    void registerBuiltSceneObservers();
    void buildButtons();

    // The audio engine, reached only from VessioViewControllerAudio.cpp.
    bool audioInputAvailable() const;
    bool recorderRunning() const;
    bool playerActive() const;
    bool playerQueueRunning() const;
    void observePlaybackQueueStarted();
    void stopRecorderIfRunning();
    // The session listener loses its delegate; the session is deactivated unless the scene was
    // already paused.
    void releaseAudioSession(bool wasPaused);
    // The session is set up again for playback and recording, and listening starts when the
    // recorder is off.
    void resumeAudio();

    bool animationsLoaded_ = false;
    bool didRegisterBuiltSceneObservers_ = false;

    // Set by the application delegate.
    std::string interfaceName_;
};

template <class T> void VessioViewController::permutateArray(std::vector<T>& items) {
    const std::size_t count = items.size();
    if (count < 2)
        return;
    for (std::size_t i = 0; i < 3 * count; ++i) {
        const auto a = static_cast<std::size_t>(platform::Random::shared().uniform(count));
        const auto b = static_cast<std::size_t>(platform::Random::shared().uniform(count));
        if (a != b)
            std::swap(items[a], items[b]);
    }
}
