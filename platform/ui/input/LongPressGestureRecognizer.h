#pragma once

// LongPressGestureRecognizer: fingers held still. Begins when the required fingers have stayed
// within allowableMovement points of where they went down for minimumPressDuration seconds of the
// main run loop's clock; changes as they move; ends when they lift. Moving too far, or lifting,
// before that fails it.

#include "platform/ui/input/GestureRecognizer.h"

namespace platform {

class Timer;

class LongPressGestureRecognizer final : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    ~LongPressGestureRecognizer() override;
    static std::shared_ptr<LongPressGestureRecognizer> create(Action action = {});

    double minimumPressDuration() const { return minimumPressDuration_; }
    void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
    double allowableMovement() const { return allowableMovement_; }
    void setAllowableMovement(double points) { allowableMovement_ = points; }
    std::size_t numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(std::size_t count) { touchesRequired_ = count; }

protected:
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    void reset() override;

private:
    void stopTimer();

    double minimumPressDuration_ = 0.5;
    double allowableMovement_ = 10;
    std::size_t touchesRequired_ = 1;
    Point start_;
    std::shared_ptr<Timer> timer_;
};

} // namespace platform
