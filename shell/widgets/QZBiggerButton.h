#pragma once

// QZBiggerButton: a button that also answers touches in margins around its bounds. Hit testing
// answers the button itself for any point in its bounds grown by the four margins (half-open, as
// every rectangle), and nothing elsewhere: its subviews are never answered, and hidden or
// disabled state is not consulted.

#include "platform/ui/views/Button.h"

#include <memory>

class QZBiggerButton : public platform::Button {
public:
    explicit QZBiggerButton(const platform::Rect& frame = {}) : Button(platform::ButtonType::custom, frame) {}
    // All margins 0.
    static std::shared_ptr<QZBiggerButton> create(const platform::Rect& frame = {});

    double touchZoneTopOffset() const { return top_; }
    void setTouchZoneTopOffset(double margin) { top_ = margin; }
    double touchZoneBottomOffset() const { return bottom_; }
    void setTouchZoneBottomOffset(double margin) { bottom_ = margin; }
    double touchZoneLeftOffset() const { return left_; }
    void setTouchZoneLeftOffset(double margin) { left_ = margin; }
    // The right-hand margin.
    double touchZoneLeftRight() const { return right_; }
    void setTouchZoneLeftRight(double margin) { right_ = margin; }
    void setTouchZoneAllOffsets(double margin);

    // The bounds size grown by the margins, in the button's own coordinates.
    platform::Rect touchZone() const;
    std::shared_ptr<platform::View> hitTest(platform::Point point, const platform::Event* event) override;

private:
    double top_ = 0;
    double bottom_ = 0;
    double left_ = 0;
    double right_ = 0;
};
