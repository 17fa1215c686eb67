/*
 * Runs a timed screen where downward drags unroll paper in an OpenGL view while an animated kitten
 * reacts. Touch records become a velocity for glView_; the first usable drag starts a poll,
 * updateCounter, which reads the roll's state back, picks the kitten's animation and settles the
 * round once. The result follows through a delayed call that shows the score or the sad ending and
 * schedules the closing. restart puts all of this back for a new round and needs the views laid
 * out first. Delayed calls are cancelled by key or all at once.
 */
#include "minigames/TuftinToiletViewController.h"

#include "marketing/analytics/QZAnalitics.h"
#include "minigames/MinigameStatus.h"
#include "minigames/QZPuzzleManager.h"
#include "minigames/ScreenActivity.h"
#include "minigames/toilet/MusicBox.h"
#include "minigames/toilet/OpenGLView.h"
#include "minigames/toilet/QZToiletCounter.h"
#include "minigames/toilet/QZTuftinScores.h"
#include "minigames/toilet/RepeatedAnimationWithIntro.h"
#include "minigames/toilet/RollGameState.h"
#include "scene/animation/CoordinatedAnimation.h"
#include "scene/animation/SoundAnimation.h"
#include "scene/animation/SubAnimFrameCoords.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/VessioAppDelegate.h"

#include "platform/audio/SoundEffects.h"
#include "platform/core/Format.h"
#include "platform/core/Value.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/input/Touch.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

namespace {

// Seconds for one pass over the four arrow images, so 0.1 s an image.
constexpr double kRestartCycleDuration = 0.4;
constexpr int kFollowRepeatStartFrame = 4;

// Without an application delegate this answers false, which files the analytics under "regular".
bool childMode() {
    auto app = VessioAppDelegate::getDelegate();
    return app && app->isChildModeActive();
}

double now() { return platform::Clock::shared().now(); }

} // namespace

std::shared_ptr<TuftinToiletViewController>
TuftinToiletViewController::initWithDelegate(std::weak_ptr<TuftinToiletViewControllerDelegate> delegate) {
    // A factory rather than a constructor, because observeApplication and buildAnimations call
    // self(), which needs an owning shared_ptr to exist already.
    auto screen = std::make_shared<TuftinToiletViewController>();
    screen->delegate_ = std::move(delegate);
    screen->tablet_ = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    screen->tallScreen_ = platform::DeviceProfile::current().screenSize().height == 568;
    screen->touchesArray_.reserve(11);
    screen->observeApplication();
    SoundAnimation::clearStaticContent();
    screen->musicBox_ = MusicBox::create();
    screen->buildAnimations();
    screen->cheeringSound_ = SoundAnimation::getSoundPath("wheel_good");
    platform::SoundEffects::shared()->preload(screen->cheeringSound_);
    return screen;
}

TuftinToiletViewController::~TuftinToiletViewController() {
    for (auto token : observers_)
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    // A pending delayed call or a running timer would otherwise stay on the run loop after the
    // screen is gone. The callback posted below captures nothing, so it may run after destruction.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (currAnimation_)
        currAnimation_->setDelegate(nullptr);
    stopTimers();
    if (glView_)
        glView_->stop();
    if (musicBox_)
        musicBox_->stopMusixBox();
    // Once the screen's views are gone too: the pooled canvases of the roll's frames fit no other
    // screen, and the heap they and the kitten's frames grew is handed back.
    platform::RunLoop::main().post([] {
        platform::PixelBuffer::drainPool();
        malloc_trim(0);
    });
}

std::shared_ptr<TuftinToiletViewController> TuftinToiletViewController::self() {
    // Relies on shared_from_this, so it cannot be used in the constructor or the destructor.
    return std::static_pointer_cast<TuftinToiletViewController>(shared_from_this());
}

void TuftinToiletViewController::observeApplication() { observeApplicationActivity(self(), observers_); }

void TuftinToiletViewController::viewDidLoad() {
    QZViewController::viewDidLoad();
    platform::SoundEffects::shared();
    // Must come before restart, which returns at once while glView_ is null.
    layOut();
    restart();
}

// Adds the views from back to front: scene, roll, kitten, handle, restart button, counter, close
// button. The handle is added after the kitten, so it covers both the paper and the kitten where
// they overlap.
void TuftinToiletViewController::layOut() {
    auto root = view();
    const platform::Rect bounds = root->bounds();
    const double width = bounds.size.width, height = bounds.size.height;

    backView_ = platform::ImageView::create(bounds);
    backView_->setImage(imageNamed(tablet_ ? "toiletScene_ipad.jpg" : "toiletScene.jpg"));
    backView_->setContentMode(tallScreen_ ? platform::ContentMode::scaleToFill : platform::ContentMode::scaleAspectFill);
    root->addSubview(backView_);

    // The left edge comes to 4 on a tablet, -18 on a phone and -11 on a tall phone. On a phone 320
    // points wide the roll view is 240 wide.
    const double glX = (tablet_ ? 4 : -18) + (tallScreen_ ? 7 : 0);
    glView_ = OpenGLView::initWithFrame(platform::Rect::make(glX, 0, width - (tablet_ ? 250 : 80), height));
    // Once the kitten's view shrinks to its frames, fingers on the paper land on the roll view or
    // the screen's own view: both take every finger of an event.
    root->setMultipleTouchEnabled(true);
    glView_->setMultipleTouchEnabled(true);
    root->addSubview(glView_);

    myAnimatedView_ = platform::ImageView::create(
        platform::Rect::make(bounds.origin.x + (tablet_ ? 100 : 60), bounds.origin.y, width, height));
    // Gives the kitten a picture before any animation has played. The frame set above is
    // provisional too: updateFrame replaces it with the coordinates of the frames being played.
    if (animFollow_ && animFollow_->imageCount() > 0)
        myAnimatedView_->setImage(SoundAnimation::loadCachedImageWithPath(animFollow_->images().front()));
    myAnimatedView_->setUserInteractionEnabled(true);
    myAnimatedView_->setMultipleTouchEnabled(true);
    root->addSubview(myAnimatedView_);

    auto handle = imageNamed(tablet_ ? "handle_ipad.png" : "handle.png");
    const platform::Size handleSize = handle ? handle->size() : platform::Size{};
    // Stretches the handle's top and height together on a tall phone: 160 becomes about 189.3. The
    // tablet branch ignores it.
    const double f = tallScreen_ ? 1.18333 : 1;
    hanldeView_ = platform::ImageView::create(tablet_ ? platform::Rect::make(70, 344, handleSize.width, handleSize.height)
                                                      : platform::Rect::make(11, 160 * f, handleSize.width,
                                                                             handleSize.height * f));
    hanldeView_->setImage(handle);
    root->addSubview(hanldeView_);

    const double m = tablet_ ? 10 : 2, t = tablet_ ? 10 : 7;
    std::vector<std::shared_ptr<platform::Image>> arrows;
    for (int i = 0; i < 3; ++i)
        arrows.push_back(imageNamed(
            platform::format(tablet_ ? "ButtonRefreshOneArrow%dIpad.png" : "ButtonRefreshOneArrow%d.png", i)));
    const platform::Size arrowSize = arrows[0] ? arrows[0]->size() : platform::Size{};
    btnRestart_ = platform::Button::create(platform::ButtonType::custom,
                                           platform::Rect::make(m + (tablet_ ? 6 : 0), t - 5, arrowSize.width, arrowSize.height));
    btnRestart_->setImage(arrows[0], platform::ControlState::normal);
    if (auto imageView = btnRestart_->imageView()) {
        // Going 0, 1, 2, 1 the arrows swing forth and back, so the cycle joins up without a jump
        // from the last image to the first.
        imageView->setAnimationImages({arrows[0], arrows[1], arrows[2], arrows[1]});
        imageView->setAnimationDuration(kRestartCycleDuration);
        imageView->setAnimationRepeatCount(0);
    }
    // The buttons belong to the screen's own views; a strong capture here would make a cycle and
    // the screen would not be released.
    std::weak_ptr<TuftinToiletViewController> weak = self();
    btnRestart_->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
        if (auto screen = weak.lock())
            screen->restart();
    });
    root->addSubview(btnRestart_);

    counter_ = QZToiletCounter::initWithFrame(platform::Rect::make(0, 0, 0, 0));
    platform::Rect counterFrame = counter_->frame();
    // The counter's own size is read back from its frame and only x is replaced. Truncating keeps
    // x on a whole point: a counter 101 wide on a 320 screen gives 109.5, so 109.
    counterFrame.origin.x = std::trunc((width - counterFrame.size.width) / 2);
    counter_->setFrame(counterFrame);
    root->addSubview(counter_);

    auto closeImage = imageNamed(tablet_ ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{};
    btnClose_ = platform::Button::create(platform::ButtonType::custom,
                                         platform::Rect::make(width - closeSize.width - m, t, closeSize.width, closeSize.height));
    btnClose_->setBackgroundImage(closeImage, platform::ControlState::normal);
    btnClose_->addAction(platform::ControlEvent::touchUpInside, [weak](platform::Control&) {
        if (auto screen = weak.lock())
            screen->close();
    });
    root->addSubview(btnClose_);
    // The close button ends up topmost with the restart button just beneath it.
    // unrolledInTimeRemaining depends on this order when it slips the score popup in below
    // btnClose_.
    root->bringSubviewToFront(btnRestart_);
    root->bringSubviewToFront(btnClose_);
}

void TuftinToiletViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    if (!glView_)
        return;
    glView_->setRenderScene(true);
    glView_->initialBoost();
}

void TuftinToiletViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    SoundAnimation::clearStaticContent();
}

// Schedules a member function under a key. The screen itself is the target, which is what lets
// cancelPreviousPerformRequests find the call later, either by key, as for "pointer", or together
// with the rest.
void TuftinToiletViewController::after(double delay, const char* key, void (TuftinToiletViewController::*action)()) {
    std::weak_ptr<TuftinToiletViewController> weak = self();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), delay,
        [weak, action] {
            if (auto screen = weak.lock())
                ((*screen).*action)();
        },
        key);
}

// Drops the delayed calls under all keys: "pointer", "result" and "close". The poll timers are
// separate and need stopTimers.
void TuftinToiletViewController::cancelDelayedActions() { platform::RunLoop::main().cancelPreviousPerformRequests(this); }

void TuftinToiletViewController::stopTimers() {
    stopTimer(counterRefreshTimer_);
    stopTimer(musicBoxTimer_);
}

void TuftinToiletViewController::stopTimer(std::shared_ptr<platform::Timer>& timer) {
    if (timer)
        timer->invalidate();
    // The null pointer is a signal as well: handleTouches starts the counter poll only when
    // counterRefreshTimer_ is empty.
    timer.reset();
}

// Repeats until stopped. If the screen has gone without stopping it, the next tick finds the weak
// pointer empty and the timer ends itself.
std::shared_ptr<platform::Timer> TuftinToiletViewController::pollTimer(void (TuftinToiletViewController::*action)()) {
    std::weak_ptr<TuftinToiletViewController> weak = self();
    return platform::RunLoop::main().scheduleTimer(kPollInterval, platform::Timer::Repeats::Yes,
                                                   [weak, action](platform::Timer& timer) {
                                                       if (auto screen = weak.lock())
                                                           ((*screen).*action)();
                                                       else
                                                           timer.invalidate();
                                                   });
}

// Starts a new round from any state. It first cancels delayed calls, so neither a late result nor
// the automatic closing of the previous round can hit the new one.
void TuftinToiletViewController::restart() {
    if (!glView_)
        return;
    auto keep = self();
    cancelDelayedActions();
    if (scoreView_) {
        // Detached before removal, so the old popup cannot report its finish into the new round.
        scoreView_->setDelegate({});
        scoreView_->removeFromSuperview();
        scoreView_.reset();
    }
    counter_->setHidden(false);
    platform::SoundEffects::shared()->stopAll();
    // The reset animation is the one canPlayAnimation lets through after an ending, so this is
    // what frees the kitten from the last round's final animation.
    playAnimation(animReset_);
    startRestartCycle(false);
    // Zero means no touch yet in this round: the idle check in updateCounter stays off and
    // playPointerAnimation runs whatever the roll's velocity.
    lastDrag_ = 0;
    hasResult_ = false;
    glView_->restart();
    stopTimer(musicBoxTimer_);
    musicBox_->setPlayMusic(false);
    musicBox_->stopMusixBox();
    playMusicBox();
    musicBoxTimer_ = pollTimer(&TuftinToiletViewController::playMusicBox);
    // Called once by hand to show the starting length and time. hasResult_ and the roll have to be
    // reset before it, or it would judge the previous round's roll again.
    updateCounter();
    // The next playAnimation then finds no current animation to pause, and currentAnimation
    // answers an empty string until it does.
    currAnimation_.reset();
    // The counter poll stays off until the first usable drag, while the music box is polled from
    // the start.
    stopTimer(counterRefreshTimer_);
    if (auto delegate = delegate_.lock())
        delegate->toiletStartAndRestartBeep();
    after(kPointerAfterRestart, "pointer", &TuftinToiletViewController::playPointerAnimation);
}

void TuftinToiletViewController::startRestartCycle(bool animate) {
    auto imageView = btnRestart_ ? btnRestart_->imageView() : nullptr;
    if (!imageView)
        return;
    if (animate)
        imageView->startAnimating();
    else
        imageView->stopAnimating();
}

// ---- touches

void TuftinToiletViewController::touchesBegan(const platform::TouchSet& touches, const platform::Event&) {
    // Too many records means some were left without their end. All are dropped, including those of
    // fingers still down; later moves of such a finger find no record and are skipped until it
    // touches again.
    if (touchesArray_.size() > kMaxTouchRecords)
        touchesArray_.clear();
    // Taken when a finger goes down, not on its moves, so the idle time in updateCounter runs from
    // the last touch down or the last idle hint.
    lastDrag_ = now();
    for (const auto& touch : touches) {
        TouchRecord record;
        record.origTouch = touch;
        // Both times and both points start out equal, so a record has no step and no duration
        // until its first move.
        record.startTime = record.prevMoveTimestamp = touch->timestamp();
        record.startPoint = record.lastPoint = touch->locationInView(view().get());
        touchesArray_.push_back(record);
    }
}

void TuftinToiletViewController::touchesMoved(const platform::TouchSet& touches, const platform::Event&) {
    std::vector<TouchRecord*> moved;
    for (const auto& touch : touches) {
        auto it = std::find_if(touchesArray_.begin(), touchesArray_.end(),
                               [&](const TouchRecord& r) { return r.origTouch == touch && !r.remove; });
        if (it == touchesArray_.end())
            continue;
        it->moved = true;
        // Shifts the record by one move: startPoint and prevMoveTimestamp become the previous
        // sample, lastPoint and startTime the newest. handleTouches thus measures the latest step
        // alone, not the whole drag since the finger went down.
        it->startPoint = it->lastPoint;
        it->lastPoint = touch->locationInView(view().get());
        it->prevMoveTimestamp = it->startTime;
        it->startTime = touch->timestamp();
        // The pointers stay valid because touchesArray_ is neither grown nor shrunk before
        // handleTouches returns.
        moved.push_back(&*it);
    }
    handleTouches(moved, false);
}

void TuftinToiletViewController::touchesEnded(const platform::TouchSet& touches, const platform::Event&) {
    std::vector<TouchRecord*> ended;
    for (auto& record : touchesArray_)
        if (std::find(touches.begin(), touches.end(), record.origTouch) != touches.end()) {
            record.remove = true;
            ended.push_back(&record);
        }
    // Records are erased only after this call, since ended points into the vector. With ended set
    // no speed is given to the roll, but a finger lifted on the kitten can still start the pointer
    // animation.
    handleTouches(ended, true);
    // Walks backwards, so an erase does not shift the records still to be looked at.
    for (std::size_t i = touchesArray_.size(); i-- > 0;)
        if (touchesArray_[i].remove)
            touchesArray_.erase(touchesArray_.begin() + static_cast<std::ptrdiff_t>(i));
}

void TuftinToiletViewController::touchesCancelled(const platform::TouchSet& touches, const platform::Event& event) {
    touchesEnded(touches, event);
}

bool TuftinToiletViewController::isValidPaperTouch(platform::Point point) const {
    // The bound is exclusive here and in isTouchOnTuftin: on a phone x = 195 is paper, 197 may be
    // the kitten, and exactly 196 is neither.
    return point.x < (tablet_ ? 465 : 196);
}

bool TuftinToiletViewController::isTouchOnTuftin(platform::Point point) const {
    // Besides testing the area this has a side effect, hence the const_cast below: a touch on the
    // kitten asks for the pointer animation, unless an ending is current or the pointer is already
    // running. playPointerAnimation still refuses while the roll is moving.
    const bool on = tablet_ ? (point.x > 465 && point.y > 135 && point.y < 932)
                            : (point.x > 196 && point.y > 80 && point.y < 450);
    if (on && !isEndingAnimation(currAnimation_) &&
        (currAnimation_ != animPoint_ || !currAnimation_ || currAnimation_->animationPaused()))
        const_cast<TuftinToiletViewController*>(this)->playPointerAnimation();
    return on;
}

// Turns the moved touches into one roll speed. The touch with the longest downward step wins and
// its own duration is used: with steps of 12 and 30 points the second counts, and over 0.02 s it
// asks for 1500 points per second, capped at kMaxVelocity.
void TuftinToiletViewController::handleTouches(const std::vector<TouchRecord*>& records, bool ended) {
    if (!glView_ || glView_->paperNotUnrolledInTime())
        return;
    const TouchRecord* best = nullptr;
    double bestStep = 0;
    for (const TouchRecord* record : records) {
        // The kitten test comes first so that its side effect happens for such a touch before the
        // touch is passed over.
        if (isTouchOnTuftin(record->lastPoint) || !isValidPaperTouch(record->lastPoint))
            continue;
        const double d = record->lastPoint.y - record->startPoint.y;
        // y grows downwards, so a negative step is an upward drag, which does not move the paper.
        if (d < 0)
            continue;
        if (!best || d > bestStep) {
            best = record;
            bestStep = d;
        }
    }
    if (!best)
        return;
    const double dt = best->startTime - best->prevMoveTimestamp;
    // A zero duration would divide by zero below; it occurs when two samples carry the same
    // timestamp.
    if (bestStep <= 0 || dt <= 0 || ended)
        return;
    // The first usable drag of a round starts the counter poll and cancels the waiting pointer
    // hint. The other two conditions keep the poll from starting again once the round is decided.
    if (!counterRefreshTimer_ && !hasResult_ && !glView_->paperUnrolledInTime()) {
        counterRefreshTimer_ = pollTimer(&TuftinToiletViewController::updateCounter);
        platform::RunLoop::main().cancelPreviousPerformRequests(this, "pointer");
    }
    glView_->setRenderScene(true);
    glView_->setVelocity(static_cast<float>(std::min<double>(kMaxVelocity, bestStep / dt)));
}

// ---- the poll and the result

void TuftinToiletViewController::updateCounter() {
    glView_->setRenderScene(true);
    // The branches are tried in order and at most one runs: success, timeout, follow the moving
    // paper, hint after idling. hasResult_ is set as soon as a result is seen, so one round gives
    // one result even though it is shown kResultDelay later.
    if (!hasResult_ && glView_->paperUnrolledInTime()) {
        hasResult_ = true;
        if (auto delegate = delegate_.lock())
            delegate->toiletSuccessBeep();
        stopTimer(counterRefreshTimer_);
        markPaperUnrolled();
        const float left = glView_->counterTimeLeft();
        std::weak_ptr<TuftinToiletViewController> weak = self();
        // Scheduled directly because after takes functions without arguments. The time left is
        // captured now, so the delay before the popup does not change the score.
        platform::RunLoop::main().performAfterDelay(
            shared_from_this(), kResultDelay,
            [weak, left] {
                if (auto screen = weak.lock())
                    screen->unrolledInTimeRemaining(left);
            },
            "result");
    } else if (!hasResult_ && glView_->paperNotUnrolledInTime()) {
        hasResult_ = true;
        if (auto delegate = delegate_.lock())
            delegate->toiletFailureBeep();
        stopTimer(counterRefreshTimer_);
        after(kResultDelay, "result", &TuftinToiletViewController::notUnrolledInTime);
    } else if (!hasResult_ && glView_->velocity() > 1) {
        playFollowAnimation();
    } else if (!hasResult_ && lastDrag_ > 0 && now() - lastDrag_ > kPointerIdle) {
        // Restarting the idle clock spaces the hints: the next one from here comes after another
        // kPointerIdle, not on the next poll.
        lastDrag_ = now();
        playPointerAnimation();
    }
    counter_->setMetersAndSeconds(glView_->getRemainingLength(), glView_->counterTimeLeft());
}

void TuftinToiletViewController::markPaperUnrolled() {
    auto status = MinigameStatus::current();
    // Without a status or a puzzle manager nothing is flagged.
    if (!status)
        return;
    // The paper flag is a care task towards the next puzzle picture: none is left to earn once
    // every picture is unlocked.
    auto manager = status->puzzleManager();
    if (!manager || manager->areAllPuzzlesUnlocked())
        return;
    status->setDidTuftinUnrollPaper(true);
    status->saveNewStatusWithDelay();
}

// Shows a successful round. With 12.34 s elapsed the analytics get 12, the score is 123 in tenths
// of a second, and the popup shows 12.3.
void TuftinToiletViewController::unrolledInTimeRemaining(float secondsLeft) {
    counter_->setHidden(true);
    const float elapsed = RollGameState::kMaxRollingTime - secondsLeft;
    writeAnalitics(Result::time, static_cast<int>(elapsed));

    const int score = static_cast<int>(elapsed * 10);
    // The old best has to be read before the new score is saved, since saving may change the front
    // of the list. With no scores yet the new one is its own best and the difference is 0.
    const auto& before = QZTuftinScores::loadScores()->currentList();
    const int best = before.empty() ? score : before.front();
    auto scores = QZTuftinScores::loadAndSaveScoresWithScore(score);
    const int rank = scores->getRank(score);
    const int grade = scores->getFart(score);

    scoreView_ = QZScorePopup::initWithFrame(view()->bounds(), static_cast<float>(score) / 10.0f, rank,
                                             static_cast<float>(std::abs(best - score)) / 10.0f,
                                             std::weak_ptr<QZScorePopupDelegate>(self()));
    // Just below the close button means above the restart button, which stays covered until
    // animationScorePopupFinished raises it.
    view()->insertSubviewBelow(scoreView_, btnClose_);

    // A restart or an earlier close cancels this through cancelDelayedActions.
    after(kAutoCloseDelay, "close", &TuftinToiletViewController::close);
    musicBox_->setPlayMusic(false);
    musicBox_->stopMusixBox();
    platform::SoundEffects::shared()->play(cheeringSound_, 1.0f, 0.0f, 0.6f);
    // Other grades play no closing animation, and the kitten stays as it was.
    if (grade == 1)
        playAnimation(animShortFart_);
    else if (grade == 2)
        playAnimation(animMediumFart_);
    else if (grade == 3)
        playAnimation(animLongFart_);
}

void TuftinToiletViewController::notUnrolledInTime() {
    writeAnalitics(Result::timeout);
    after(kAutoCloseDelay, "close", &TuftinToiletViewController::close);
    // The arrows keep turning as an invitation to try again until restart or close stops them.
    startRestartCycle(true);
    playAnimation(animSad_);
}

// Sends one event whose key is the player mode and whose value is the outcome, such as "regular"
// with "12". seconds matters for Result::time alone.
void TuftinToiletViewController::writeAnalitics(Result result, int seconds) {
    std::string value;
    switch (result) {
    case Result::timeout: value = "timeout"; break;
    case Result::cancel: value = "cancel"; break;
    case Result::close: value = "close"; break;
    case Result::time: value = platform::format("%d", seconds); break;
    }
    platform::Dictionary args;
    args.set(childMode() ? "child" : "regular", value);
    QZAnalitics::event(kAnalyticsEvent, args);
}

void TuftinToiletViewController::animationScorePopupFinished() {
    // The popup was placed over the restart button. The close button is raised last and so stays
    // topmost.
    view()->bringSubviewToFront(btnRestart_);
    view()->bringSubviewToFront(btnClose_);
}

// ---- the music box

float TuftinToiletViewController::musicBoxInterval(float velocity, bool tablet) {
    // Faster rolling gives shorter intervals, flattened by the logarithm. On a phone a velocity of
    // 100 gives 1 / (log2(2) * 5.5), about 0.18, and 300 gives about 0.09. The velocity must be
    // above 0, as log2(1) is 0 and would divide by zero; playMusicBox calls this above 1.
    const float k = tablet ? 6.5f : 5.5f;
    return 1.0f / (std::log2(1.0f + velocity * 0.01f) * k);
}

void TuftinToiletViewController::playMusicBox() {
    const float v = glView_->velocity();
    if (v > 1 && !glView_->paperUnrolledInTime()) {
        const float interval = musicBoxInterval(v, tablet_);
        // The box is started once, then each poll with the paper moving only adjusts the interval,
        // so the tempo follows the speed without restarting the tune.
        if (!musicBox_->playMusic()) {
            musicBox_->setPlayMusic(true);
            musicBox_->playMusixBox();
        }
        musicBox_->setSleepInterval(interval);
    } else {
        musicBox_->setPlayMusic(false);
    }
}

// ---- the kitten

std::shared_ptr<CoordinatedAnimation>
TuftinToiletViewController::fartAnimation(const CoordinatedAnimation& source, const std::string& folder,
                                          const std::string& sound, const std::vector<int>& frames) {
    // Builds a variant from another animation's images in the order of the frame list, where
    // repeats are allowed. Images and rectangles are collected side by side and must stay equally
    // long, because a frame's rectangle is found by its index.
    auto animation = SoundAnimation::initWithFolder<CoordinatedAnimation>(folder, SoundList{{sound}}, false, false);
    auto coords = CoordinatedFrameCoords::sharedCoords();
    std::vector<std::string> images;
    std::vector<RectCoord> rects;
    for (int frame : frames) {
        // A frame the source lacks is left out of both lists, so the rest still match.
        if (frame >= source.imageCount())
            continue;
        images.push_back(source.images()[static_cast<std::size_t>(frame)]);
        rects.push_back(coords->getCoordsForAnim(source.imagesFolderName(), frame).value_or(RectCoord{}));
    }
    animation->setImages(std::move(images));
    // Filed under the variant's own folder name: its frame numbers no longer agree with those of
    // the source.
    coords->setCoords(std::move(rects), folder);
    animation->setSoundFrameStart(3);
    animation->setDoNotRecord(true);
    return animation;
}

void TuftinToiletViewController::buildAnimations() {
    auto coords = CoordinatedFrameCoords::sharedCoords();
    auto source = SoundAnimation::initWithFolder<CoordinatedAnimation>("tuftinToiletPaperFart", SoundList{}, true);
    // All three variants skip source frames 7 to 12. The short one has 12 frames and the medium
    // one 14.
    animShortFart_ = fartAnimation(*source, "tuftinToiletPaperFartShort", "fart01",
                                   {0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16, 17});
    animMediumFart_ = fartAnimation(*source, "tuftinToiletPaperFartMedium", "fart02",
                                    {0, 1, 2, 3, 4, 6, 4, 5, 6, 13, 14, 15, 16, 17});
    std::vector<int> longFrames{0, 1, 2, 3, 4, 5, 6};
    // Repeats the middle section 4, 5, 6 four more times: 7 + 12 + 5 makes 24 frames in all.
    for (int i = 0; i < 4; ++i)
        longFrames.insert(longFrames.end(), {4, 5, 6});
    longFrames.insert(longFrames.end(), {13, 14, 15, 16, 17});
    animLongFart_ = fartAnimation(*source, "tuftinToiletPaperFartLong", "fart03", longFrames);

    animSad_ = SoundAnimation::initWithFolder<CoordinatedAnimation>("tuftinToiletPaperSad",
                                                                    SoundList{{"paper_sad_3_sync"}}, true);
    animSad_->setDoNotRecord(true);

    animFollow_ = RepeatedAnimationWithIntro::animationWithFolder("tuftinToiletPaperFollow", SoundList{});
    animFollow_->setIsCachedAnimation(true);
    animFollow_->setRepeatStartFrameMode(true);
    animFollow_->setRepeatStartFrame(kFollowRepeatStartFrame);
    animFollow_->setDoNotRecord(true);
    const auto followStart = coords->getCoordsForAnim(animFollow_->imagesFolderName(), 0);

    animPoint_ = SoundAnimation::initWithFolder<CoordinatedAnimation>("tuftinToiletPaperPoint", SoundList{}, true);
    animPoint_->setDoNotRecord(true);
    std::vector<RectCoord> pointRects;
    // Collected before the extension below, while the image count still covers just the folder's
    // own frames.
    for (int i = 0; i < animPoint_->imageCount(); ++i)
        pointRects.push_back(coords->getCoordsForAnim(animPoint_->imagesFolderName(), i).value_or(RectCoord{}));
    if (animFollow_->imageCount() > 0) {
        // Ends the pointer on the first follow frame. Its rectangle is added too, or the last
        // image would have none.
        animPoint_->extendAnimationAtEndWithAnimationFrame(*animFollow_, 0, 1);
        pointRects.push_back(followStart.value_or(RectCoord{}));
    }
    coords->setCoords(std::move(pointRects), animPoint_->imagesFolderName());

    animReset_ = SoundAnimation::initWithFolder<CoordinatedAnimation>("animReset", SoundList{}, true, false);
    // Reset is a single image, the first follow frame, with that frame's rectangle. This gives a
    // new round the same starting pose the pointer ends on.
    if (animFollow_->imageCount() > 0)
        animReset_->extendAnimationAtBeginningWithAnimation(*animFollow_, 0, 0);
    coords->setCoords(followStart ? std::vector<RectCoord>{*followStart} : std::vector<RectCoord>{}, "animReset");
    animReset_->setDoNotRecord(true);

    auto delegate = std::static_pointer_cast<SoundAnimationDelegate>(self());
    for (const std::shared_ptr<SoundAnimation>& animation :
         std::initializer_list<std::shared_ptr<SoundAnimation>>{animShortFart_, animMediumFart_, animLongFart_, animSad_,
                                                                animFollow_, animPoint_, animReset_})
        animation->setDelegate(delegate);
}

std::string TuftinToiletViewController::currentAnimation() const {
    const std::pair<const SoundAnimation*, const char*> roles[] = {
        {animReset_.get(), "reset"},     {animPoint_.get(), "point"},         {animFollow_.get(), "follow"},
        {animSad_.get(), "sad"},         {animShortFart_.get(), "fart1"},     {animMediumFart_.get(), "fart2"},
        {animLongFart_.get(), "fart3"},
    };
    // Compares by identity. The null check keeps an empty currAnimation_ from matching a role that
    // was not built.
    for (const auto& [animation, role] : roles)
        if (currAnimation_ && currAnimation_.get() == animation)
            return role;
    return {};
}

bool TuftinToiletViewController::isEndingAnimation(const std::shared_ptr<SoundAnimation>& animation) const {
    return animation && (animation == animShortFart_ || animation == animMediumFart_ || animation == animLongFart_ ||
                         animation == animSad_);
}

bool TuftinToiletViewController::canPlayAnimation(const std::shared_ptr<SoundAnimation>& animation) const {
    // Once an ending has become current it stays so even after it finishes, so follow and pointer
    // requests are refused until restart plays the reset.
    return animation == animReset_ || !isEndingAnimation(currAnimation_);
}

void TuftinToiletViewController::playAnimation(const std::shared_ptr<SoundAnimation>& animation) {
    if (!animation || !canPlayAnimation(animation))
        return;
    // Must see the old animation, so it comes before currAnimation_ changes.
    animFollow_->checkIfBetweenOtherAnimation(currAnimation_);
    // The old animation is paused first, as both would otherwise draw into the same view.
    if (currAnimation_)
        currAnimation_->setAnimationPaused(true);
    currAnimation_ = animation;
    currAnimation_->setDelegate(std::static_pointer_cast<SoundAnimationDelegate>(self()));
    // Before layOut the animation becomes current without being played.
    if (myAnimatedView_)
        currAnimation_->play(myAnimatedView_);
}

void TuftinToiletViewController::playFollowAnimation() {
    // Called on successive polls while the paper moves. A running follow is left alone, since
    // playing it anew would restart it; coming from another animation it gets its intro, and a
    // paused one resumes without it.
    if (currAnimation_ != animFollow_) {
        animFollow_->setSkipIntro(false);
        playAnimation(animFollow_);
    } else if (animFollow_->animationPaused()) {
        animFollow_->setSkipIntro(true);
        playAnimation(animFollow_);
    }
}

void TuftinToiletViewController::playPointerAnimation() {
    // The hint plays while the roll is nearly still or before the first touch. Otherwise nothing
    // is scheduled either, so the chain of repeats ends here until idling, a touch on the kitten
    // or a restart begins it again.
    if (std::abs(glView_->velocity()) < 0.2f || lastDrag_ == 0) {
        // Removes a waiting repeat before a new one is scheduled, so calls from several places do
        // not build parallel chains.
        platform::RunLoop::main().cancelPreviousPerformRequests(this, "pointer");
        playAnimation(animPoint_);
        ++pointerAnimations_;
        after(kPointerRepeat, "pointer", &TuftinToiletViewController::playPointerAnimation);
    }
}

bool TuftinToiletViewController::updateFrame(const std::optional<RectCoord>& rect) {
    // Without coordinates the view keeps its current frame.
    if (!rect || !myAnimatedView_)
        return true;
    platform::Rect frame = rect->getRect();
    if (tallScreen_)
        frame.origin.y += 55;
    // Phone coordinates are the retina frames' pixels; a tablet's are points.
    if (!tablet_ && platform::DeviceProfile::current().scale() >= 2)
        frame = platform::Rect::make(frame.origin.x / 2, frame.origin.y / 2, frame.size.width / 2,
                                     frame.size.height / 2);
    myAnimatedView_->setFrame(frame);
    return true;
}

bool TuftinToiletViewController::animationPlaySound(const std::string& path) {
    platform::SoundEffects::shared()->play(path);
    return true;
}

// Leaves currAnimation_ alone, which is what keeps a finished ending blocking other animations.
bool TuftinToiletViewController::animationDidFinish(const std::shared_ptr<SoundAnimation>&) { return true; }

// ---- the application and closing

void TuftinToiletViewController::applicationDidBecomeActive() {
    if (!glView_)
        return;
    glView_->setRenderScene(true);
    // The round is not resumed: resigning has already rewound the roll and stopped the timers, and
    // restart sets the music poll and the first hint going again.
    restart();
}

void TuftinToiletViewController::applicationWillResignActive() {
    if (!glView_)
        return;
    // Also drops a pending result or automatic close, so neither fires in the background.
    cancelDelayedActions();
    musicBox_->setPlayMusic(false);
    musicBox_->stopMusixBox();
    platform::SoundEffects::shared()->stopAll();
    platform::SoundEffects::shared()->shutDown();
    glView_->restart();
    glView_->setRenderScene(false);
    if (currAnimation_)
        currAnimation_->setAnimationPaused(true);
    stopTimers();
}

void TuftinToiletViewController::close() {
    // The delegate or the pop may release the last other owner while this function is still
    // running.
    auto keep = self();
    // Prevents a pending automatic close from running this a second time.
    cancelDelayedActions();
    if (scoreView_)
        scoreView_->setDelegate({});
    if (glView_) {
        // Read before the roll is stopped. An undecided round is logged as cancel if rolling had
        // begun and as close if not; a decided one is left to the result functions.
        if (!hasResult_ && !glView_->paperUnrolledInTime() && !glView_->paperNotUnrolledInTime())
            writeAnalitics(glView_->startRolling() ? Result::cancel : Result::close);
        glView_->stop();
        glView_->removeFromSuperview();
    }
    if (musicBox_) {
        musicBox_->setPlayMusic(false);
        musicBox_->stopMusixBox();
    }
    startRestartCycle(false);
    platform::SoundEffects::shared()->stopAll();
    platform::SoundEffects::shared()->shutDown();
    stopTimers();
    // The delegate hears of the closing before the screen is popped.
    if (auto delegate = delegate_.lock())
        delegate->closeToiletScene();
    if (auto navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
