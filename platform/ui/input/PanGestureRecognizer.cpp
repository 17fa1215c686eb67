/*
 * Tracks the centroid of the watched touches in window coordinates and derives translation and
 * velocity from it. A new finger within the maximum resets the anchor, and each move updates
 * position and velocity before the state is decided. Conversion to a view's coordinates happens
 * only when a caller asks.
 */
#include "platform/ui/input/PanGestureRecognizer.h"

#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace platform {

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    return std::make_shared<PanGestureRecognizer>(std::move(action));
}

Point PanGestureRecognizer::vectorInView(Point v, const View* view) const {
    if (!view)
        return v;
    auto w = view->window();
    // Subtracting the converted origin removes the view's offset, which must not count in a change
    // of position.
    const Point a = view->convertPointFromView({0, 0}, w.get());
    const Point b = view->convertPointFromView(v, w.get());
    return b - a;
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return vectorInView(current_ - start_, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const View* view) {
    // The inverse of vectorInView for the view's (affine) conversion.
    const Point unitX = vectorInView({1, 0}, view);
    const Point unitY = vectorInView({0, 1}, view);
    // The two unit vectors are the columns of the conversion matrix, inverted here by its
    // determinant. For a view scaled by 2 they are (0.5, 0) and (0, 0.5), det is 0.25, and a
    // translation of (10, 0) becomes (20, 0) in the window. When det is near zero there is no
    // inverse, and the translation is taken as window points.
    const double det = unitX.x * unitY.y - unitY.x * unitX.y;
    Point windowVector = translation;
    if (std::fabs(det) > 1e-12) {
        windowVector = {(translation.x * unitY.y - unitY.x * translation.y) / det,
                        (unitX.x * translation.y - translation.x * unitX.y) / det};
    }
    start_ = current_ - windowVector;
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return vectorInView(velocity_, view);
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
    if (touches().size() > maximumTouches_) {
        if (state() == State::possible)
            setState(State::failed);
        return;
    }
    // A finger joining makes the centroid jump, so the start is taken anew and the jump does not
    // count as dragging.
    start_ = current_ = locationInView(nullptr);
    velocity_ = {};
    lastTime_ = event.timestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    const Point previous = current_;
    current_ = locationInView(nullptr);
    const double dt = event.timestamp() - lastTime_;
    // Events with equal timestamps keep the earlier velocity rather than divide by zero. Moving 12
    // points in 0.02 seconds gives 600 points per second.
    if (dt > 0)
        velocity_ = (current_ - previous) * (1.0 / dt);
    lastTime_ = event.timestamp();
    if (state() == State::possible) {
        if (touches().size() < minimumTouches_)
            return;
        const Point moved = current_ - start_;
        if (std::hypot(moved.x, moved.y) >= kHysteresis)
            setState(State::began);
        return;
    }
    setState(State::changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& ended, const Event& event) {
    // Lifting fingers are still in touches() here, so equal sizes mean the last ones are going.
    if (ended.size() < touches().size())
        return; // fingers are left
    // A finger that rested before it lifted throws nothing.
    if (event.timestamp() - lastTime_ > kRestBeforeLift)
        velocity_ = {};
    if (state() == State::began || state() == State::changed)
        setState(State::ended);
    else
        setState(State::failed);
}

void PanGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    if (state() == State::began || state() == State::changed)
        setState(State::cancelled);
    else
        setState(State::failed);
}

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    start_ = current_ = velocity_ = {};
}

} // namespace platform
