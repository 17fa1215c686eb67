#pragma once

// The running animations of one view, and the open animation blocks. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Timer;

namespace detail {

enum AnimatedProperty : int { kAnimatedCenter, kAnimatedBounds, kAnimatedTransform, kAnimatedAlpha, kAnimatedBackground, kAnimatedCount };

// One animate() call: its completion runs once, with finished = false when one of its movements
// was taken over or stopped.
struct AnimationGroup {
    std::function<void(bool finished)> completion;
    std::shared_ptr<Timer> timer;
    int moving = 0; // movements not yet taken over or stopped
    bool finished = true;
    bool completed = false;
};

struct PropertyAnimation {
    std::vector<double> from;
    std::vector<double> to;
    double begin = 0; // monotonic clock seconds
    double duration = 0;
    std::uint32_t curve = 0;
    std::shared_ptr<AnimationGroup> group;

    double end() const { return begin + duration; }
};

struct ViewAnimations {
    std::array<std::optional<PropertyAnimation>, kAnimatedCount> properties;
};

// An open animation block.
struct AnimationBlock {
    double duration = 0;
    double delay = 0;
    std::uint32_t options = 0;
    std::shared_ptr<AnimationGroup> group;
};

// Where the curve is at the fraction t (0..1) of the duration; curve is the options' curve bits.
double animationProgress(std::uint32_t curve, double t);

} // namespace detail
} // namespace platform
