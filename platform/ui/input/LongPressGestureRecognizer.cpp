/*
 * Times a still press with a one-shot timer on the main run loop. The timer starts when the
 * required fingers are down and begins the gesture if the state is still possible when it fires;
 * too much movement, an extra finger or a lift before that stops it and fails the gesture. Later
 * moves report changes, and the first lift ends it.
 */
#include "platform/ui/input/LongPressGestureRecognizer.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <cmath>

namespace platform {

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    stopTimer();
}

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::create(Action action) {
    return std::make_shared<LongPressGestureRecognizer>(std::move(action));
}

void LongPressGestureRecognizer::stopTimer() {
    if (timer_)
        timer_->invalidate();
    timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
    if (state() != State::possible)
        return;
    if (touches().size() > touchesRequired_) {
        stopTimer();
        setState(State::failed);
        return;
    }
    if (touches().size() < touchesRequired_)
        return;
    start_ = locationInView(nullptr);
    stopTimer();
    // The callback holds only a weak reference, so a pending timer does not prolong the
    // recognizer's life.
    timer_ = RunLoop::main().scheduleTimer(minimumPressDuration_, Timer::Repeats::No,
                                           [weak = weakAs<LongPressGestureRecognizer>()](Timer&) {
                                               auto self = weak.lock();
                                               if (!self)
                                                   return;
                                               self->timer_.reset();
                                               if (self->state() == State::possible)
                                                   self->setState(State::began);
                                           });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    if (state() == State::possible) {
        const Point moved = locationInView(nullptr) - start_;
        // timer_ is null while fingers are still missing, so movement then fails nothing. An
        // offset of (6, 8) is exactly 10 points, which the default still allows.
        if (timer_ && std::hypot(moved.x, moved.y) > allowableMovement_) {
            stopTimer();
            setState(State::failed);
        }
        return;
    }
    setState(State::changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // One finger of several lifting is enough to end or fail the gesture.
    stopTimer();
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else
        setState(State::failed);
}

void LongPressGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    stopTimer();
    if (state() == State::began || state() == State::changed)
        setState(State::cancelled);
    else
        setState(State::failed);
}

void LongPressGestureRecognizer::reset() {
    // Stopped first, so a press timed for the old touches cannot begin a gesture after the return
    // to possible.
    stopTimer();
    GestureRecognizer::reset();
}

} // namespace platform
