#pragma once

// TouchInjector: synthetic fingers for a window, timed on the main run loop's clock. The script
// runner of the program and the test helpers use it; nothing here waits: the caller runs the
// loop (a manual clock moves as fast as the loop can drive it).
//
//   TouchInjector fingers(window);
//   fingers.tap({160, 240});                           // down now, up after kTapHold seconds
//   fingers.drag({{100, 300}, {200, 300}}, 0.4);      // moves every 1/60 s along the path
//   RunLoop::main().runFor(0.5);

#include "platform/core/Object.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class Window;

class TouchInjector final {
public:
    static constexpr double kTapHold = 0.05;
    static constexpr double kMoveInterval = 1.0 / 60;

    explicit TouchInjector(std::weak_ptr<Window> window);
    ~TouchInjector();

    // A finger down at point now and up kTapHold seconds later (both at point). Returns the
    // seconds it takes.
    double tap(Point point);
    // A finger down at the path's first point now, moved along the path at kMoveInterval steps
    // (evenly by length), and up at its last point `duration` seconds later. Every round is
    // stamped with its planned time, however late the loop delivers it. Returns duration.
    double drag(const std::vector<Point>& path, double duration);
    // Single rounds, now.
    void touchDown(std::int64_t id, Point point);
    void touchMove(std::int64_t id, Point point);
    void touchUp(std::int64_t id, Point point);

    // Finger ids used by the injector (far from the SDL front end's).
    std::int64_t nextFingerId() { return nextId_++; }

private:
    void after(double delay, std::function<void()> fn);

    std::weak_ptr<Window> window_;
    // The target of the injector's delayed performs; cancelled with the injector.
    std::shared_ptr<Object> anchor_;
    std::int64_t nextId_ = std::int64_t{1} << 40;
};

// The point at a fraction (0..1) of a path's length.
Point pointAlongPath(const std::vector<Point>& path, double fraction);

} // namespace platform
