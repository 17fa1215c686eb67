/*
 * Declares the scene as one class that the base VessioViewController drives through overridden
 * hooks, while the meter, toilet game, wheel and sharing screens call back through four delegate
 * interfaces. Clips sit in two layers: sets indexed by fur mode, and current-mode slots that
 * changeTuftinMode points at one entry of each set. loadCharacterAnimations has to run before
 * either layer holds anything. Each care activity keeps a duration, a timer pointer and a progress
 * bar, and flags tell whether manual or timed brushing is on. The read accessors show this state
 * but cannot reseat its pointers.
 */
#pragma once

// MirrowViewController: the kitten's scene. It fills the base scene's character hooks: the
// catalogue of the kitten's animations in three fur modes (dry, wet, fluffy), the touch zones and
// their reactions, the toy codes sent while animations run, and the care activities (shower,
// hair dryer, manual and timed toothbrushing) with their gauges, flags and toothpaste.
//
// Created with VessioViewController::create<MirrowViewController>(); its layout (the phone's
// "MirrowViewController" or the tablet's "MirrowViewControllerIpad") is built in code in loadView.
// Main thread only; the care timers and the delayed freeze of the brush run on the main run loop.
//
// Source files by concern: MirrowViewController.cpp (catalogue, fur modes, idle choice, life
// cycle), MirrowViewControllerLayout.cpp, MirrowViewControllerSounds.cpp (sounds, toy codes),
// MirrowViewControllerTouches.cpp, MirrowViewControllerCare.cpp (shower, dryer, gauges),
// MirrowViewControllerBrushing.cpp, MirrowViewControllerEntries.cpp (calls into later screens),
// MirrowViewControllerControls.cpp (buttons built in code, counts, lights),
// MirrowViewControllerStore.cpp (store, child mode, rewarded videos, premium-ad positions).

#include "character/QZTuftinMeterProgressBar.h"
#include "minigames/wheel/QZWheelViewController.h"
#include "minigames/TuftinToiletViewController.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/core/QZSharingViewController.h"

#include "platform/graphics/Geometry.h"

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Timer;
class View;
} // namespace platform

// These types appear below just as pointers and references, so a declaration is enough. A source
// that uses their members includes the full header itself, and a change there does not rebuild
// every user of this one.
class FaceStretchAnimation;
class InfiniteRepeatedAnimation;
class PettingAnimation;
class QZButtonWithLight;
class QZChildModeInstructionsControl;
class QZPuzzleButton;
class QZPuzzleGalleryViewController;
class QZSmallStatusView;
class QZTuftinPurchaseViewController;
class QZTuftinWorkProgressBar;
class SoundAnimation;
class TalkAnimation;
class ToothbrushAnimation;
class TuftinCharacterStatus;

// The object must be owned by a shared_ptr before kitten() runs, because shared_from_this throws
// when there is no owner. Set-up that needs the scene's own pointer, such as delegates and
// observers, therefore belongs in the load hooks and not in the constructor.
class MirrowViewController : public VessioViewController,
                             public QZTuftinMeterProgressBarDelegate,
                             public TuftinToiletViewControllerDelegate,
                             public QZWheelViewControllerDelegate,
                             public QZSharingViewControllerDelegate {
public:
    // The layouts built in loadView.
    static constexpr const char* kPhoneLayout = "MirrowViewController";
    static constexpr const char* kTabletLayout = "MirrowViewControllerIpad";

    // Fur modes of the status's tuftinMode.
    static constexpr int kModeDry = 0;
    // These numbers are written to the status, so renumbering them would change what an already
    // saved mode means. The per-mode arrays do not use them directly; slot() translates first.
    static constexpr int kModeWet = 1;
    static constexpr int kModeFluffy = 2;

    // Care thresholds (seconds) and the single-precision step the care timers add.
    static constexpr double kShowerDone = 5.0;
    static constexpr double kDryerDone = 5.0;
    // In steps of kCareStep, 75 additions come to about 7.5000001, so the goal is about 7.5 s of
    // brushing, against 50 steps or about 5 s for the shower or the dryer.
    static constexpr double kTeethDone = 7.5;
    static constexpr double kCareTick = 0.1;
    // 0.1f widened to double is about 0.1000000015, slightly more than 0.1. Fifty steps therefore
    // sum to about 5.00000007 and get past the 5.0 limits. The double 0.1 tends to fall short when
    // summed: ten additions give 0.9999999999999999. Using kCareTick as the step could thus cost
    // one more tick at a threshold.
    static constexpr double kCareStep = static_cast<double>(0.1f);
    static constexpr double kDefaultTimedBrushing = 90.0;
    static constexpr double kFreezeDelay = 0.4;
    static constexpr double kPokeBurst = 4.0;

    // Toy codes the scene sends.
    static constexpr int kToyCodeDryer = 2;
    static constexpr int kToyCodeShower = 11;
    static constexpr int kToyCodeBrush = 105;
    static constexpr int kToyCodeTimerBeep = 106;
    static constexpr int kToyCodeSwipe = 100;
    static constexpr int kToyCodeStart = 218;
    // Negative, so it cannot be mistaken for one of the positive codes above. A new code has to
    // stay clear of it.
    static constexpr int kToyCodeStop = -1;
    static constexpr int kTimerBeepFrames = 160;

    MirrowViewController();
    ~MirrowViewController() override;

    // "MirrowViewControllerIpad" on tablets, else "MirrowViewController".
    static std::string layoutName();

    // ---- status and fur modes
    std::shared_ptr<TuftinCharacterStatus> getTuftinCharacterStatus() const;
    // The everyday form. It returns at once when the status already holds the mode, so repeated
    // calls cause no save and do not disturb the clip being shown.
    void changeTuftinMode(int mode) { changeTuftinMode(mode, false); }
    // With forcefully true the slots are refilled even for an unchanged mode.
    // loadCharacterAnimations relies on this: its newly built sets have to replace whatever the
    // slots held, and an early return would leave the old clips, or null, in place.
    void changeTuftinMode(int mode, bool forcefully);

    // ---- leaving the scene for another screen and coming back
    void pauseForMainSceneExit();
    // The counterpart of pauseForMainSceneExit. It cancels the care activities again, so the scene
    // comes back idle even if the screen being left was opened without the full exit. The controls
    // return after the cancels.
    void resumeMainScene();

    // ---- sounds and toy codes
    bool animationPlaySound(const std::string& path) override;
    bool animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) override;
    bool animationWillPlayNextFrame(const std::shared_ptr<SoundAnimation>& animation) override;
    bool animationWillPlayFrame(const std::shared_ptr<SoundAnimation>& animation) override;
    void touchUp();
    void touchDownRestartSoundLoop();
    void toothBrushLoopBeep();
    // The loop points (samples) of the looping care sounds, by file name; none for other sounds.
    struct SoundLoop {
        // Counted in audio samples, unlike the repeat frames of the care clips, which count
        // images. The sound's loop and the picture's loop are thus set in different places, and a
        // change to one does not move the other.
        int start = 0;
        int end = 0;
    };
    static std::optional<SoundLoop> loopForSound(const std::string& fileName);

    // ---- hooks of the base scene
    void loadView() override;
    // If it runs again, the clips are built anew and the mode goes back to dry, while
    // didObserveUpgrade_ keeps the purchase observer single. Pointers fetched earlier through the
    // accessors then refer to the old clips.
    void loadCharacterAnimations() override;
    void initViews() override;
    void initCharacterViews() override;
    void toggleCharacterControls(bool show) override;
    void stopPlayingAudio() override;
    // With userEnded true the scene is also left and sharing opens; with false just the base's
    // work is done. An override hides the base's other overloads of the same name, so the using
    // line below brings them back. The other using lines in this class serve the same purpose.
    void stopAnimationRecording(bool userEnded, bool releaseSession) override;
    using VessioViewController::stopAnimationRecording;
    // The empty bodies of this and the next override replace the base's versions, so a call to
    // either changes nothing. Whether a clip allows listening is answered by
    // shouldListenDuringAnimation instead.
    void resumeListeningFlag() override {}
    void setShouldListenFlag(bool) override {}
    float getIdleAnimationDelay() override;
    void pauseAnimations(bool releaseSession) override;
    using VessioViewController::pauseAnimations;
    void processNotificationBecameActive(const platform::Notification& notification) override;
    void processNotificationResignActive(const platform::Notification& notification) override;
    void viewDidAppear(bool animated) override;
    void viewDidUnload() override;
    platform::ContentMode getBackgroundViewContentMode() const override;
    bool shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>& animation) override;
    bool shouldListenDuringAnimation(const std::shared_ptr<SoundAnimation>& animation) override;
    // Asks for the floater ad before it looks at the clips, so the request goes out even when
    // brushing mode then keeps a new clip from starting.
    void playCharacterRandomAnimation(bool idleTimeElapsed) override;
    bool characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>& animation) override;
    bool canPlaceInfoButtonOnGridButtonsPlaceIfGridButtonHidden() override { return false; }
    void showAbout() override;
    void showMedia() override;
    using VessioViewController::showMedia;
    void showGrid() override;
    void handleRichMediaAdOnResumeAnimations() override;
    void showAboutChildModeBubble() override;
    void vorlixAppStart() override;
    bool touchDefaultAd() override;
    int getAppAudioUpSampleFactor() override { return 2; }

    // ---- touch zones
    void processCharacterTouchWithPoint(platform::Point point) override;
    using VessioViewController::processCharacterTouchWithPoint;
    void touchesInCharacterMoved(const std::shared_ptr<platform::Touch>& touch,
                                 const std::shared_ptr<TouchS>& t, platform::Point point) override;
    bool canHadleStretchMove(const std::shared_ptr<platform::Touch>& touch, const std::shared_ptr<TouchS>& t,
                             platform::Point point) const;
    bool canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) override;
    std::shared_ptr<SoundAnimation>
    playCharacterAnimation(const std::shared_ptr<SoundAnimation>& animation) override;
    void touchesBegan(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesMoved(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;
    void touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) override;
    void pokeCountInc();
    bool isPokeAnim(const std::shared_ptr<SoundAnimation>& animation) const;

    // ---- shower and hair dryer
    void touchShower(const std::shared_ptr<platform::Button>& sender);
    void touchUpShower(const std::shared_ptr<platform::Button>& sender);
    void addShowerTimer();
    void showerTimer();
    void checkIfShowered();
    void touchHairdryer(const std::shared_ptr<platform::Button>& sender);
    void touchUpHairdryer(const std::shared_ptr<platform::Button>& sender);
    void addDryerTimer();
    void dryerTimer();
    void checkIfHairDried();
    bool isShowerAnimation(const std::shared_ptr<SoundAnimation>& animation) const;
    bool isDryerAnimation(const std::shared_ptr<SoundAnimation>& animation) const;
    void toggleShowerProgressBar(bool show);
    void toggleDryerProgressBar(bool show);
    void toggleToothbrushProgressBar(bool show);
    void toggleAutoToothbrushProgressBar(bool show);
    platform::Rect getWorkProgressbarPosition() const;
    platform::Rect getMeterProgressbarPosition() const { return {}; }

    // ---- toothbrushing
    void touchTuftinToothbrush();
    void touchUpTuftinToothbrush();
    void setToothbrushMode(platform::Point point);
    void playToothbrushAnim();
    // The short form asks for the spit if the teeth are done. It needs no argument, which makes it
    // convenient as a delayed call; use the long form with false to freeze the brush without that
    // ending.
    void freezeToothbrushAnim() { freezeToothbrushAnimAndSpitOutIfDone(true); }
    void freezeToothbrushAnimAndSpitOutIfDone(bool spitOut);
    void unfreezeToothbrushAnim();
    bool isToothbrushAnimationInProgress() const;
    void checkToothWash();
    // Starts a timed brushing, or ends the one that runs. Also the panel's close button.
    void autoToothBrush() override;
    void checkAutoToothWash();
    void updateAutoTeethWashDurationSetting();
    // The "toothbrush_timer" setting's seconds: a positive number, else the 90 s default.
    static double timedBrushingSeconds(const std::optional<platform::Value>& setting);
    static int getAutoToothbrushDurationLimit();

    // ---- cancelling
    void cancelShowerStuff();
    // The care cancels are called without a test of whether the activity runs, for example from
    // resumeMainScene and when the app resigns active. They therefore have to accept an idle
    // scene, with no timer and no progress bar present.
    void cancelDryerStuff();
    void cancelTouchActions();
    void cancelToothbrushStuff();
    // spitOut says whether the ending may include the spit. pauseForMainSceneExit passes false,
    // since the scene is about to be left and a new clip would have no time to play.
    void cancelToothbrushModeWithAnim(bool spitOut);
    void cancelAutoToothbrushStuff();

    // ---- layout
    void positionButtonsAndTouchZonesForTallerGraphics();

    // ---- controls built in code, toothpaste counts (MirrowViewControllerControls.cpp)
    void fixButtonHighlights(const std::shared_ptr<platform::Button>& button);
    void updateToothpasteCountStatus();
    void repositionBtnToothBrushTimer();
    void showGridButton(bool show) override;
    using VessioViewController::showGridButton;

    // ---- store, child mode, rewarded videos, premium-ad positions (MirrowViewControllerStore.cpp)
    static constexpr int kNoInternetAlertTag = 1051;
    static constexpr double kAdRewardsCheckDelay = 0.2;
    static constexpr double kTutorialFadeIn = 0.5;
    static constexpr const char* kPurchasesDisabledMessage = "You do not have in app purchases enabled.";
    static constexpr const char* kChildModePurchaseMessage =
        "You cannot purchase toothpastes! Press 'i' on the main screen and disable Child Mode.";
    static constexpr const char* kNoInternetTitle = "No internet connection";
    static constexpr const char* kNoInternetPurchaseMessage =
        "You cannot make a purchase because you are currently not connected to the internet. Please make "
        "sure you have an internet connection and try again.";
    static constexpr const char* kTutorialQuestion = "Want more toothpaste?";
    static constexpr const char* kTutorialSwitchText = "Switch this to ON:";
    // playCharacterRandomAnimation spells the same text out as a literal, so a change to this name
    // has to be made there as well, or the two would stand for different positions.
    static constexpr const char* kAdPosIdleAnims = "qz_ad_pos_idle_anims";
    void touchPurchase();
    void closePurchaseAndShowInstructions(bool removeAdsMode);
    void showChildModeTutorial();
    void childModeSelectedWithButtonIndex(int index) override;
    void childModeBuyNoAdsSelectedWithButtonIndex(int index) override;
    void addAdRewardsObservers();
    void updateBtnAdRewardsVisibility();
    void touchAdRewards();
    void adRewardsAdDissmised(const platform::Notification& notification);
    void adRewardsStateChanged(const platform::Notification& notification);
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries() override;
    std::optional<std::string> getRichMediaAdHtmlDefaultPos() override;
    bool isRichMediaFloaterAdPos(const std::string& position) override;
    // Like the other pointer accessors, this returns a reference to the member itself. It is valid
    // while the scene lives and shows later changes, so copy the shared_ptr to hold on to one
    // object. The pointer is null until the control has been built.
    const std::shared_ptr<QZButtonWithLight>& btnPurchase() const { return btnPurchase_; }
    const std::shared_ptr<platform::Button>& btnAdRewards() const { return btnAdRewards_; }
    const std::shared_ptr<QZSmallStatusView>& btnPurchaseStatusView() const { return btnPurchaseStatusView_; }
    const std::shared_ptr<QZSmallStatusView>& btnToothBrushStatusView() const {
        return btnToothBrushStatusView_;
    }
    const std::shared_ptr<QZTuftinPurchaseViewController>& purchaseViewController() const {
        return purchaseViewController_;
    }
    const std::shared_ptr<QZChildModeInstructionsControl>& childModeTutorial() const {
        return childModeTutorial_;
    }
    bool isAdRewardsAdShown() const { return isAdRewardsAdShown_; }

    // ---- entries to other screens; their full bodies come with those screens
    virtual bool showGalleryIfTuftinReady();
    // loadCharacterAnimations asks this before it builds the clips and, on true, reveals puzzle
    // parts and resets the game indicators. An override that answers differently therefore changes
    // that reward step too.
    virtual bool isTuftinReady4Bed() const;
    virtual void purchaseToothpaste(bool fromInvite);
    virtual void openSharing();
    virtual void unlockPuzzleBeep();
    virtual void touchGallery();
    virtual void showToiledScene();

    // ---- entries: puzzle gallery, toilet game, daily wheel, sharing (MirrowViewControllerEntries.cpp)
    // The gallery's tutorial plays at most once in this many seconds while the puzzle is untouched.
    static constexpr double kTutorialInterval = 30.0;
    static constexpr unsigned kStartRevealedPuzzleParts = 495;
    static constexpr const char* kSharedVideoFileName = "Mirrow.mp4";
    static constexpr const char* kAfterToiletAdPosition = "qz_ad_pos_aftertoilet";
    // The alert's title where the roll cannot be drawn; its message names the missing library.
    static constexpr const char* kToiletGameUnavailableTitle = "The toilet game cannot start";
    // The keywords a shared video is published with.
    static const char* const kVideoKeywords;
    void showTutorial();
    void puzzleClosedIntroSequenceAnimation();
    void openPuzzleGallery();
    void onPuzzleGalleryClose(const std::shared_ptr<QZPuzzleGalleryViewController>& gallery);
    void onPuzzlePartsRevealAndUnlockedNow(bool unlockedNow);
    bool showGalleryAfterPaperDrag();
    void showDialogOrAdsAfterGame();
    void closeToiletScene() override;
    bool toiletStartAndRestartBeep() override;
    bool toiletSuccessBeep() override;
    bool toiletFailureBeep() override;
    void finishPuzzleBeep();
    bool willInitViewsAndStartAnimations() override;
    // The wheel button's action: the daily wheel in normal mode when it is due now.
    void touchWheelScene();
    bool isDailyWheelDue() const;
    // Shorthand for pushMode true. It keeps a plain call from having to choose a mode; pass false
    // explicitly for the other one.
    void showWheelScene() { showWheelScene(true); }
    void showWheelScene(bool pushMode);
    void showWheelSceneWithDelay(bool pushMode);
    void closeWheelScene() override;
    void onSharingViewClose();
    bool openLinkSharingForFlow(const std::shared_ptr<QZSharingFlow>& flow,
                                const std::shared_ptr<QZSharingViewController>& sharing,
                                std::function<void()> completion) override;
    bool wasPaperUnrolledBefore() const { return wasPaperUnrolledBefore_; }
    double lastTutorialShow() const { return lastTutorialShow_; }

    // ---- what the scene holds (read by tests and by the later entries)
    const std::shared_ptr<SoundAnimation>& animLeftFoot() const { return animLeftFoot_; }
    const std::shared_ptr<SoundAnimation>& animRightFoot() const { return animRightFoot_; }
    const std::shared_ptr<SoundAnimation>& animLOL() const { return animLOL_; }
    const std::shared_ptr<SoundAnimation>& animPokeBody() const { return animPokeBody_; }
    // The by-mode accessors go through slot(), so they cannot index outside the three entries. A
    // number that is no fur mode, such as 7, returns the dry clip and not null.
    const std::shared_ptr<TalkAnimation>& animTalk(int mode) const { return animTalk_[slot(mode)]; }
    const std::shared_ptr<SoundAnimation>& animListen(int mode) const { return animListen_[slot(mode)]; }
    const std::shared_ptr<SoundAnimation>& animBlink(int mode) const { return animBlinkSet_[slot(mode)]; }
    const std::shared_ptr<SoundAnimation>& animHeadFall(int mode) const {
        return animHeadFallSet_[slot(mode)];
    }
    const std::shared_ptr<SoundAnimation>& animMoveTips(int mode) const {
        return animMoveTipsSet_[slot(mode)];
    }
    const std::shared_ptr<SoundAnimation>& animPokeHead(int mode) const {
        return animPokeHeadSet_[slot(mode)];
    }
    const std::shared_ptr<InfiniteRepeatedAnimation>& animShower(int mode) const {
        return animShowerSet_[slot(mode)];
    }
    const std::shared_ptr<InfiniteRepeatedAnimation>& animHairdryer(int mode) const {
        return animHairdryerSet_[slot(mode)];
    }
    const std::shared_ptr<PettingAnimation>& animSwipeD() const { return animSwipeD_; }
    const std::shared_ptr<FaceStretchAnimation>& animFaceStretchLeftD() const {
        return animFaceStretchLeftD_;
    }
    const std::shared_ptr<FaceStretchAnimation>& animFaceStretchRightD() const {
        return animFaceStretchRightD_;
    }
    const std::shared_ptr<ToothbrushAnimation>& animToothbrush() const { return animToothbrush_; }
    const std::shared_ptr<ToothbrushAnimation>& animToothbrushAutoMode() const {
        return animToothbrushAutoMode_;
    }
    const std::shared_ptr<SoundAnimation>& animToothbrushFinish() const { return animToothbrushFinish_; }
    const std::shared_ptr<SoundAnimation>& animAutoToothbrushFinish() const {
        return animAutoToothbrushFinish_;
    }
    // The current-mode slots.
    const std::shared_ptr<SoundAnimation>& animBlink() const { return animBlink_; }
    // Without an argument the accessor gives the clip of the current mode, with one the clip of
    // the mode named. After changeTuftinMode(kModeWet), animHeadFall() and animHeadFall(kModeWet)
    // return the same object.
    const std::shared_ptr<SoundAnimation>& animHeadFall() const { return animHeadFall_; }
    const std::shared_ptr<SoundAnimation>& animPokeHead() const { return animPokeHead_; }
    const std::shared_ptr<SoundAnimation>& animMoveTips() const { return animMoveTips_; }
    const std::shared_ptr<InfiniteRepeatedAnimation>& animShower() const { return animShower_; }
    const std::shared_ptr<InfiniteRepeatedAnimation>& animHairdryer() const { return animHairdryer_; }
    const std::shared_ptr<PettingAnimation>& animSwipe() const { return animSwipe_; }

    double gameShowerDuration() const { return gameShowerDuration_; }
    double gameDryerDuration() const { return gameDryerDuration_; }
    double gameTeethWashDuration() const { return gameTeethWashDuration_; }
    double autoTeethWashDuration() const { return autoTeethWashDuration_; }
    double autoTeethWashDurationSetting() const { return autoTeethWashDurationSetting_; }
    bool isInToothbrushMode() const { return isInToothbrushMode_; }
    bool autoToothBrushModeEnabled() const { return autoToothBrushModeEnabled_; }
    bool toothbrushModePending() const { return toothbrushModePending_; }
    bool dontPlayBeep() const { return dontPlayBeep_; }
    int toothbrushMode() const { return toothbrushMode_; }
    platform::Point toothbrushCenter() const { return toothbrushCenter_; }
    float toothbrushMiddleRadius() const { return toothbrushMiddleRadius_; }
    int toothBrushFrame() const { return toothBrushFrame_; }
    const std::vector<int>& easterEggArray() const { return easterEggArray_; }
    int pokeCount() const { return pokeCount_; }
    double lastPoke() const { return lastPoke_; }
    // Reports just whether the pointer is set. A timer that was invalidated but not reset would
    // still count as present, so code that stops a care timer should also clear its member. The
    // three queries after it work the same way.
    bool hasShowerProgressTimer() const { return showerProgressTimer_ != nullptr; }
    bool hasDryerProgressTimer() const { return dryerProgressTimer_ != nullptr; }
    bool hasToothBrushTimer() const { return toothBrushTimer_ != nullptr; }
    bool hasAutoToothBrushTimer() const { return autoToothBrushTimer_ != nullptr; }
    const std::shared_ptr<QZTuftinWorkProgressBar>& showerProgressBar() const { return showerProgressBar_; }
    const std::shared_ptr<QZTuftinWorkProgressBar>& dryerProgressBar() const { return dryerProgressBar_; }
    const std::shared_ptr<QZTuftinWorkProgressBar>& toothwashProgressBar() const {
        return toothwashProgressBar_;
    }
    const std::shared_ptr<QZTuftinMeterProgressBar>& autoToothwashProgressBar() const {
        return autoToothwashProgressBar_;
    }

    // Controls and zones of the layout.
    const std::shared_ptr<QZPuzzleButton>& btnGallery() const { return btnGallery_; }
    const std::shared_ptr<QZButtonWithLight>& btnToiletScene() const { return btnToiletScene_; }
    const std::shared_ptr<QZButtonWithLight>& btnShower() const { return btnShower_; }
    const std::shared_ptr<QZButtonWithLight>& btnHaridryer() const { return btnHaridryer_; }
    const std::shared_ptr<QZButtonWithLight>& btnToothbrush() const { return btnToothbrush_; }
    const std::shared_ptr<QZButtonWithLight>& btnBody() const { return btnBody_; }
    const std::shared_ptr<QZButtonWithLight>& btnWheelScene() const { return btnWheelScene_; }
    const std::shared_ptr<platform::Button>& btnHead() const { return btnHead_; }
    const std::shared_ptr<platform::Button>& btnShowerZone() const { return btnShowerZone_; }
    const std::shared_ptr<platform::Button>& btnLeftFoot() const { return btnLeftFoot_; }
    const std::shared_ptr<platform::Button>& btnRightFoot() const { return btnRightFoot_; }
    const std::shared_ptr<platform::Button>& btnHairdryerZone() const { return btnHairdryerZone_; }
    const std::shared_ptr<platform::View>& toothburshZone() const { return toothburshZone_; }
    const std::shared_ptr<platform::Button>& btnToothBrushTimer() const { return btnToothBrushTimer_; }
    const std::shared_ptr<platform::Button>& gridButton() const { return btnGrid_; }
    const std::shared_ptr<platform::View>& dummyView() const { return dummyView_; }

    std::string className() const override { return "MirrowViewController"; }

private:
    // Maps wet to 1, fluffy to 2 and every other value to 0, so the result is always a valid index
    // into the three-entry sets. It does not report a wrong mode; changeTuftinMode makes that test
    // itself before it touches the slots.
    static std::size_t slot(int mode) { return mode == kModeWet ? 1 : mode == kModeFluffy ? 2 : 0; }
    // The scene's shared pointer in its own type. The static cast is sound because the object is a
    // MirrowViewController. It must not be called from the constructor or the destructor, where no
    // shared owner is available.
    std::shared_ptr<MirrowViewController> kitten() {
        return std::static_pointer_cast<MirrowViewController>(shared_from_this());
    }
    int currentMode() const;
    bool allPuzzlesUnlocked() const;
    bool isCurrentRunning(const std::shared_ptr<SoundAnimation>& animation) const;
    bool isPokeHeadWetOrFluffy(const std::shared_ptr<SoundAnimation>& animation) const;
    bool isFaceStretch(const std::shared_ptr<SoundAnimation>& animation) const;
    void buildCatalogue();
    void buildModeSet(int mode);
    void buildToothbrushAnimations();
    void swapVoiceProcessorTalkAnimation();
    void buildLayout();
    void placeTouchZones();
    void wireControls();
    void updateCareLights();
    // Takes the tick as a pointer to a member function, so one starter can serve methods of the
    // same shape, such as showerTimer and dryerTimer. A tick with a parameter or a return value
    // would not fit.
    std::shared_ptr<platform::Timer> startCareTimer(void (MirrowViewController::*tick)());
    // The bar is passed as a reference to the shared_ptr, so the method can clear the scene's own
    // member. Taking it by value would reset a copy and leave the member pointing at a removed
    // bar.
    void removeWorkBar(std::shared_ptr<QZTuftinWorkProgressBar>& bar);
    void showWorkBar(std::shared_ptr<QZTuftinWorkProgressBar>& bar, int type, bool show);
    void sendToyCode(const std::shared_ptr<SoundAnimation>& animation);
    void faceStretchMove(const std::shared_ptr<TouchS>& t, platform::Point p);
    void pettingMove(const std::shared_ptr<platform::Touch>& touch, const std::shared_ptr<TouchS>& t);
    void releaseFaceStretchIfNoFingerOnHead();
    void steerToothbrush();
    void placeToothbrushCenter();
    // count and limit are references because both are the caller's running values: a new limit has
    // to outlast the call for the next steps to be measured against it.
    void drawDirectionLimit(int& count, int& limit, const std::shared_ptr<ToothbrushAnimation>& brush);
    void endTimedBrushing();
    void startTimedBrushing();
    void dropFreezePerform();
    void scheduleFreeze();

    // Animation sets by fur mode (dry, wet, fluffy) and the animations of every mode.
    std::shared_ptr<TalkAnimation> animTalk_[3];
    // Position i comes from slot(), so animListen_[1] is the clip from the folder tuftinListenW.
    // Entries are null until buildModeSet has filled them; the three modes are loaded together, so
    // a later change of fur loads nothing.
    std::shared_ptr<SoundAnimation> animListen_[3];
    std::shared_ptr<SoundAnimation> animBlinkSet_[3];
    std::shared_ptr<SoundAnimation> animHeadFallSet_[3];
    std::shared_ptr<SoundAnimation> animMoveTipsSet_[3];
    std::shared_ptr<SoundAnimation> animPokeHeadSet_[3];
    std::shared_ptr<InfiniteRepeatedAnimation> animShowerSet_[3];
    std::shared_ptr<InfiniteRepeatedAnimation> animHairdryerSet_[3];
    // One swipe clip serves the three modes. It is built from the dry folder during the dry pass
    // of buildModeSet and handed to animSwipe_ on each completed mode change.
    std::shared_ptr<PettingAnimation> animSwipeD_;
    std::shared_ptr<FaceStretchAnimation> animFaceStretchLeftD_;
    std::shared_ptr<FaceStretchAnimation> animFaceStretchRightD_;
    std::shared_ptr<SoundAnimation> animLeftFoot_;
    std::shared_ptr<SoundAnimation> animRightFoot_;
    std::shared_ptr<SoundAnimation> animLOL_;
    std::shared_ptr<SoundAnimation> animPokeBody_;
    std::shared_ptr<ToothbrushAnimation> animToothbrush_;
    std::shared_ptr<ToothbrushAnimation> animToothbrushAutoMode_;
    std::shared_ptr<SoundAnimation> animToothbrushFinish_;
    // Joined from three stretches: 15 close-up frames, the frames of the finish folder, and the
    // last of these held for 40 more. Changing the close-up folder or the finish folder therefore
    // changes this clip.
    std::shared_ptr<SoundAnimation> animAutoToothbrushFinish_;

    // Current-mode slots (references into the sets).
    std::shared_ptr<SoundAnimation> animBlink_;
    // These slots share ownership with the sets and hold no copies. A setting made through a slot,
    // such as setStopLooping(true) on animShower_, thus acts on the clip in the set and is still
    // there when that mode comes back. The slots are null before the first mode change.
    std::shared_ptr<SoundAnimation> animHeadFall_;
    std::shared_ptr<SoundAnimation> animPokeHead_;
    std::shared_ptr<SoundAnimation> animMoveTips_;
    std::shared_ptr<InfiniteRepeatedAnimation> animShower_;
    std::shared_ptr<InfiniteRepeatedAnimation> animHairdryer_;
    std::shared_ptr<PettingAnimation> animSwipe_;

    // Care activities.
    double gameShowerDuration_ = 0;
    // Seconds of care so far, built up in steps of kCareStep. The shower and dryer sums belong
    // with kShowerDone and kDryerDone, the manual brushing sum below with kTeethDone.
    double gameDryerDuration_ = 0;
    double gameTeethWashDuration_ = 0;
    double autoTeethWashDuration_ = 0;
    // 0 is just the starting value. It cannot be a real setting, because timedBrushingSeconds
    // gives a positive number or the default of 90.
    double autoTeethWashDurationSetting_ = 0;
    // Null means that no timer is set for the activity. The destructor invalidates those that
    // remain, so it has to know each timer added here.
    std::shared_ptr<platform::Timer> showerProgressTimer_;
    std::shared_ptr<platform::Timer> dryerProgressTimer_;
    std::shared_ptr<platform::Timer> toothBrushTimer_;
    std::shared_ptr<platform::Timer> autoToothBrushTimer_;
    // The three work bars share a type, so removeWorkBar and showWorkBar can take them in turn.
    // The timed brushing uses the meter type and cannot go through those helpers.
    std::shared_ptr<QZTuftinWorkProgressBar> showerProgressBar_;
    std::shared_ptr<QZTuftinWorkProgressBar> dryerProgressBar_;
    std::shared_ptr<QZTuftinWorkProgressBar> toothwashProgressBar_;
    std::shared_ptr<QZTuftinMeterProgressBar> autoToothwashProgressBar_;
    // While set, it keeps playCharacterRandomAnimation from replacing a current clip with an idle
    // one, and pauseAnimations cancels the brushing. Leaving it set after brushing has ended would
    // stop the idle clips.
    bool isInToothbrushMode_ = false;
    // Has to match the real state of the timed brushing: pauseAnimations reads it to decide
    // whether to call the autoToothBrush toggle, and a stale true would make that call start a
    // brushing instead of ending one.
    bool autoToothBrushModeEnabled_ = false;
    bool toothbrushModePending_ = false;
    bool toothbrushWasToothCleanBeforeBrushing_ = false;
    // Cleared when the scene is left through pauseForMainSceneExit, so a beep held back during one
    // visit is not still held back in the next.
    bool dontPlayBeep_ = false;
    int toothbrushMode_ = 0;
    // Starts at -1, -1, which can be told apart from a real point at the origin 0, 0.
    platform::Point toothbrushCenter_{-1, -1};
    // 0 until loadCharacterAnimations sets 70 on a tablet or 25 on a phone, so it has no useful
    // value before the clips are loaded.
    float toothbrushMiddleRadius_ = 0;
    int autoToothBrushSameModeDuration_ = 0;
    int autoToothBrushSameModeDurationLimit_ = 0;
    int toothbrushSameModeDurationLimit_ = 0;
    int toothBrushFrame_ = 0;
    std::vector<int> easterEggArray_;
    // Kept apart from the vector because an empty vector alone cannot tell an array that exists
    // but is used up from one that was not made yet.
    bool easterEggArrayExists_ = false;

    // Touch reactions.
    int pokeCount_ = 0;
    double lastPoke_ = 0;

    // Entries.
    std::shared_ptr<platform::View> dummyView_;
    bool wasPaperUnrolledBefore_ = false;
    double lastTutorialShow_ = 0;
    void performLater(double delay, std::function<void()> fn, const char* key);
    // The codes of a braced list live just until the call ends, so the choice has to be made
    // inside the method. A delayed call must copy the chosen number, not keep the list.
    void playOneOf(std::initializer_list<int> codes);

    // Controls of the layout.
    std::shared_ptr<QZPuzzleButton> btnGallery_;
    std::shared_ptr<QZButtonWithLight> btnToiletScene_;
    std::shared_ptr<QZButtonWithLight> btnShower_;
    std::shared_ptr<QZButtonWithLight> btnHaridryer_;
    std::shared_ptr<QZButtonWithLight> btnToothbrush_;
    std::shared_ptr<QZButtonWithLight> btnBody_;
    std::shared_ptr<QZButtonWithLight> btnWheelScene_;
    std::shared_ptr<platform::Button> btnHead_;
    std::shared_ptr<platform::Button> btnShowerZone_;
    std::shared_ptr<platform::Button> btnLeftFoot_;
    std::shared_ptr<platform::Button> btnRightFoot_;
    std::shared_ptr<platform::Button> btnHairdryerZone_;
    std::shared_ptr<platform::View> toothburshZone_;
    std::shared_ptr<platform::Button> btnToothBrushTimer_;

    // Controls built in code, the store and rewarded videos.
    void buildPurchaseButton();
    void buildAdRewardsButton();
    std::shared_ptr<QZTuftinPurchaseViewController> makeStore(bool removeAdsMode);
    void switchChildModeOn();
    std::shared_ptr<QZButtonWithLight> btnPurchase_;
    std::shared_ptr<platform::Button> btnAdRewards_;
    std::shared_ptr<QZSmallStatusView> btnPurchaseStatusView_;
    std::shared_ptr<QZSmallStatusView> btnToothBrushStatusView_;
    std::shared_ptr<QZTuftinPurchaseViewController> purchaseViewController_;
    std::shared_ptr<QZChildModeInstructionsControl> childModeTutorial_;
    bool isAdRewardsAdShown_ = false;
    bool didAddAdRewardsObservers_ = false;
    bool didMoveButtonsForTallerGraphics_ = false;
    bool didObserveBalance_ = false;
    // Set before the observer is added in loadCharacterAnimations and not cleared in that method,
    // so one scene registers for the upgrade once, however often it loads.
    bool didObserveUpgrade_ = false;
};
