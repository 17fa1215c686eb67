#include "platform/media/MoviePlayerController.h"

#include "platform/media/detail/MovieFile.h"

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

MoviePlayerController::~MoviePlayerController() {
    cancelEnd();
}

std::shared_ptr<View> MoviePlayerController::view() {
    if (!view_) {
        view_ = ImageView::create();
        view_->setBackgroundColor(Color::black());
        view_->setContentMode(ContentMode::scaleAspectFit);
    }
    return view_;
}

void MoviePlayerController::prepareToPlay() {
    if (prepared_)
        return;
    prepared_ = true;
    detail::MovieFile movie;
    Error error;
    if (!detail::readMovieFile(path_, movie, error)) {
        error_ = std::move(error);
        return;
    }
    duration_ = movie.duration;
    still_ = std::move(movie.still);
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
    if (elapsed_ >= duration_)
        elapsed_ = 0;
    std::static_pointer_cast<ImageView>(view())->setImage(still_);
    state_ = MoviePlaybackState::playing;
    startedAt_ = Clock::shared().monotonic();
    scheduleEnd();
}

void MoviePlayerController::pause() {
    if (state_ != MoviePlaybackState::playing)
        return;
    elapsed_ = currentPlaybackTime();
    cancelEnd();
    state_ = MoviePlaybackState::paused;
}

void MoviePlayerController::stop() {
    cancelEnd();
    elapsed_ = 0;
    state_ = MoviePlaybackState::stopped;
}

double MoviePlayerController::currentPlaybackTime() const {
    if (state_ != MoviePlaybackState::playing)
        return elapsed_;
    return std::min(duration_, elapsed_ + (Clock::shared().monotonic() - startedAt_));
}

void MoviePlayerController::scheduleEnd() {
    cancelEnd();
    endTimer_ = RunLoop::main().scheduleTimer(duration_ - elapsed_, Timer::Repeats::No,
                                              [weak = weakAs<MoviePlayerController>()](Timer&) {
                                                  if (auto self = weak.lock())
                                                      self->reachedEnd();
                                              });
}

void MoviePlayerController::cancelEnd() {
    if (endTimer_)
        endTimer_->invalidate();
    endTimer_.reset();
}

void MoviePlayerController::reachedEnd() {
    endTimer_.reset();
    if (repeatMode_ == MovieRepeatMode::one && duration_ > 0) {
        elapsed_ = 0;
        startedAt_ = Clock::shared().monotonic();
        scheduleEnd();
        return;
    }
    elapsed_ = duration_;
    state_ = MoviePlaybackState::stopped;
    postFinished(MovieFinishReason::playbackEnded);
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
