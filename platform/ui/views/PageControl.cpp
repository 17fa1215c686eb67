/*
 * Keeps a page index within the page count, draws it as a centred row of dots and moves it by one
 * on a tap. Setting the page from code only redraws; endTracking() is the one path that also sends
 * value-changed.
 */
#include "platform/ui/views/PageControl.h"

#include "platform/ui/input/Touch.h"

#include "platform/graphics/Context.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 16;
} // namespace

PageControl::PageControl(const Rect& frame) : Control(frame) {}

std::shared_ptr<PageControl> PageControl::create(const Rect& frame) {
    return std::make_shared<PageControl>(frame);
}

void PageControl::setNumberOfPages(int pages) {
    pages_ = std::max(pages, 0);
    // The inner max keeps the upper bound at 0 when there are no pages, as std::clamp needs a
    // range that is not reversed.
    current_ = std::clamp(current_, 0, std::max(pages_ - 1, 0));
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(pages_ - 1, 0));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides) {
    hidesForSinglePage_ = hides;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(Color color) {
    tint_ = color;
    setNeedsDisplay();
}

void PageControl::setCurrentPageIndicatorTintColor(Color color) {
    currentTint_ = color;
    setNeedsDisplay();
}

Size PageControl::sizeForNumberOfPages(int pages) {
    // kSpacing runs from one dot's left edge to the next, so three pages need 2 * 16 + 7 = 39
    // points.
    return {pages > 0 ? (pages - 1) * kSpacing + kDot : 0, 36};
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    if (!touch || pages_ == 0)
        return;
    const Point p = touch->locationInView(this);
    // A finger lifted outside the control changes nothing.
    if (!bounds().contains(p))
        return;
    const int wanted = std::clamp(current_ + (p.x < bounds().midX() ? -1 : 1), 0, pages_ - 1);
    // A tap past the first or last page is clamped back to the current one and sends no event.
    if (wanted == current_)
        return;
    setCurrentPage(wanted);
    sendActionsForControlEvents(ControlEvent::valueChanged);
}

void PageControl::draw(Context& context, const Rect& rect) {
    if (pages_ == 0 || (hidesForSinglePage_ && pages_ == 1))
        return;
    const double width = sizeForNumberOfPages(pages_).width;
    // Three dots in a rect 320 wide start at 160 - 19.5 = 140.5.
    const double x0 = rect.midX() - width / 2;
    for (int i = 0; i < pages_; ++i) {
        context.setFillColor(i == current_ ? currentTint_ : tint_);
        context.fillEllipse(Rect::make(x0 + i * kSpacing, rect.midY() - kDot / 2, kDot, kDot));
    }
}

} // namespace platform
