#pragma once

// PanGestureRecognizer: a finger (or several) dragging. Begins once the centroid has moved
// kHysteresis points from where it went down; changes with every move after that; ends when the
// last finger lifts. The translation is measured from the touch-down point; the velocity is that of
// the last move, or zero when the fingers rested longer than kRestBeforeLift before lifting.

#include "platform/ui/input/GestureRecognizer.h"

namespace platform {

class PanGestureRecognizer final : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;
    static constexpr double kRestBeforeLift = 0.1;

    using GestureRecognizer::GestureRecognizer;
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});

    std::size_t minimumNumberOfTouches() const { return minimumTouches_; }
    void setMinimumNumberOfTouches(std::size_t count) { minimumTouches_ = count; }
    std::size_t maximumNumberOfTouches() const { return maximumTouches_; }
    void setMaximumNumberOfTouches(std::size_t count) { maximumTouches_ = count; }

    // In view's coordinates (the window's when null); a change in position, not a position.
    Point translationInView(const View* view) const;
    void setTranslation(Point translation, const View* view);
    // Points per second, from the last two moves.
    Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    // Window points.
    Point vectorInView(Point windowVector, const View* view) const;

    std::size_t minimumTouches_ = 1;
    std::size_t maximumTouches_ = 1000;
    Point start_;
    Point current_;
    Point velocity_;
    double lastTime_ = 0;
};

} // namespace platform
