// Block animations: the model takes the final values at once; the presentation moves from the
// drawn values to them on the clock, and the completion waits on the run loop.

#include "platform/ui/View.h"

#include "platform/ui/detail/UiGlobals.h"
#include "platform/ui/detail/ViewAnimations.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace detail {

namespace {

// A cubic Bezier timing curve from (0,0) to (1,1) through the control points (x1,y1), (x2,y2).
double bezier(double x1, double y1, double x2, double y2, double t) {
    const auto at = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // x(s) rises monotonically: bisection finds the s whose x is t.
    double lo = 0, hi = 1, s = t;
    // Sixty halvings shrink the interval to about the precision of a double, so no tolerance test
    // is needed.
    for (int i = 0; i < 60; ++i) {
        s = (lo + hi) / 2;
        (at(x1, x2, s) < t ? lo : hi) = s;
    }
    return at(y1, y2, s);
}

} // namespace

double animationProgress(std::uint32_t curve, double t) {
    t = std::clamp(t, 0.0, 1.0);
    // The linear value doubles as the mask for the curve bits, so other option bits don't disturb
    // the choice. Whatever matches none of the named cases gets the curve that is slow at both
    // ends.
    switch (curve & View::kAnimationCurveLinear) {
    case View::kAnimationCurveEaseIn:
        return bezier(0.42, 0, 1, 1, t);
    case View::kAnimationCurveEaseOut:
        return bezier(0, 0, 0.58, 1, t);
    case View::kAnimationCurveLinear:
        return t;
    default:
        return bezier(0.42, 0, 0.58, 1, t);
    }
}

} // namespace detail

namespace {

using detail::AnimationGroup;
using detail::PropertyAnimation;

double now() {
    return Clock::shared().monotonic();
}

// NaN and the infinities become 0 as well as negative values: -2 gives 0, 0.3 stays 0.3. The timer
// and the interpolation therefore get finite times.
double nonNegative(double seconds) {
    return std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
}

// Once: on the next turn of the run loop, so a completion never runs inside the change that ended
// its group.
void complete(const std::shared_ptr<AnimationGroup>& group) {
    if (group->completed)
        return;
    // Set before anything else, so the timer and an interruption can't both deliver the
    // completion.
    group->completed = true;
    if (group->timer)
        group->timer->invalidate();
    group->timer.reset();
    // The posted closure owns the completion and a copy of the flag, so it doesn't depend on the
    // group living on.
    if (auto completion = std::move(group->completion))
        RunLoop::main().post([completion = std::move(completion), finished = group->finished] { completion(finished); });
}

// A movement that stops before its end (taken over, or its view left the tree).
void interrupt(const PropertyAnimation& animation) {
    // The group is reached through the animation itself, so callers clear the slot only after this
    // call.
    const auto& group = animation.group;
    group->finished = false;
    // Movements that reach their end are not subtracted. The count gets to zero only when each
    // movement so far was interrupted, and then the group completes early. Otherwise the timer
    // completes it, with finished already false if one was interrupted.
    if (--group->moving <= 0)
        complete(group);
}

std::vector<double> interpolate(const PropertyAnimation& a, double time) {
    // Past the end the target is returned as stored, free of rounding from the curve.
    if (time >= a.end())
        return a.to;
    // During the delay the progress is 0, which holds the starting values. The division needs a
    // positive duration, which noteAnimatedChange ensures by storing no movement without one.
    const double t = time <= a.begin ? 0 : detail::animationProgress(a.curve, (time - a.begin) / a.duration);
    std::vector<double> values(a.to.size());
    // Both vectors must have the same layout. From 10 to 30 with progress 0.25 gives 15.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = a.from[i] + (a.to[i] - a.from[i]) * t;
    return values;
}

} // namespace

void View::animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    duration = nonNegative(duration);
    delay = nonNegative(delay);
    auto group = std::make_shared<AnimationGroup>();
    group->completion = std::move(completion);
    auto& blocks = detail::uiGlobals().animationBlocks;
    if (animations) {
        // Blocks form a stack: a nested animate pushes its own entry, and noteAnimatedChange reads
        // just the innermost one. The group is shared by the entry and by each movement the block
        // starts.
        blocks.push_back({duration, delay, options, group});
        // Closed again if the block throws.
        struct Close {
            std::vector<detail::AnimationBlock>& blocks;
            ~Close() { blocks.pop_back(); }
        } close{blocks};
        animations();
    }
    if (!group->completion)
        return;
    // A delay of 0.1 and a duration of 0.3 complete after 0.4 seconds, even if the block changed
    // nothing. With a total of zero the completion still goes through the run loop instead of
    // running here.
    const double total = duration + delay;
    if (total <= 0) {
        complete(group);
        return;
    }
    // The loop retains the one-shot timer until it fires; the group keeps it to stop it early
    // (complete() lets go of it, which ends the cycle).
    group->timer = RunLoop::main().scheduleTimer(total, Timer::Repeats::No, [group](Timer&) { complete(group); });
}

void View::animate(double duration, double delay, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    animate(duration, delay, kAnimationCurveEaseInOut, animations, std::move(completion));
}

void View::animate(double duration, const std::function<void()>& animations,
                   std::function<void(bool finished)> completion) {
    animate(duration, 0, kAnimationCurveEaseInOut, animations, std::move(completion));
}

// A high-water mark: new movements raise it and interruptions don't lower it, so it can be later
// than the last movement still running.
double View::animationsEndTime() {
    return detail::uiGlobals().animationsEnd;
}

// With presented set, answers what is drawn now; otherwise the model. The order of the components
// here is the one presentation() unpacks, so the two must change together.
std::vector<double> View::animatedValues(int property, bool presented) const {
    if (presented && animations_) {
        if (const auto& running = animations_->properties[property])
            return interpolate(*running, now());
    }
    switch (property) {
    case detail::kAnimatedCenter:
        return {center_.x, center_.y};
    case detail::kAnimatedBounds:
        return {bounds_.origin.x, bounds_.origin.y, bounds_.size.width, bounds_.size.height};
    case detail::kAnimatedTransform:
        return {transform_.a, transform_.b, transform_.c, transform_.d, transform_.tx, transform_.ty};
    case detail::kAnimatedAlpha:
        return {alpha_};
    default:
        return {backgroundColor_.red, backgroundColor_.green, backgroundColor_.blue, backgroundColor_.alpha};
    }
}

// Call it after the model has changed, with the values from before the change: the new ones are
// read from the model here. Both must use the layout of animatedValues.
void View::noteAnimatedChange(int property, const std::vector<double>& before) {
    const auto& blocks = detail::uiGlobals().animationBlocks;
    std::optional<PropertyAnimation>* slot = animations_ ? &animations_->properties[property] : nullptr;
    const double time = now();
    // What moved before: taken over by the new movement, or ended by a plain change.
    if (slot && *slot) {
        // A movement already past its end is just dropped, so its group still counts as finished.
        if (time < (*slot)->end())
            interrupt(**slot);
        slot->reset();
    }
    // Only the innermost block counts, so a block with zero duration makes plain changes even
    // inside an animated one.
    if (blocks.empty() || blocks.back().duration <= 0)
        return;
    const auto& block = blocks.back();
    std::vector<double> after = animatedValues(property, false);
    // Nothing to move, though an earlier movement has been interrupted by now.
    if (after == before)
        return;
    if (!animations_)
        animations_ = std::make_unique<detail::ViewAnimations>();
    PropertyAnimation animation;
    // Starting from the drawn value avoids a jump: a linear move from 0 to 100 taken over at a
    // quarter of its time goes on from 25, provided the caller passed the presented values.
    animation.from = before;
    animation.to = std::move(after);
    animation.begin = time + block.delay;
    animation.duration = block.duration;
    animation.curve = block.options;
    animation.group = block.group;
    // Balanced by interrupt() if this movement is stopped early.
    ++animation.group->moving;
    auto& globals = detail::uiGlobals();
    globals.animationsEnd = std::max(globals.animationsEnd, animation.end());
    animations_->properties[property] = std::move(animation);
    setNeedsDisplay();
}

// Clearing the slots makes the views show their model values at once. Completions are posted, not
// called, so none can change the slots or the subviews during this walk.
void View::stopAnimationsInTree() {
    if (animations_) {
        const double time = now();
        for (auto& slot : animations_->properties) {
            if (slot && time < slot->end())
                interrupt(*slot);
            slot.reset();
        }
    }
    for (const auto& sub : subviews_)
        sub->stopAnimationsInTree();
}

// Looks at this view alone, not its subviews. A movement still waiting out its delay counts as
// running.
bool View::hasRunningAnimations() const {
    if (!animations_)
        return false;
    const double time = now();
    return std::any_of(animations_->properties.begin(), animations_->properties.end(),
                       [&](const auto& slot) { return slot && time < slot->end(); });
}

View::Presentation View::presentation() const {
    // Starts from the model and overwrites just the properties that are moving, all at one reading
    // of the clock so that they stay in step.
    Presentation p{center_, bounds_, transform_, alpha_, backgroundColor_};
    if (!animations_)
        return p;
    const double time = now();
    for (int property = 0; property < detail::kAnimatedCount; ++property) {
        const auto& slot = animations_->properties[property];
        if (!slot || time >= slot->end())
            continue;
        const std::vector<double> v = interpolate(*slot, time);
        switch (property) {
        case detail::kAnimatedCenter:
            p.center = {v[0], v[1]};
            break;
        case detail::kAnimatedBounds:
            p.bounds = Rect::make(v[0], v[1], v[2], v[3]);
            break;
        case detail::kAnimatedTransform:
            p.transform = AffineTransform{v[0], v[1], v[2], v[3], v[4], v[5]};
            break;
        case detail::kAnimatedAlpha:
            p.alpha = v[0];
            break;
        default:
            p.backgroundColor = Color::rgba(v[0], v[1], v[2], v[3]);
            break;
        }
    }
    return p;
}

} // namespace platform
