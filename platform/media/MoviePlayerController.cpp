/*
 * Plays a movie on the clock: the position is never counted up but worked out, while playing, as
 * elapsed_ plus the monotonic time since startedAt_. play() starts two main-run-loop timers, a
 * one-shot that fires when the remaining length has passed and a repeating one that fetches the
 * picture for the current position. pause(), stop() and reachedEnd() fold the position back into
 * elapsed_, from which the next play() goes on. A late or skipped picture tick therefore never
 * shifts the end.
 */
#include "platform/media/MoviePlayerController.h"

#include "platform/media/detail/MovieFrames.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Color.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>

namespace platform {

std::shared_ptr<MoviePlayerController> MoviePlayerController::create(std::string path) {
    auto player = std::make_shared<MoviePlayerController>();
    player->path_ = std::move(path);
    return player;
}

MoviePlayerController::MoviePlayerController() = default;

// Timer callbacks hold the player only weakly, so it can be destroyed while they are pending;
// cancelling keeps the repeating one from firing on for nobody.
MoviePlayerController::~MoviePlayerController() {
    cancelEnd();
    stopFrames();
}

std::shared_ptr<View> MoviePlayerController::view() {
    if (!view_) {
        view_ = ImageView::create();
        view_->setBackgroundColor(Color::black());
        view_->setContentMode(ContentMode::scaleAspectFit);
    }
    return view_;
}

// The flag is set before the open, so a failed open is not tried again and each later play()
// reports the same error_.
void MoviePlayerController::prepareToPlay() {
    if (prepared_)
        return;
    prepared_ = true;
    Error error;
    frames_ = detail::MovieFrames::open(path_, error);
    if (!frames_) {
        error_ = std::move(error);
        return;
    }
    duration_ = frames_->duration();
    still_ = frames_->frameAt(0);
}

void MoviePlayerController::play() {
    prepareToPlay();
    if (state_ == MoviePlaybackState::playing)
        return;
    if (error_) {
        state_ = MoviePlaybackState::stopped;
        // On the next turn: the caller may still be setting up what listens for the end.
        RunLoop::main().post([weak = weakAs<MoviePlayerController>()] {
            if (auto self = weak.lock())
                self->postFinished(MovieFinishReason::playbackError);
        });
        return;
    }
    // After an 8 s movie has ended, elapsed_ is 8 and becomes 0 here; after a pause at 3 s it
    // stays 3, and the view keeps the paused picture instead of going back to the still.
    if (elapsed_ >= duration_)
        elapsed_ = 0;
    if (elapsed_ == 0)
        std::static_pointer_cast<ImageView>(view())->setImage(still_);
    state_ = MoviePlaybackState::playing;
    startedAt_ = Clock::shared().monotonic();
    scheduleEnd();
    startFrames();
}

void MoviePlayerController::pause() {
    if (state_ != MoviePlaybackState::playing)
        return;
    // Must come before the state changes, since currentPlaybackTime() answers the old elapsed_
    // once not playing. With elapsed_ 2, startedAt_ 100 and the clock at 103.5, this stores 5.5.
    elapsed_ = currentPlaybackTime();
    cancelEnd();
    stopFrames();
    state_ = MoviePlaybackState::paused;
}

void MoviePlayerController::stop() {
    cancelEnd();
    stopFrames();
    elapsed_ = 0;
    state_ = MoviePlaybackState::stopped;
}

// Capped at duration_, because the end timer may fire a little after the length has passed.
double MoviePlayerController::currentPlaybackTime() const {
    if (state_ != MoviePlaybackState::playing)
        return elapsed_;
    return std::min(duration_, elapsed_ + (Clock::shared().monotonic() - startedAt_));
}

std::shared_ptr<Timer> MoviePlayerController::timerCalling(double interval, bool repeats,
                                                           void (MoviePlayerController::*method)()) {
    return RunLoop::main().scheduleTimer(interval, repeats ? Timer::Repeats::Yes : Timer::Repeats::No,
                                         [weak = weakAs<MoviePlayerController>(), method](Timer&) {
                                             if (auto self = weak.lock())
                                                 ((*self).*method)();
                                         });
}

// Taken by reference so that the member itself becomes null; cancelling twice does no harm.
void MoviePlayerController::cancel(std::shared_ptr<Timer>& timer) {
    if (timer)
        timer->invalidate();
    timer.reset();
}

// Resuming an 8 s movie at 5.5 s sets the timer to 2.5 s. The earlier timer goes first, so one end
// at most is pending.
void MoviePlayerController::scheduleEnd() {
    cancelEnd();
    endTimer_ = timerCalling(duration_ - elapsed_, false, &MoviePlayerController::reachedEnd);
}

void MoviePlayerController::cancelEnd() {
    cancel(endTimer_);
}

void MoviePlayerController::reachedEnd() {
    endTimer_.reset();
    // When looping, the frame timer is left running and simply follows the reset clock. A zero
    // length is excluded, as it would reschedule itself without pause.
    if (repeatMode_ == MovieRepeatMode::one && duration_ > 0) {
        elapsed_ = 0;
        startedAt_ = Clock::shared().monotonic();
        scheduleEnd();
        return;
    }
    // Set before showFrame(), which still sees the playing state and so asks for exactly
    // duration_. The state turns to stopped before the notice, so an observer that calls play() is
    // not turned away as already playing.
    elapsed_ = duration_;
    showFrame(); // the last picture stays
    stopFrames();
    state_ = MoviePlaybackState::stopped;
    postFinished(MovieFinishReason::playbackEnded);
}

void MoviePlayerController::showFrame() {
    if (!frames_)
        return;
    if (auto picture = frames_->frameAt(currentPlaybackTime()))
        std::static_pointer_cast<ImageView>(view())->setImage(picture);
}

// A 10 fps movie ticks every 0.1 s; 120 fps is held to 1/60 s, and one picture a second is still
// polled every 0.2 s.
void MoviePlayerController::startFrames() {
    stopFrames();
    if (!frames_)
        return;
    // Never faster than the display's refresh, nor slower than a few pictures a second.
    const double interval = std::clamp(frames_->frameInterval(), 1.0 / 60, 1.0 / 5);
    frameTimer_ = timerCalling(interval, true, &MoviePlayerController::showFrame);
}

void MoviePlayerController::stopFrames() {
    cancel(frameTimer_);
}

void MoviePlayerController::postFinished(MovieFinishReason reason) {
    // Observers may release the player.
    auto self = shared_from_this();
    Dictionary userInfo;
    userInfo.set(kMoviePlayerPlaybackDidFinishReasonUserInfoKey, static_cast<std::int64_t>(reason));
    if (reason == MovieFinishReason::playbackError && error_) {
        Dictionary error;
        error.set("domain", error_->domain);
        error.set("code", error_->code);
        error.set(Error::kLocalizedDescriptionKey, error_->localizedDescription());
        userInfo.set(kMoviePlayerErrorUserInfoKey, Value(std::move(error)));
    }
    NotificationCenter::defaultCenter().post(kMoviePlayerPlaybackDidFinishNotification, self,
                                             std::move(userInfo));
}

} // namespace platform
