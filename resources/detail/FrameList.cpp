/*
 * Grows an animation's pose list at its end, either by easing towards a new key pose or by
 * repeating the last one.
 */
#include "resources/detail/FrameList.h"

namespace resgen {

// Appends n poses and leaves the starting pose in place, without repeating it. With n = 4 the
// fractions given to `ease` are 0.25, 0.5, 0.75 and 1; the cast matters, as whole-number division
// would give 0 for all but the last. A count of 0 or less adds nothing.
void FrameList::tweenTo(const KittenPose& to, int n)
{
    // Taken as a copy before the loop, because `back()` changes with each pose added and every
    // frame must blend from the same start. An empty list starts from the target itself.
    KittenPose from = poses_.empty() ? to : poses_.back();
    for (int k = 1; k <= n; ++k)
        poses_.push_back(blend(from, to, ease(static_cast<double>(k) / n)));
}

// Needs at least one pose in the list when n is above 0, since there is otherwise no last pose to
// repeat.
void FrameList::hold(int n)
{
    for (int k = 0; k < n; ++k)
        poses_.push_back(poses_.back());
}

} // namespace resgen
