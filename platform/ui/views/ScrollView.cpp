/*
 * Moves the content by changing the bounds' origin, whether a drag, a wheel notch or a call from
 * code asks for it. Those paths meet in moveContent, which sets the bounds and then tells the
 * delegate and the subclass. The pan callback runs panned, which hands a finished drag to endDrag;
 * that picks a page target or a velocity and starts a timer whose ticks call step until
 * stopMotion. The page fields or velocity_ must be set before startMotion, since step reads them.
 * Delegate calls may drop the last outside reference, so the view has to be owned by a shared_ptr
 * that methods can hold meanwhile.
 */
#include "platform/ui/views/ScrollView.h"

#include "platform/ui/input/PanGestureRecognizer.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr double kFrameInterval = 1.0 / 60;
// The spring that pulls content back to an edge: critically damped, settling in about half a
// second. Integrated in short sub-steps so a late frame stays stable.
constexpr double kSpringOmega = 12;
constexpr double kMaxSubStep = 1.0 / 240;
// Closer than this to the edge and slower than kRestingVelocity, sprung content is at rest.
constexpr double kRestingDistance = 0.5;

// Returns a reference, so loops over 0 and 1 can update x and y with the same code.
double& axis(Point& p, int a) {
    return a == 0 ? p.x : p.y;
}
double axis(const Point& p, int a) {
    return a == 0 ? p.x : p.y;
}

} // namespace

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return std::make_shared<ScrollView>(frame);
}

// Leaving a window ends any motion without telling the delegate. The recognizer is made once and
// kept through later window changes; its callback holds a weak pointer, because the view owns the
// recognizer and a strong one would form a cycle.
void ScrollView::didMoveToWindow() {
    if (!window())
        stopMotion(false);
    if (pan_ || !window())
        return;
    pan_ = PanGestureRecognizer::create([weak = weakAs<ScrollView>()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->panned();
    });
    pan_->setEnabled(scrollEnabled_);
    addGestureRecognizer(pan_);
}

void ScrollView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    if (pan_)
        pan_->setEnabled(enabled);
}

void ScrollView::setContentSize(Size size) {
    contentSize_ = size;
    setNeedsLayout();
}

// The move comes before the post, so didScroll precedes didEndScrollingAnimation. The latter is
// posted even when the offset did not change.
void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion(false);
    moveContent(offset);
    if (animated) {
        RunLoop::main().post([weak = weakAs<ScrollView>()] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto d = self->delegate())
                d->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

void ScrollView::moveContent(Point offset) {
    if (contentOffset() == offset)
        return;
    setBounds(Rect{offset, bounds().size});
    setNeedsLayout();
    // Keeps the view alive in case the delegate releases it, as contentOffsetChanged still has to
    // run.
    const auto self = shared_from_this();
    if (auto d = delegate())
        d->scrollViewDidScroll(*this);
    contentOffsetChanged();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Size view = bounds().size;
    Point offset = contentOffset();
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + view.width)
        offset.x = std::min(rect.minX(), rect.maxX() - view.width);
    // With a view 100 high at offset 0, a rectangle from 150 to 180 gives min(150, 80) = 80. One
    // from 150 to 300 is taller than the view and gives min(150, 200) = 150, so its start shows.
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + view.height)
        offset.y = std::min(rect.minY(), rect.maxY() - view.height);
    setContentOffset(clamped(offset), animated);
}

bool ScrollView::scrollByWheel(Point notches) {
    if (!scrollEnabled_ || !std::isfinite(notches.x) || !std::isfinite(notches.y))
        return false;
    const Point from = contentOffset();
    const Point to = clamped({from.x + notches.x * kWheelStep, from.y - notches.y * kWheelStep});
    // Compared with the clamped start, so a notch further out from beyond an edge counts as no
    // move: with a maximum of 500, going from 520 to 560 clamps to 500 on both sides.
    if (to == clamped(from))
        return false;
    stopMotion(false);
    moveContent(to);
    return true;
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Size view = bounds().size;
    const Point min = minimumContentOffset();
    // Never below the minimum, which std::clamp relies on. Content 300 high in a view of 480
    // without insets gives max(0, -180) = 0 and stays at the start.
    return {std::max(min.x, contentSize_.width + contentInset_.right - view.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - view.height)};
}

Point ScrollView::clamped(Point offset) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

bool ScrollView::scrollsAlong(int a) const {
    return axis(maximumContentOffset(), a) > axis(minimumContentOffset(), a) || (a == 1 && alwaysBounceVertical_);
}

Point ScrollView::rubberBanded(Point raw) const {
    const Point inside = clamped(raw);
    Point shown = inside;
    for (int a = 0; a < 2; ++a) {
        // With a maximum of 100, a raw offset of 140 shows as 120.
        if (bounces_ && scrollsAlong(a))
            axis(shown, a) += (axis(raw, a) - axis(inside, a)) / 2;
    }
    return shown;
}

void ScrollView::panned() {
    using State = GestureRecognizer::State;
    const auto self = shared_from_this();
    switch (pan_->state()) {
    case State::began:
        stopMotion(false);
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case State::changed: {
        // The raw offset that the finger asks for; where the start was already past an edge, that
        // overshoot counts twice (it was shown at half pace).
        const Point inside = clamped(dragStartOffset_);
        // Undoes the halving in rubberBanded so that content caught past an edge does not jump.
        // With bounces on and a maximum of 100, a start at 120 becomes 140, which is shown as 120
        // again.
        const Point start = inside + (dragStartOffset_ - inside) * 2;
        moveContent(rubberBanded(start - pan_->translationInView(this)));
        break;
    }
    // A cancelled drag ends like a lifted one, so content left past an edge still gets pulled
    // back.
    case State::ended:
    case State::cancelled:
        endDrag(pan_->velocityInView(this));
        break;
    case State::possible:
    case State::failed:
        break;
    }
}

void ScrollView::endDrag(Point fingerVelocity) {
    const auto self = shared_from_this();
    dragging_ = false;
    const Point offset = contentOffset();
    if (pagingEnabled_) {
        auto page = [](double offset, double size, double v, double maxOffset) {
            if (size <= 0)
                return offset;
            // A finger moving left or up has negative velocity and goes to the higher page. With
            // pages 320 wide, offset 400 is 1.25: a slow lift rounds to page 1, a flick at -500
            // takes page 2 at 640.
            const double current = offset / size;
            double target = std::round(current);
            if (v < -kFlickVelocity)
                target = std::ceil(current);
            else if (v > kFlickVelocity)
                target = std::floor(current);
            // The small addition keeps a quotient that rounding left just under a whole number
            // from losing the last page.
            return std::clamp(target * size, 0.0, std::max(0.0, std::floor(maxOffset / size + 1e-9) * size));
        };
        const Point max = maximumContentOffset();
        pageTarget_ = {page(offset.x, bounds().size.width, fingerVelocity.x, max.x),
                       page(offset.y, bounds().size.height, fingerVelocity.y, max.y)};
        const bool moves = pageTarget_ != offset;
        if (auto d = delegate())
            d->scrollViewDidEndDragging(*this, moves);
        if (moves) {
            pageFrom_ = offset;
            pageStart_ = Clock::shared().monotonic();
            startMotion(Motion::paging);
        }
        return;
    }
    velocity_ = {};
    for (int a = 0; a < 2; ++a) {
        // The offset runs against the finger, hence the sign. An axis that cannot scroll keeps
        // zero speed.
        if (scrollsAlong(a))
            axis(velocity_, a) = -axis(fingerVelocity, a);
    }
    // A slow lift past an edge is not resting, since the spring still has to bring the content
    // back.
    const bool resting = std::hypot(velocity_.x, velocity_.y) < kRestingVelocity && clamped(offset) == offset;
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, !resting);
    if (!resting)
        startMotion(Motion::decelerating);
}

void ScrollView::startMotion(Motion kind) {
    // Replaces a running motion silently, so one timer at most drives step.
    stopMotion(false);
    motionKind_ = kind;
    motionTime_ = Clock::shared().monotonic();
    motion_ = RunLoop::main().scheduleTimer(kFrameInterval, Timer::Repeats::Yes, [weak = weakAs<ScrollView>()](Timer& t) {
        if (auto self = weak.lock())
            self->step();
        else
            t.invalidate();
    });
}

void ScrollView::stopMotion(bool notify) {
    if (!motion_)
        return;
    // State is cleared before the delegate is called, so isDecelerating is already false there.
    // With no timer running nothing is sent.
    motion_->invalidate();
    motion_.reset();
    motionKind_ = Motion::none;
    if (!notify)
        return;
    const auto self = shared_from_this();
    if (auto d = delegate())
        d->scrollViewDidEndDecelerating(*this);
}

void ScrollView::step() {
    const auto self = shared_from_this();
    const double now = Clock::shared().monotonic();
    double elapsed = now - motionTime_;
    motionTime_ = now;
    if (motionKind_ == Motion::paging) {
        const double t = std::clamp((now - pageStart_) / kPageSettleTime, 0.0, 1.0);
        // Fast at first, then slowing: halfway through the time, 1 - 0.5^3 = 0.875 of the distance
        // is covered.
        const double eased = 1 - std::pow(1 - t, 3);
        moveContent(pageFrom_ + (pageTarget_ - pageFrom_) * eased);
        if (t >= 1)
            stopMotion(true);
        return;
    }
    Point offset = contentOffset();
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    // A frame of 1/60 s makes four sub-steps; the tolerance ignores what rounding leaves over.
    while (elapsed > 1e-12) {
        const double dt = std::min(elapsed, kMaxSubStep);
        elapsed -= dt;
        for (int a = 0; a < 2; ++a) {
            double& x = axis(offset, a);
            double& v = axis(velocity_, a);
            const double lo = axis(min, a);
            const double hi = axis(max, a);
            const double edge = std::clamp(x, lo, hi);
            if (x != edge) {
                // Past the edge: a spring pulls the content back.
                v += (-kSpringOmega * kSpringOmega * (x - edge) - 2 * kSpringOmega * v) * dt;
                // Uses the speed just updated, which keeps the spring steadier than using the old
                // one.
                x += v * dt;
                continue;
            }
            // The exponent is in milliseconds, so the slowdown does not depend on step length:
            // after one second about 0.135 of the speed is left.
            v *= std::pow(kDecelerationRate, dt * 1000);
            x += v * dt;
            // When bouncing is allowed the content stays past the edge, and the next sub-step
            // takes the spring branch above.
            if (x < lo || x > hi) {
                if (!bounces_ || !scrollsAlong(a)) {
                    x = std::clamp(x, lo, hi);
                    v = 0;
                }
            }
        }
    }
    bool rests = true;
    for (int a = 0; a < 2; ++a) {
        double& x = axis(offset, a);
        double& v = axis(velocity_, a);
        const double edge = std::clamp(x, axis(min, a), axis(max, a));
        const bool slow = std::abs(v) < kRestingVelocity;
        // Snaps the last fraction, which the spring would only approach. Both axes must rest
        // before the motion ends.
        if (x != edge && slow && std::abs(x - edge) < kRestingDistance) {
            x = edge;
            v = 0;
        } else if (x == edge && slow) {
            v = 0;
        } else {
            rests = false;
        }
    }
    // Reports the final position before didEndDecelerating. If didScroll stopped the motion
    // itself, stopMotion finds no timer and sends nothing.
    moveContent(offset);
    if (rests)
        stopMotion(true);
}

bool ScrollView::isTracking() const {
    return dragging_ || (pan_ && pan_->numberOfTouches() > 0);
}

} // namespace platform
