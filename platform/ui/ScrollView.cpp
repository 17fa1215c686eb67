/*
 * Turns a finger's pan into a clamped move of the bounds' origin and tells the delegate about it.
 * The recognizer calls panned(), which works out each offset from the one at the drag's start and
 * passes it to setContentOffset(), where the bounds change and the scroll callbacks go out. When
 * the finger lifts, endDrag() either leaves the offset alone or picks a page. The callbacks that
 * end an animation or a deceleration are posted to the main run loop, so they arrive after the
 * call that caused them has returned.
 */
#include "platform/ui/ScrollView.h"

#include "platform/ui/PanGestureRecognizer.h"

#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace platform {

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    return std::make_shared<ScrollView>(frame);
}

void ScrollView::didMoveToWindow() {
    if (pan_ || !window())
        return;
    // The view owns the recognizer, so the callback holds the view weakly; a strong capture would
    // keep both alive for good.
    pan_ = PanGestureRecognizer::create([weak = weakAs<ScrollView>()](GestureRecognizer&) {
        if (auto self = weak.lock())
            self->panned();
    });
    // Scrolling may have been switched off before the recognizer existed, so the stored flag is
    // applied now.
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

void ScrollView::setContentOffset(Point offset, bool animated) {
    const Point old = contentOffset();
    if (old != offset) {
        setBounds(Rect{offset, bounds().size});
        setNeedsLayout();
        // Keeps the view alive through the callbacks: the delegate may drop the last other
        // reference, and contentOffsetChanged() still runs on this object afterwards.
        const auto self = shared_from_this();
        if (auto d = delegate())
            d->scrollViewDidScroll(*this);
        contentOffsetChanged();
    }
    if (animated) {
        // Posted even when the offset did not change, so a caller waiting for the end of its
        // animated scroll still hears of it.
        RunLoop::main().post([weak = weakAs<ScrollView>()] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto d = self->delegate())
                d->scrollViewDidEndScrollingAnimation(*self);
        });
    }
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Size view = bounds().size;
    Point offset = contentOffset();
    // A rectangle wider than the view is lined up by its left edge: at offset 0 and width 100, one
    // from 50 to 250 gives min(50, 150) = 50.
    if (rect.minX() < offset.x)
        offset.x = rect.minX();
    else if (rect.maxX() > offset.x + view.width)
        offset.x = std::min(rect.minX(), rect.maxX() - view.width);
    if (rect.minY() < offset.y)
        offset.y = rect.minY();
    else if (rect.maxY() > offset.y + view.height)
        offset.y = std::min(rect.minY(), rect.maxY() - view.height);
    setContentOffset(clamped(offset), animated);
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Size view = bounds().size;
    const Point min = minimumContentOffset();
    // Held at or above the minimum, so std::clamp() gets ordered limits: content 80 wide in a view
    // of 100 without insets gives max(0, -20) = 0.
    return {std::max(min.x, contentSize_.width + contentInset_.right - view.width),
            std::max(min.y, contentSize_.height + contentInset_.bottom - view.height)};
}

Point ScrollView::clamped(Point offset) const {
    const Point min = minimumContentOffset();
    const Point max = maximumContentOffset();
    return {std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y)};
}

void ScrollView::panned() {
    using State = GestureRecognizer::State;
    const auto self = shared_from_this();
    switch (pan_->state()) {
    case State::began:
        dragging_ = true;
        dragStartOffset_ = contentOffset();
        if (auto d = delegate())
            d->scrollViewWillBeginDragging(*this);
        [[fallthrough]];
    case State::changed: {
        const Point t = pan_->translationInView(this);
        setContentOffset(clamped(dragStartOffset_ - t));
        break;
    }
    case State::ended:
    case State::cancelled:
        endDrag(pan_->velocityInView(this));
        break;
    case State::possible:
    case State::failed:
        break;
    }
}

void ScrollView::endDrag(Point velocity) {
    dragging_ = false;
    if (!pagingEnabled_) {
        if (auto d = delegate())
            d->scrollViewDidEndDragging(*this, false);
        return;
    }
    auto page = [](double offset, double size, double v, double maxOffset) {
        if (size <= 0)
            return offset;
        const double current = offset / size;
        double target = std::round(current);
        // The velocity is the finger's, which runs against the offset. From offset 130 with pages
        // of 100, -400 goes to ceil(1.3) = page 2, while a slow lift rounds to page 1.
        if (v < -kFlickVelocity)
            target = std::ceil(current);
        else if (v > kFlickVelocity)
            target = std::floor(current);
        // The limit is the last whole page under the maximum offset: size 100 and maximum 250 give
        // 200. The 1e-9 keeps a quotient just short of a whole number from losing a page.
        return std::clamp(target * size, 0.0, std::max(0.0, std::floor(maxOffset / size + 1e-9) * size));
    };
    const Point max = maximumContentOffset();
    const Point target{page(contentOffset().x, bounds().size.width, velocity.x, max.x),
                       page(contentOffset().y, bounds().size.height, velocity.y, max.y)};
    if (auto d = delegate())
        d->scrollViewDidEndDragging(*this, true);
    setContentOffset(target);
    RunLoop::main().post([weak = weakAs<ScrollView>()] {
        auto self = weak.lock();
        if (!self)
            return;
        if (auto d = self->delegate())
            d->scrollViewDidEndDecelerating(*self);
    });
}

} // namespace platform
