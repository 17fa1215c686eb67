/*
 * Runs the state machine that concrete recognizers share. The handle methods keep the list of
 * watched touches and pass each round to the subclass hooks, which answer through setState; that
 * tells the window of a fresh begin and runs the actions. A finished recognizer takes no new
 * touches until resetIfDone finds the list empty.
 */
#include "platform/ui/input/GestureRecognizer.h"

#include "platform/ui/input/Touch.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace platform {

GestureRecognizer::GestureRecognizer(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::addAction(Action action) {
    if (action)
        actions_.push_back(std::move(action));
}

void GestureRecognizer::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled && (state_ == State::began || state_ == State::changed))
        setState(State::cancelled);
}

Point GestureRecognizer::locationInView(const View* view) const {
    if (touches_.empty())
        return {};
    Point sum;
    for (const auto& t : touches_)
        sum = sum + t->locationInView(view);
    // The mean of the positions: (10, 0) and (30, 20) give (20, 10). The empty list has returned
    // above, so this cannot divide by zero.
    return sum * (1.0 / static_cast<double>(touches_.size()));
}

void GestureRecognizer::reset() {
    state_ = State::possible;
}

bool GestureRecognizer::isFinished() const {
    return state_ == State::ended || state_ == State::cancelled || state_ == State::failed;
}

void GestureRecognizer::setState(State state) {
    // A repeated changed passes, so every move reaches the actions; other repeats are dropped.
    if (state_ == state && state != State::changed)
        return;
    // Keeps the recognizer alive to the end if an action releases its last owner.
    const auto self = shared_from_this();
    const State previous = state_;
    state_ = state;
    if (state == State::began && previous == State::possible) {
        if (auto v = view()) {
            if (auto w = v->window())
                w->recognizerBegan(*this);
        }
    }
    if (state == State::failed)
        return;
    // Copied because an action may call addAction, which could reallocate the vector during the
    // loop.
    const auto actions = actions_;
    for (const auto& action : actions)
        action(*this);
}

void GestureRecognizer::handleBegan(const TouchSet& touches, const Event& event) {
    if (!enabled_ || isFinished())
        return;
    for (const auto& t : touches) {
        if (std::find(touches_.begin(), touches_.end(), t) == touches_.end())
            touches_.push_back(t);
    }
    touchesBegan(touches, event);
}

void GestureRecognizer::handleMoved(const TouchSet& touches, const Event& event) {
    if (!enabled_ || isFinished())
        return;
    touchesMoved(touches, event);
}

void GestureRecognizer::handleEnded(const TouchSet& touches, const Event& event) {
    if (enabled_ && !isFinished())
        touchesEnded(touches, event);
    // Done after the hook, so subclasses still count the lifting fingers, and done even when
    // disabled or finished, or the list would not empty and resetIfDone could not reset.
    forget(touches);
}

void GestureRecognizer::handleCancelled(const TouchSet& touches, const Event& event) {
    if (enabled_ && !isFinished())
        touchesCancelled(touches, event);
    forget(touches);
}

void GestureRecognizer::forget(const TouchSet& touches) {
    std::erase_if(touches_, [&](const auto& t) {
        return std::find(touches.begin(), touches.end(), t) != touches.end();
    });
}

void GestureRecognizer::resetIfDone() {
    if (touches_.empty() && state_ != State::possible)
        reset();
}

} // namespace platform
