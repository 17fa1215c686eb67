/*
 * Runs a character scene: one current animation, its root sound, the touches on it, and random
 * animations while it is idle. The idle loop asks the subclass for an animation; when that
 * animation reports its end, a delayed call enters the loop again. Pausing cuts this circle by
 * cancelling the delayed call and forgetting the current animation, and resuming enters it anew.
 * Subclasses supply the character through hooks, most of which throw unless overridden. Nothing is
 * played through playAnimation until initViews has created the audio controller.
 */
#include "scene/animation/SimpleAnimationViewController.h"

#include "scene/audio/AQPlayer.h"
#include "scene/audio/AQPlayerFile.h"
#include "scene/audio/AQSoundPlayer.h"
#include "scene/audio/CAXException.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/gestures/TouchS.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/core/Random.h"
#include "platform/core/ValueObject.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/input/Touch.h"

namespace {

// Names the delayed loop call, so that scheduling can replace a pending one without touching other
// delayed calls.
constexpr const char* kAppLoopKey = "appLoop";

// Being noreturn lets the hooks with a return type call this and return nothing.
[[noreturn]] void mustOverride(const char* hook) {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                   platform::format("You must override %@ in a subclass", platform::Value(hook)));
}

void letIdleTimerRun() {
    platform::Application::shared().setIdleTimerDisabled(false);
}

} // namespace

SimpleAnimationViewController::SimpleAnimationViewController() = default;

SimpleAnimationViewController::~SimpleAnimationViewController() {
    // The observers hold only weak pointers, so they never keep the controller from reaching this
    // point.
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
}

// ---- character hooks

void SimpleAnimationViewController::pauseCharacterAnimations() {
    mustOverride("pauseCharacterAnimations");
}

void SimpleAnimationViewController::resumeCharacterAnimations() {
    mustOverride("resumeCharacterAnimations");
}

void SimpleAnimationViewController::playCharacterRandomAnimation(bool) {
    mustOverride("playCharacterRandomAnimation:");
}

std::shared_ptr<SoundAnimation> SimpleAnimationViewController::playCharacterAnimation(const std::shared_ptr<SoundAnimation>&) {
    mustOverride("playCharacterAnimation:");
}

bool SimpleAnimationViewController::characterAnimationDidFinish(const std::shared_ptr<SoundAnimation>&) {
    mustOverride("characterAnimationDidFinish:");
}

void SimpleAnimationViewController::loadCharacterAnimations() {
    mustOverride("loadCharacterAnimations");
}

bool SimpleAnimationViewController::canPlayCharacterAnimation(const std::shared_ptr<SoundAnimation>&) {
    mustOverride("canPlayCharacterAnimation:");
}

bool SimpleAnimationViewController::shouldResetIdleAnimationTimer(const std::shared_ptr<SoundAnimation>&) {
    mustOverride("shouldResetIdleAnimationTimer:");
}

void SimpleAnimationViewController::setStartImage() {
    mustOverride("setStartImage");
}

void SimpleAnimationViewController::initCharacterViews() {
    mustOverride("initCharacterViews");
}

void SimpleAnimationViewController::processCharacterTouchWithPoint(platform::Point) {
    mustOverride("processCharacterTouchWithPoint:");
}

void SimpleAnimationViewController::touchesInCharacterMoved(const std::shared_ptr<platform::Touch>&,
                                                            const std::shared_ptr<TouchS>&, platform::Point) {
    mustOverride("touchesInCharacterMoved:touchTs:point:");
}

void SimpleAnimationViewController::touchesInCharacterEndedAfterMoved(const std::shared_ptr<platform::Touch>&,
                                                                      const std::shared_ptr<TouchS>&, platform::Point) {
    mustOverride("touchesInCharacterEndedAfterMoved:touchTs:point:");
}

bool SimpleAnimationViewController::shouldStopPlayingAudioAfterAnimation(const std::shared_ptr<SoundAnimation>&) {
    // Unlike the other hooks this one has a default: returning false lets the root sound play on
    // past the end of its animation.
    return true;
}

// ---- sounds

void SimpleAnimationViewController::addToPlayer(const std::shared_ptr<AQPlayerFile>& file) {
    // Both callers have checked the audio controller and its player, which are used here without a
    // test.
    file->setDivAmplitudeFactor(1);
    try {
        audioController_->player()->AddSoundFile(file);
    } catch (const CAXException& error) {
        // A file the player rejects is only reported; the animation goes on without its sound.
        error.Print();
    }
}

void SimpleAnimationViewController::playAdditionalSound(const std::shared_ptr<AQPlayerFile>& file) {
    // The file is not kept as the root sound, so stopPlayingAudio leaves it playing and the idle
    // loop does not wait for it.
    if (file && audioController_ && audioController_->player())
        addToPlayer(file);
}

void SimpleAnimationViewController::stopPlayingAdditionalSound(const std::shared_ptr<AQPlayerFile>& file) {
    if (file && audioController_ && audioController_->player())
        audioController_->player()->RemoveSoundFile(file);
}

bool SimpleAnimationViewController::animationPlayAQPlayerFile(const std::shared_ptr<AQPlayerFile>& file) {
    // True is returned even when nothing can be played, so the result does not tell whether a
    // sound started.
    if (!audioController_ || !audioController_->player() || !file)
        return true;
    // Must come before the assignment: it removes and clears rootSoundFile_, and would otherwise
    // throw away the new file.
    stopPlayingAudio();
    rootSoundFile_ = file;
    rootSoundFile_->setIsRootSound(true);
    addToPlayer(rootSoundFile_);
    return true;
}

bool SimpleAnimationViewController::animationPlaySound(const std::string& path) {
    if (!audioController_)
        return true;
    return animationPlayAQPlayerFile(AQPlayerFile::create(path));
}

void SimpleAnimationViewController::stopPlayingAudio() {
    if (!audioController_)
        return;
    auto player = audioController_->player();
    // The root sound goes first, so that the count below covers only the sounds that remain.
    if (rootSoundFile_) {
        if (player)
            player->RemoveSoundFile(rootSoundFile_);
        rootSoundFile_.reset();
    }
    // Additional sounds keep the queue running.
    if (!player || player->fileSourceCount() == 0)
        audioController_->stopPlayQueue();
}

// ---- views and life cycle

void SimpleAnimationViewController::viewDealloc() {
    letIdleTimerRun();
    // Makes the next viewDidLoad rebuild the views. The audio controller and the loaded animations
    // are kept for that.
    didViewUnload_ = true;
    if (backgroundImage_) {
        backgroundImage_->removeFromSuperview();
        backgroundImage_.reset();
    }
    touchesArray_.clear();
    if (myAnimatedView_) {
        myAnimatedView_->removeFromSuperview();
        myAnimatedView_.reset();
    }
}

void SimpleAnimationViewController::viewDidUnload() {
    viewDealloc();
}

void SimpleAnimationViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    randomAnimationDelay_ = kRandomAnimationDelay;
    randomAnimationDelayAddedTime_ = kRandomAnimationDelayAddedTime;
    randomAnimationDelayVariableTime_ = kRandomAnimationDelayVariableTime;
    touchesArray_.reserve(10);
    loadAnimations();
    // Only a reload builds the views here; on the first load initViews is left to another caller.
    if (didViewUnload_)
        initViews();
}

void SimpleAnimationViewController::initViews() {
    // An existing animated view means the work is done, so repeated calls change nothing.
    if (myAnimatedView_)
        return;
    auto keepAlive = shared_from_this();
    initCharacterViews();
    if (!didViewUnload_)
        animationsPaused_ = true;
    auto root = view();
    root->setBackgroundColor(platform::Color::rgba(0, 0.3, 0, 1));

    const auto size = platform::Screen::mainScreen().bounds().size;
    myAnimatedView_ = platform::ImageView::create(platform::Rect::make(0, 0, size.width, size.height));
    myAnimatedView_->setUserInteractionEnabled(true);
    // The touch handlers act only on touches that belong to this view, so it has to receive them,
    // several at a time.
    myAnimatedView_->setMultipleTouchEnabled(true);
    myAnimatedView_->setContentMode(platform::ContentMode::scaleAspectFit);
    myAnimatedView_->setImage(SoundAnimation::animationStartImage());

    // Empty only on the first build, so a view reload does not register the observers a second
    // time.
    if (!audioController_) {
        observeNotifications();
        // The audio controller does not exist yet, so canPlayAnimation refuses whatever this
        // resume asks for; the resume at the end of the method is the one that can start an
        // animation.
        if (!didViewUnload_)
            resumeAnimations();
        audioController_ = AQSoundPlayer::create();
    }

    root->addSubview(myAnimatedView_);
    root->sendSubviewToBack(myAnimatedView_);
    if (backgroundImage_) {
        root->sendSubviewToBack(backgroundImage_);
        backgroundImage_->removeFromSuperview();
        backgroundImage_.reset();
    }
    didViewUnload_ = false;
    resumeAnimations();
}

void SimpleAnimationViewController::observeNotifications() {
    auto& center = platform::NotificationCenter::defaultCenter();
    // Captured weakly, as the notification center would otherwise keep the controller alive
    // through its own observers.
    auto weak = weakAs<SimpleAnimationViewController>();
    center.addObserver(weak, "playbackQueueStarted", nullptr, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self)
            return;
        auto date = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
        auto when = date ? date->value().date() : std::nullopt;
        // Without a date in the notification, the time of its arrival stands in for the start of
        // playback.
        self->playbackQueueStarted(when ? when->seconds : platform::Clock::shared().now());
    });
    using Handler = void (SimpleAnimationViewController::*)(const platform::Notification&);
    auto observe = [&](const char* name, Handler handler) {
        center.addObserver(weak, name, nullptr, [weak, handler](const platform::Notification& n) {
            if (auto self = weak.lock())
                ((*self).*handler)(n);
        });
    };
    observe(platform::kApplicationDidBecomeActiveNotification,
            &SimpleAnimationViewController::processNotificationBecomeActive);
    observe(platform::kApplicationWillResignActiveNotification,
            &SimpleAnimationViewController::processNotificationResignActive);
    observe(platform::kApplicationWillTerminateNotification,
            &SimpleAnimationViewController::processNotificationWillTerminate);
}

void SimpleAnimationViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    isViewControllerVisible_ = true;
}

void SimpleAnimationViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    isViewControllerVisible_ = false;
    // Stays true only until viewDidDisappear, marking the time of the transition.
    isDisappearing_ = true;
}

void SimpleAnimationViewController::viewDidDisappear(bool animated) {
    QZViewController::viewDidDisappear(animated);
    isDisappearing_ = false;
}

void SimpleAnimationViewController::loadAnimations() {
    // Done once for the controller's life; a reloaded view goes on with the same animations.
    if (!animationsLoaded_) {
        animationsLoaded_ = true;
        animations_.reserve(10);
        loadCharacterAnimations();
        auto self = sharedAs<SimpleAnimationViewController>();
        for (const auto& animation : animations_)
            animation->setDelegate(self);
        // Runs before the shared start image is read for the background below.
        setStartImage();
    }
    if (backgroundImage_)
        backgroundImage_->setImage(SoundAnimation::animationStartImage());
    resetIdleAnimationTimer(false);
}

void SimpleAnimationViewController::pauseAnimations() {
    letIdleTimerRun();
    // Set before the hook runs, so an idle loop entered from there returns at once.
    animationsPaused_ = true;
    stopPlayingAudio();
    // The controller lives to the end of the current event, whatever the hooks below release.
    auto keepAlive = shared_from_this();
    platform::RunLoop::main().post([keepAlive] {});
    // The pending loop call holds a reference to the controller, perhaps the last one, which is
    // why keepAlive is taken first.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    touchesArray_.clear();
    if (auto current = currAnimation_.lock())
        current->setAnimationPaused(true);
    // With no current animation, a late end message is ignored by animationDidFinish and cannot
    // restart the loop.
    currAnimation_.reset();
    pauseCharacterAnimations();
}

void SimpleAnimationViewController::resumeAnimations() {
    if (didAppResignActive_) {
        // While the app is inactive a resume is only remembered: clearing this flag makes
        // processNotificationBecomeActive resume later.
        animationsPausedBeforeSleep_ = false;
        return;
    }
    letIdleTimerRun();
    // Must precede appLoop, which returns at once while the scene is paused.
    animationsPaused_ = false;
    appLoop();
    resumeCharacterAnimations();
}

void SimpleAnimationViewController::processNotificationWillTerminate(const platform::Notification&) {
    pauseAnimations();
}

void SimpleAnimationViewController::processNotificationBecomeActive(const platform::Notification&) {
    // Cleared first, or resumeAnimations would take the app as still inactive and start nothing.
    didAppResignActive_ = false;
    if (!animationsPausedBeforeSleep_)
        resumeAnimations();
}

void SimpleAnimationViewController::processNotificationResignActive(const platform::Notification&) {
    // Saved before pauseAnimations sets animationsPaused_, so that a scene paused by its owner
    // stays paused when the app returns.
    animationsPausedBeforeSleep_ = animationsPaused_;
    didAppResignActive_ = true;
    pauseAnimations();
}

// ---- playing and the idle loop

void SimpleAnimationViewController::playRandomAnimation() {
    // Passing true only asks whether the idle interval has run out, without starting a new one;
    // the hook receives the answer.
    playCharacterRandomAnimation(resetIdleAnimationTimer(true));
}

bool SimpleAnimationViewController::canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    return audioController_ && canPlayCharacterAnimation(animation);
}

void SimpleAnimationViewController::playAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    if (!canPlayAnimation(animation))
        return;
    // The hook has the last word: it may return another animation to play, or none to refuse.
    auto next = playCharacterAnimation(animation);
    if (!next)
        return;
    // Comes before the new animation starts, since play may begin a new root sound that this would
    // remove.
    stopPlayingAudio();
    if (auto current = currAnimation_.lock())
        current->setAnimationPaused(true);
    // Held weakly: someone else must own the animation, and its release simply leaves nothing
    // current.
    currAnimation_ = next;
    if (shouldResetIdleAnimationTimer(next))
        resetIdleAnimationTimer(false);
    // The hook may return an animation that was not in the list when loadAnimations set the
    // delegates.
    next->setDelegate(sharedAs<SimpleAnimationViewController>());
    next->play(myAnimatedView_);
}

bool SimpleAnimationViewController::resetIdleAnimationTimer(bool keep) {
    const double now = platform::Clock::shared().now();
    // Measured against the old interval, before a new one is drawn below.
    const bool elapsed = now - idleAnimTime_ > static_cast<double>(idleNextInterval_);
    if (!keep) {
        idleAnimTime_ = now;
        // At least 1, as the remainder by 0 is undefined. With an added time of 5 and a variable
        // time of 10, the next interval is 5 to 14 seconds.
        const auto variable = static_cast<std::uint32_t>(std::max(randomAnimationDelayVariableTime_, 1));
        idleNextInterval_ =
            randomAnimationDelayAddedTime_ + static_cast<int>(platform::Random::shared().next32() % variable);
    }
    return elapsed;
}

void SimpleAnimationViewController::scheduleAppLoop() {
    auto& loop = platform::RunLoop::main();
    // Keeps at most one loop call pending, and the newest request restarts the delay.
    loop.cancelPreviousPerformRequests(this, kAppLoopKey);
    auto self = shared_from_this(); // the delayed call keeps the controller alive
    loop.performAfterDelay(
        self, randomAnimationDelay_,
        [this] { appLoop(); }, kAppLoopKey);
}

bool SimpleAnimationViewController::appLoopIsRootAudioFileRunning() const {
    return rootSoundFile_ && !rootSoundFile_->isDone();
}

void SimpleAnimationViewController::appLoop() {
    // A paused scene, or a root sound still playing, stops the loop until the next animation end
    // or resume.
    if (animationsPaused_ || appLoopIsRootAudioFileRunning())
        return;
    // A running animation leaves the loop idle without rescheduling; its end message brings the
    // loop back.
    auto current = currAnimation_.lock();
    if (!current || current->animationPaused())
        playRandomAnimation();
}

bool SimpleAnimationViewController::animationDidFinish(const std::shared_ptr<SoundAnimation>& animation) {
    auto current = currAnimation_.lock();
    // Nothing current (a pause dropped it), or a message from an older animation.
    if (!current || !current->animationPaused())
        return true;
    // The hooks called below may release the last outside reference to the controller.
    auto keepAlive = shared_from_this();
    // False from the hook skips the sound stop and the start image; the loop is still scheduled.
    if (!characterAnimationDidFinish(animation)) {
        scheduleAppLoop();
        return true;
    }
    if (shouldStopPlayingAudioAfterAnimation(animation))
        stopPlayingAudio();
    scheduleAppLoop();
    if (myAnimatedView_)
        myAnimatedView_->setImage(SoundAnimation::animationStartImage());
    return true;
}

void SimpleAnimationViewController::playbackQueueStarted(double referenceDateSeconds) {
    auto weak = weakAs<SimpleAnimationViewController>();
    // Posted so that the sync runs on the main loop; the weak pointer lets the controller go in
    // the meantime.
    platform::RunLoop::main().post([weak, referenceDateSeconds] {
        auto self = weak.lock();
        if (!self)
            return;
        // Looked up when the posted call runs, so an animation replaced since the notification is
        // not synced.
        auto current = self->currAnimation_.lock();
        if (current && current->waitingForSoundSync())
            current->doSoundSyncWithTimeInterval(referenceDateSeconds);
    });
}

// ---- touches

void SimpleAnimationViewController::playAnimtionWithTouchS(const std::shared_ptr<SoundAnimation>& animation,
                                                           const std::shared_ptr<TouchS>& touchS,
                                                           platform::Point currentPos) {
    // The touch record decides whether this position earns another animation, so a moving finger
    // need not start one at each event.
    if (touchS->takeAnimationStep(currentPos))
        playAnimation(animation);
}

void SimpleAnimationViewController::processTouchWithPoint(platform::Point point) {
    processCharacterTouchWithPoint(point);
}

void SimpleAnimationViewController::processTouch(const std::shared_ptr<platform::Touch>& touch) {
    processTouchWithPoint(touch->locationInView(view().get()));
}

void SimpleAnimationViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    // One time is shared by all touches of the event.
    const double now = platform::Clock::shared().now();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        auto record = TouchS::create();
        record->setStartTime(now);
        record->setStartPoint(touch->locationInView(root));
        record->setLastPoint(record->startPoint());
        record->setOrigTouch(touch);
        // Touches outside the animated view are recorded too; the later handlers filter by view.
        touchesArray_.push_back(record);
    }
}

void SimpleAnimationViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    auto keepAlive = shared_from_this();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        if (!myAnimatedView_ || touch->view() != myAnimatedView_)
            continue;
        auto record = getTouchByUITouch(touch);
        if (!record)
            continue;
        const auto elapsed = static_cast<float>(platform::Clock::shared().now() - record->startTime());
        const platform::Point location = touch->locationInView(root);
        const auto distance = static_cast<int>(pointDistanceSquared(location, record->startPoint()));
        // Both limits must be passed, counted from where and when the touch began. Until then
        // didMove stays false and lifting the finger counts as a tap.
        if (elapsed < kMinMoveTime || distance <= kMinMoveDistanceSquared)
            continue;
        // Stays set for this record even if the finger returns to its starting point.
        record->setDidMove(true);
        touchesInCharacterMoved(touch, record, location);
    }
    // Flagged records are removed after the loop, not while the touches are being handled.
    doTouchesCleanup();
}

void SimpleAnimationViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    auto keepAlive = shared_from_this();
    const platform::View* root = view().get();
    for (const auto& touch : touches) {
        // A shared pointer, so the record outlives a pause in the hooks below, which empties
        // touchesArray_.
        auto record = getTouchByUITouch(touch);
        if (!record)
            continue;
        if (myAnimatedView_ && touch->view() == myAnimatedView_) {
            if (!record->didMove())
                processTouch(touch);
            else
                touchesInCharacterEndedAfterMoved(touch, record, touch->locationInView(root));
        }
        // Set for touches on other views as well, or their records would stay in the array.
        record->setRemoveFlag(true);
    }
    doTouchesCleanup();
}

void SimpleAnimationViewController::touchesCancelled(const platform::TouchSet& touches, const platform::Event&) {
    // A cancelled touch is dropped without calling a hook: it is neither a tap nor the end of a
    // move.
    for (const auto& touch : touches)
        if (auto record = getTouchByUITouch(touch))
            record->setRemoveFlag(true);
    doTouchesCleanup();
}

std::shared_ptr<TouchS> SimpleAnimationViewController::getTouchByUITouch(const std::shared_ptr<platform::Touch>& touch) const {
    // Callers must expect no record, for example when pauseAnimations emptied the array while a
    // finger was still down.
    return TouchS::recordFor(touchesArray_, touch);
}

float SimpleAnimationViewController::pointDistanceSquared(platform::Point a, platform::Point b) {
    return TouchS::distanceSquared(a, b);
}

void SimpleAnimationViewController::doTouchesCleanup() {
    TouchS::removeFlagged(touchesArray_);
}
