/*
 * Turns scripted taps and drags into rounds of touch input for a window. A gesture's first round
 * goes out inside the call; those with a delay are queued on the main run loop against one anchor
 * object. The window is held weakly and locked anew for each round, so a round that comes due
 * after the window is gone does nothing.
 */
#include "platform/ui/input/TouchInjector.h"

#include "platform/ui/Window.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace platform {

Point pointAlongPath(const std::vector<Point>& path, double fraction) {
    if (path.empty())
        return {};
    if (path.size() == 1)
        return path.front();
    double total = 0;
    for (std::size_t i = 1; i < path.size(); ++i)
        total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
    // The path (0,0), (30,0), (30,10) is 40 long; fraction 0.875 wants 35, the first segment takes
    // off 30, and 5 of the second's 10 gives (30,5).
    double wanted = std::clamp(fraction, 0.0, 1.0) * total;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const double length = std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
        // The length test passes over repeated points, which would divide by zero below.
        if (wanted <= length && length > 0) {
            const double t = wanted / length;
            return {path[i - 1].x + (path[i].x - path[i - 1].x) * t,
                    path[i - 1].y + (path[i].y - path[i - 1].y) * t};
        }
        wanted -= length;
    }
    // Reached when all points coincide, or when rounding leaves a little distance over after the
    // last segment.
    return path.back();
}

TouchInjector::TouchInjector(std::weak_ptr<Window> window)
    : window_(std::move(window)), anchor_(std::make_shared<Object>()) {}

TouchInjector::~TouchInjector() {
    // Rounds still queued are dropped, so keep the injector until the seconds returned by tap or
    // drag have passed.
    RunLoop::main().cancelPreviousPerformRequests(anchor_);
}

void TouchInjector::after(double delay, std::function<void()> fn) {
    // Without a delay the round runs before this returns, so a drag of zero duration is complete
    // when drag returns.
    if (delay <= 0) {
        fn();
        return;
    }
    RunLoop::main().performAfterDelay(anchor_, delay, std::move(fn));
}

void TouchInjector::touchDown(std::int64_t id, Point point) {
    if (auto w = window_.lock())
        w->handleTouches({{id, TouchPhase::began, point}});
}

void TouchInjector::touchMove(std::int64_t id, Point point) {
    if (auto w = window_.lock())
        w->handleTouches({{id, TouchPhase::moved, point}});
}

void TouchInjector::touchUp(std::int64_t id, Point point) {
    if (auto w = window_.lock())
        w->handleTouches({{id, TouchPhase::ended, point}});
}

double TouchInjector::tap(Point point) {
    const std::int64_t id = nextFingerId();
    touchDown(id, point);
    auto window = window_;
    after(kTapHold, [window, id, point] {
        if (auto w = window.lock())
            w->handleTouches({{id, TouchPhase::ended, point}});
    });
    return kTapHold;
}

double TouchInjector::drag(const std::vector<Point>& path, double duration) {
    if (path.empty())
        return 0;
    // Negative, infinite and NaN durations become 0, which keeps the step count below finite.
    duration = std::isfinite(duration) ? std::max(duration, 0.0) : 0.0;
    const std::int64_t id = nextFingerId();
    // Each move carries the time the finger was there, as a touch screen stamps its samples, so a
    // late run loop cannot change the speed a screen computes from the timestamps.
    const double start = Clock::shared().monotonic();
    if (auto w = window_.lock())
        w->handleTouches({{id, TouchPhase::began, path.front()}}, start);
    auto window = window_;
    // 0.04 s is 2.4 intervals, rounded up to 3 steps at fractions 1/3, 2/3 and 1; zero duration
    // still gets one step.
    const int steps = std::max(1, static_cast<int>(std::ceil(duration / kMoveInterval)));
    for (int i = 1; i <= steps; ++i) {
        const double fraction = static_cast<double>(i) / steps;
        const Point p = pointAlongPath(path, fraction);
        const bool last = i == steps;
        const double at = start + duration * fraction;
        after(duration * fraction, [window, id, p, last, at] {
            if (auto w = window.lock()) {
                w->handleTouches({{id, TouchPhase::moved, p}}, at);
                if (last)
                    w->handleTouches({{id, TouchPhase::ended, p}}, at);
            }
        });
    }
    return duration;
}

} // namespace platform
