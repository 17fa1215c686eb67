/*
 * Widens a button's touch area: the four margins feed touchZone, and hitTest checks the point
 * against that rectangle.
 */
#include "shell/widgets/QZBiggerButton.h"

std::shared_ptr<QZBiggerButton> QZBiggerButton::create(const platform::Rect& frame) {
    return std::make_shared<QZBiggerButton>(frame);
}

void QZBiggerButton::setTouchZoneAllOffsets(double margin) {
    top_ = bottom_ = left_ = right_ = margin;
}

platform::Rect QZBiggerButton::touchZone() const {
    const platform::Size size = frame().size;
    // With all margins 10, a 40 by 30 button gives origin (-10, -10) and size 60 by 50.
    return platform::Rect::make(-left_, -top_, size.width + left_ + right_, size.height + top_ + bottom_);
}

std::shared_ptr<platform::View> QZBiggerButton::hitTest(platform::Point point, const platform::Event*) {
    if (!touchZone().contains(point))
        return nullptr;
    return std::static_pointer_cast<platform::View>(shared_from_this());
}
