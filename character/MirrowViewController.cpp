// The kitten's catalogue of animations, its fur modes, the idle choice and the scene's life-cycle
// hooks.

#include "character/MirrowViewController.h"

#include "character/TuftinCharacterStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/TuftinResourceManager.h"
#include "scene/audio/AQRecorder.h"
#include "scene/gestures/FaceStretchAnimation.h"
#include "scene/animation/InfiniteRepeatedAnimation.h"
#include "scene/gestures/PettingAnimation.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/voice/SpeakHereController.h"
#include "scene/voice/TalkAnimation.h"
#include "scene/gestures/ToothbrushAnimation.h"
#include "sharing/recording/AnimRecording.h"
#include "sharing/RecordingAnimation.h"
#include "shell/VessioAppDelegate.h"
#include "store/StoreConstants.h"

#include "platform/core/Random.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/ui/View.h"

namespace {

// One row of clip folder names for a fur mode. The table below fills it by position, so a new
// member needs its value at the same place in all three rows. buildModeSet reads it.
struct ModeFolders {
    const char* talk;
    const char* listen;
    const char* blink;
    const char* headFall;
    const char* moveTips;
    const char* poke;
    const char* shower;
    const char* dryer;
};

// slot() picks the row: 0 for dry, 1 for wet, 2 for fluffy. Swapping rows would show one mode's
// fur under another mode's status.
constexpr ModeFolders kModeFolders[3] = {
    {"tuftinTalkD", "tuftinListenD", "tuftinBlinksD", "tuftinHeadFallsD", "tuftinMovesTipsD", "tuftinPokeD",
     "tuftinShowerStartD", "tuftinHDryerStartD"},
    {"tuftinTalkW", "tuftinListenW", "tuftinBlinksW", "tuftinHeadFallsW", "tuftinMovesTipsW", "tuftinPokeW",
     "tuftinShowerStartW", "tuftinHDryerStartW"},
    {"tuftinTalkF", "tuftinListenF", "tuftinBlinksF", "tuftinHeadFallsF", "tuftinMovesTipsF", "tuftinPokeF",
     "tuftinShowerStartF", "tuftinHDryerStartF"},
};

// The shower and dryer loops: the segment repeats until the finger lifts; the marker frame after
// it stops the care timer; the resting frame of the mode closes the animation.
struct LoopSettings {
    const char* sound;
    int repeatStart;
    // The last repeated frame, itself included. makeCareLoop derives the marker from it, 9 + 1 =
    // 10, so a change here moves the marker too.
    int repeatEnd;
};
constexpr LoopSettings kShowerLoop{"shower_loop", 5, 9};
constexpr LoopSettings kDryerLoop{"blowdry_sync_1", 4, 9};
// Large but finite: the shower segment, frames 5 to 9, is five frames long, so 10000 passes are
// 50000 frames. setStopLooping is expected to end the loop long before that.
constexpr int kEndlessRepeats = 10000;

SoundList sounds(std::initializer_list<const char*> names) {
    std::vector<SoundEntry> list;
    for (const char* name : names)
        list.emplace_back(name);
    return list;
}

// Builds the clip for a held shower or dryer: the frames of the folder with a repeated segment,
// then one closing frame borrowed from the mode's talk clip. The talk clip must therefore be
// loaded before this call.
std::shared_ptr<InfiniteRepeatedAnimation> makeCareLoop(const char* folder, const LoopSettings& loop,
                                                        const TalkAnimation& talk) {
    auto animation = InfiniteRepeatedAnimation::animationWithFolder(folder, sounds({loop.sound}),
                                                                    std::nullopt, std::nullopt);
    animation->setSoundFrameStart(0);
    animation->setRepeatStartFrame(loop.repeatStart);
    animation->setRepeatEndFrame(loop.repeatEnd);
    animation->setVariableRepeatCount(kEndlessRepeats);
    animation->setMinRepeatCount(kEndlessRepeats);
    // One frame past the segment. A marker inside it would be reached on every pass, while the
    // finger is still down.
    animation->setAnimationWillPlayFrameNumber(loop.repeatEnd + 1);
    // front() on an empty list is undefined, so a talk clip without images just leaves the loop
    // without its resting frame.
    if (!talk.images().empty())
        animation->extendAnimationAtEndWithFrame(talk.images().front(), 1);
    return animation;
}

} // namespace

MirrowViewController::MirrowViewController() = default;

MirrowViewController::~MirrowViewController() {
    // The list holds the addresses of the members, which spares copies of the shared pointers; a
    // null timer is skipped. A new care timer has to be added here, or its invalidation is missed.
    for (auto* timer :
         {&showerProgressTimer_, &dryerProgressTimer_, &toothBrushTimer_, &autoToothBrushTimer_}) {
        if (*timer)
            (*timer)->invalidate();
    }
}

std::string MirrowViewController::layoutName() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad
               ? kTabletLayout
               : kPhoneLayout;
}

std::shared_ptr<TuftinCharacterStatus> MirrowViewController::getTuftinCharacterStatus() const {
    // Null has two causes: there is no app delegate, or its status is of another type and the
    // dynamic cast rejects it. Callers have to test the result.
    auto delegate = VessioAppDelegate::getDelegate();
    return delegate ? std::dynamic_pointer_cast<TuftinCharacterStatus>(delegate->characterStatus()) : nullptr;
}

int MirrowViewController::currentMode() const {
    auto status = getTuftinCharacterStatus();
    // Without a status the kitten counts as dry, the mode loadCharacterAnimations also starts
    // with.
    return status ? status->tuftinMode() : kModeDry;
}

bool MirrowViewController::allPuzzlesUnlocked() const {
    auto status = getTuftinCharacterStatus();
    return status && status->puzzleManager() && status->puzzleManager()->areAllPuzzlesUnlocked();
}

bool MirrowViewController::isCurrentRunning(const std::shared_ptr<SoundAnimation>& animation) const {
    // The null test on the argument matters when nothing plays: a null argument would equal the
    // null current clip, and the pause test would then dereference it.
    auto current = currAnimation();
    return animation && current == animation && !current->animationPaused();
}

// ---- the catalogue

void MirrowViewController::loadCharacterAnimations() {
    // The steps below depend on their order: the sets are built first, the current-mode slots are
    // taken from them, the brushing clips and the recording follow, and the delegate is set last.
    // A clip created after that loop would have to set its own delegate.
    if (isTuftinReady4Bed()) {
        // Every care task was done in an earlier run: the puzzle gets its new parts now.
        if (auto status = getTuftinCharacterStatus()) {
            if (status->puzzleManager())
                status->puzzleManager()->revealPuzzlePartsRandomly();
            status->resetGameIndicators();
        }
        unlockPuzzleBeep();
        TuftinResourceManager::sharedInstance()->startDownloading();
    }
    // Loading again must not register a second observer, or one purchase would call
    // upgradeUserInterface twice. The closure holds the scene weakly, so a notification that comes
    // after the scene is gone finds nothing to call.
    if (!didObserveUpgrade_) {
        didObserveUpgrade_ = true;
        std::weak_ptr<MirrowViewController> weak = kitten();
        platform::NotificationCenter::defaultCenter().addObserver(
            std::weak_ptr<VessioViewController>(self()), kUpgradePurchasedChangeUINotification, nullptr,
            [weak](const platform::Notification&) {
                if (auto scene = weak.lock())
                    scene->upgradeUserInterface();
            });
    }
    randomAnimationDelayAddedTime_ = 10;
    randomAnimationDelayVariableTime_ = 10;

    buildCatalogue();
    // Forced, because the status may already say dry and an unforced call would then return before
    // filling the current-mode slots. The scene thus starts dry after a load, whatever mode was
    // saved.
    changeTuftinMode(kModeDry, true);
    buildToothbrushAnimations();
    recAnimation_ = RecordingAnimation::initWithRecording(AnimRecording::sharedRecording());

    auto scene = self();
    std::vector<std::shared_ptr<SoundAnimation>> all = {animLeftFoot_,
                                                        animRightFoot_,
                                                        animLOL_,
                                                        animPokeBody_,
                                                        animSwipeD_,
                                                        animFaceStretchLeftD_,
                                                        animFaceStretchRightD_,
                                                        animToothbrush_,
                                                        animToothbrushAutoMode_,
                                                        animToothbrushFinish_,
                                                        animAutoToothbrushFinish_,
                                                        recAnimation_};
    // Eight clips for each of the three modes add 24 entries to the 12 above. The casts bring the
    // subclasses to one pointer type, which the braced list needs to deduce its element type.
    for (std::size_t mode = 0; mode < 3; ++mode) {
        for (const auto& animation :
             {std::static_pointer_cast<SoundAnimation>(animTalk_[mode]), animListen_[mode],
              animBlinkSet_[mode], animHeadFallSet_[mode], animMoveTipsSet_[mode], animPokeHeadSet_[mode],
              std::static_pointer_cast<SoundAnimation>(animShowerSet_[mode]),
              std::static_pointer_cast<SoundAnimation>(animHairdryerSet_[mode])})
            all.push_back(animation);
    }
    for (const auto& animation : all) {
        if (animation)
            animation->setDelegate(scene);
    }
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    toothbrushMiddleRadius_ = tablet ? 70.0f : 25.0f;
}

void MirrowViewController::buildCatalogue() {
    animLeftFoot_ = SoundAnimation::initWithFolder("tuftinPokeRtLeg", sounds({"haha1_sync", "haha6_sync"}));
    animRightFoot_ = SoundAnimation::initWithFolder(
        "tuftinPokeLfLeg", sounds({"hihi3_sync", "hihi7_sync", "hihi10_sync", "hihi13_sync"}));
    animLOL_ = SoundAnimation::initWithFolder("tuftinPokeLaughs", sounds({"lol"}));
    animPokeBody_ = SoundAnimation::initWithFolder("tuftinPokeHead", sounds({"poke6_sync"}));
    animPokeBody_->setSoundFrameStart(1);
    animPokeBody_->setDelegate(self());
    for (int mode : {kModeDry, kModeWet, kModeFluffy})
        buildModeSet(mode);
}

void MirrowViewController::buildModeSet(int mode) {
    // The talk clip comes first in this method because both care loops are given it by reference;
    // before it is assigned, the pointer would be null on a first load.
    const std::size_t i = slot(mode);
    const ModeFolders& folders = kModeFolders[i];
    animTalk_[i] = TalkAnimation::initWithImagesType(0, folders.talk);
    animListen_[i] = SoundAnimation::initWithFolder(folders.listen, std::nullopt);
    animListen_[i]->setRepeatCount(0);
    animListen_[i]->setCanListen(true);
    animListen_[i]->setDoNotRecord(true);
    animBlinkSet_[i] = SoundAnimation::initWithFolder(folders.blink, std::nullopt);
    animHeadFallSet_[i] = SoundAnimation::initWithFolder(folders.headFall, std::nullopt);
    animMoveTipsSet_[i] = SoundAnimation::initWithFolder(folders.moveTips, std::nullopt);
    animPokeHeadSet_[i] = SoundAnimation::initWithFolder(folders.poke, sounds({"poke9_sync", "poke16_sync"}));
    animShowerSet_[i] = makeCareLoop(folders.shower, kShowerLoop, *animTalk_[i]);
    animHairdryerSet_[i] = makeCareLoop(folders.dryer, kDryerLoop, *animTalk_[i]);
    // The swipe and face stretch clips are made once, in the dry pass. Without this return the wet
    // and fluffy passes would build them twice more.
    if (mode != kModeDry)
        return;
    animSwipeD_ =
        PettingAnimation::initWithFolder("tuftinSwipeD", std::nullopt, sounds({"swipe_loop"}), std::nullopt);
    // Frames 2 to 28 are given twice, as the repeat range and as the loop range, and the repeated
    // sound starts at frame 2 with them. The ended sound is set to 30, past the last looped frame,
    // so these numbers have to move together.
    animSwipeD_->setRepeatStartFrame(2);
    animSwipeD_->setRepeatEndFrame(28);
    animSwipeD_->setSoundFrameStart(0);
    animSwipeD_->setRepeateSoundFrameStart(2);
    animSwipeD_->setEndedSoundFrameStart(30);
    animSwipeD_->setLoopStartFrame(2);
    animSwipeD_->setLoopEndFrame(28);
    animFaceStretchLeftD_ = SoundAnimation::initWithFolder<FaceStretchAnimation>(
        "tuftinFaceStretchLeftD", sounds({"stretch_2", "slap2"}));
    animFaceStretchRightD_ = SoundAnimation::initWithFolder<FaceStretchAnimation>(
        "tuftinFaceStretchRightD", sounds({"stretch_2", "slap2"}));
}

void MirrowViewController::buildToothbrushAnimations() {
    animToothbrush_ =
        ToothbrushAnimation::animationWithFolder("tuftinToothbrushD", sounds({"toothbrush_loop3"}));
    animToothbrushAutoMode_ =
        ToothbrushAnimation::animationWithFolder("tuftinToothbrushCloseUpD", sounds({"tb_timer_loop"}));
    // Cut from the folder of the manual brushing clip, so new art in that folder changes this
    // finish as well.
    animToothbrushFinish_ = SoundAnimation::initWithFolder("tuftinToothbrushD", 20, 33, sounds({"spit3"}));
    animToothbrushFinish_->setSoundFrameStart(5);
    animAutoToothbrushFinish_ =
        SoundAnimation::initWithFolder("tuftinToothbrushCloseUpFinishD", sounds({"spit_shine"}));
    animAutoToothbrushFinish_->setSoundFrameStart(5);
    // Loaded without sound, just to lend frames: 35 - 20 = 15 of them go in front of the finish,
    // which joins it to the timed brushing's close-up.
    auto closeUp = SoundAnimation::initWithFolder("tuftinToothbrushCloseUpD", std::nullopt);
    // Close-up frames 20 to 34, both shown (the extension's end is exclusive).
    animAutoToothbrushFinish_->extendAnimationAtBeginningWithAnimation(*closeUp, 20, 35);
    // The shine holds for 4 s.
    if (!animAutoToothbrushFinish_->images().empty())
        animAutoToothbrushFinish_->extendAnimationAtEndWithFrame(animAutoToothbrushFinish_->images().back(),
                                                                 40);
    animAutoToothbrushFinish_->setDelegate(self());
}

// ---- fur modes

void MirrowViewController::changeTuftinMode(int mode, bool forcefully) {
    // An unforced call for the mode already in the status does nothing. With no status there is
    // nothing to compare, so the switch goes ahead.
    auto status = getTuftinCharacterStatus();
    if (!forcefully && status && mode == status->tuftinMode())
        return;
    // The outgoing mode's loops are told to stop while the slots still point at them. Once the
    // slots change, a lifted finger would reach the new mode's clips and the old loop could run
    // on.
    if (animShower_)
        animShower_->setStopLooping(true);
    if (animHairdryer_)
        animHairdryer_->setStopLooping(true);
    if (status) {
        status->setTuftinMode(mode);
        status->saveNewStatusWithDelay();
    }
    animations_.clear();
    // A value outside the three modes leaves the slots on the previous clips, and the idle list is
    // then rebuilt from those.
    if (mode == kModeDry || mode == kModeWet || mode == kModeFluffy) {
        const std::size_t i = slot(mode);
        setListeningAnim(animListen_[i]);
        setTalkAnimation(animTalk_[i]);
        animBlink_ = animBlinkSet_[i];
        animHeadFall_ = animHeadFallSet_[i];
        animPokeHead_ = animPokeHeadSet_[i];
        animShower_ = animShowerSet_[i];
        animMoveTips_ = animMoveTipsSet_[i];
        animHairdryer_ = animHairdryerSet_[i];
    }
    animSwipe_ = animSwipeD_;
    // Rebuilt from the slots just set, so a random pick cannot bring back the previous mode's fur.
    // Empty slots are left out, so no entry is null.
    for (const auto& idle : {animBlink_, animHeadFall_, animMoveTips_}) {
        if (idle)
            animations_.push_back(idle);
    }
    resetAnimationStartImage();
    // Without an audio controller there is no recorder to redirect. Wet takes sound mode 1; dry
    // and fluffy share 0.
    if (audioController_) {
        swapVoiceProcessorTalkAnimation();
        setSoundMode(mode == kModeWet ? 1 : 0);
    }
}

void MirrowViewController::swapVoiceProcessorTalkAnimation() {
    // Needs audioController_ to exist, which changeTuftinMode checks before the call. The
    // processor gets the talk clip through a weak pointer, so it does not become an owner.
    auto recorder = audioController_->recorder();
    if (recorder && recorder->processor())
        recorder->processor()->setTalkAnimation(std::weak_ptr<TalkChunkSink>(talkAnimation_));
}

// ---- idle loop

float MirrowViewController::getIdleAnimationDelay() {
    // Gives 2, 3 or 4, as uniform(3) yields 0, 1 or 2.
    return static_cast<float>(2 + platform::Random::shared().uniform(3));
}

bool MirrowViewController::shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>& animation) {
    // A blink leaves the idle timer running. If it restarted the timer, the blinks that fill the
    // gaps could keep putting off a head fall or a tip move.
    return animation != animBlink_;
}

bool MirrowViewController::shouldListenDuringAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    return animation != animAutoToothbrushFinish_ && animation != animToothbrushAutoMode_ &&
           animation != animToothbrush_ && animation != animToothbrushFinish_;
}

void MirrowViewController::playCharacterRandomAnimation(bool idleTimeElapsed) {
    showFloaterAd("qz_ad_pos_idle_anims");
    // With a clip current, brushing mode blocks the change, an elapsed idle time picks from the
    // list, and otherwise the kitten blinks. With nothing current it blinks even in brushing mode.
    // The blink is in the list itself, so with three idle clips it is one pick in three.
    if (currAnimation()) {
        if (isInToothbrushMode_)
            return;
        if (idleTimeElapsed) {
            if (!animations_.empty())
                playAnimation(animations_[platform::Random::shared().uniform(animations_.size())]);
            return;
        }
    }
    playAnimation(animBlink_);
}

platform::ContentMode MirrowViewController::getBackgroundViewContentMode() const {
    return platform::ContentMode::scaleAspectFill;
}

// ---- life cycle

void MirrowViewController::pauseForMainSceneExit() {
    // The care activities are cancelled before the animations pause, so no care timer goes on
    // counting behind the next screen.
    dontPlayBeep_ = false;
    cancelToothbrushModeWithAnim(false);
    cancelAutoToothbrushStuff();
    cancelDryerStuff();
    cancelShowerStuff();
    stopRecAndPauseAnimations();
    showAds(false);
}

void MirrowViewController::resumeMainScene() {
    if (dummyView_)
        dummyView_->removeFromSuperview();
    resumeAnimations();
    cancelDryerStuff();
    cancelShowerStuff();
    cancelToothbrushStuff();
    cancelAutoToothbrushStuff();
    toggleAllControls(true);
    showAds(true);
}

void MirrowViewController::pauseAnimations(bool releaseSession) {
    // autoToothBrush is a toggle: without this test it would start a timed brushing just as the
    // scene pauses.
    if (autoToothBrushModeEnabled_)
        autoToothBrush();
    if (isInToothbrushMode_)
        cancelToothbrushStuff();
    VessioViewController::pauseAnimations(releaseSession);
}

void MirrowViewController::processNotificationBecameActive(const platform::Notification& notification) {
    VessioViewController::processNotificationBecameActive(notification);
    showGalleryIfTuftinReady();
}

void MirrowViewController::processNotificationResignActive(const platform::Notification& notification) {
    VessioViewController::processNotificationResignActive(notification);
    // A held button may not get its touch-up once the app loses focus, so the care activities are
    // ended here.
    cancelDryerStuff();
    cancelShowerStuff();
    cancelToothbrushStuff();
    cancelAutoToothbrushStuff();
}

void MirrowViewController::viewDidAppear(bool animated) {
    VessioViewController::viewDidAppear(animated);
    if (auto status = getTuftinCharacterStatus())
        status->checkForPendingRewardsToShowInViewController(self());
}

void MirrowViewController::stopAnimationRecording(bool userEnded, bool releaseSession) {
    VessioViewController::stopAnimationRecording(userEnded, releaseSession);
    // A stop the user did not make ends with the base's work. For the user's own stop the scene is
    // paused first, then sharing opens.
    if (userEnded) {
        pauseForMainSceneExit();
        openSharing();
    }
}

void MirrowViewController::showAbout() {
    VessioViewController::showAbout();
    // A touch still held now may end on the new screen, unseen by this scene, so its action is
    // dropped. showMedia and showGrid do the same.
    cancelTouchActions();
}

void MirrowViewController::showMedia() {
    VessioViewController::showMedia();
    cancelTouchActions();
}

void MirrowViewController::showGrid() {
    VessioViewController::showGrid();
    cancelTouchActions();
}

void MirrowViewController::handleRichMediaAdOnResumeAnimations() {
    // A full premium ad hid the buttons and the banner when it opened; they come back with it gone.
    if (isRichMediaAdDisplayed()) {
        setIsRichMediaAdDisplayed(false);
        toggleAllControls(true);
        setAdParentViewVisible(true);
    }
    VessioViewController::handleRichMediaAdOnResumeAnimations();
}

void MirrowViewController::showAboutChildModeBubble() {
    VessioViewController::showAboutChildModeBubble();
    cancelTouchActions();
    // If the manual brush loop is still current after that, a blink takes its place, or the kitten
    // would go on brushing behind the bubble.
    if (currAnimation() == std::static_pointer_cast<SoundAnimation>(animToothbrush_))
        playAnimation(animBlink_);
}

void MirrowViewController::vorlixAppStart() {
    static constexpr int kInitCodes[] = {1, 15, 16};
    auto delegate = VessioAppDelegate::getDelegate();
    // Such a start stays silent. With no delegate the test fails and the sound plays.
    if (delegate && delegate->isSingleSignOnStart())
        return;
    playVorlixInitSoundWithAVPlayer(kInitCodes[platform::Random::shared().uniform(3)]);
}

bool MirrowViewController::touchDefaultAd() {
    autoToothBrush();
    return true;
}
