#pragma once

// Touch: one finger on the screen, from touch-down to lift or cancel. The window makes a Touch
// when a finger goes down and updates the same object as it moves, so a touch keeps its identity
// (compare the pointers) for its whole life. Locations are in window points; the timestamp is the
// monotonic clock (Clock::monotonic) of the last change.
//
// TouchInput is what a front end (the SDL window, the script, a test) hands the window: a finger
// id of its own choosing, a phase and a location in window points.

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class GestureRecognizer;
class View;
class Window;

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct TouchInput {
    std::int64_t id = 0;
    TouchPhase phase = TouchPhase::began;
    Point location;
};

class Touch final : public Object {
public:
    TouchPhase phase() const { return phase_; }
    double timestamp() const { return timestamp_; }
    // Taps in quick succession at about the same place count up (2 for a double tap).
    int tapCount() const { return tapCount_; }
    // The view hit when the finger went down; touches stay with it for their life.
    std::shared_ptr<View> view() const { return view_; }
    std::shared_ptr<Window> window() const { return window_.lock(); }
    // In the coordinates of view (the window's when view is null).
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point locationInWindow() const { return location_; }
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

private:
    friend class Window;

    TouchPhase phase_ = TouchPhase::began;
    double timestamp_ = 0;
    int tapCount_ = 1;
    Point location_;
    Point previousLocation_;
    std::shared_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    // Handed to recognizers only once one of them took the touch over.
    bool deliveredToView_ = true;
};

} // namespace platform
