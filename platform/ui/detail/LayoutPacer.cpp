#include "platform/ui/detail/LayoutPacer.h"

#include <algorithm>

namespace platform::detail {

double LayoutPacer::delayAt(double now) const {
    if (!hasLast_)
        return 0;
    // A clock that went back (a test's new manual clock) does not hold layouts back.
    if (now < last_)
        return 0;
    // A timer set for the end of the interval may wake a rounding error early.
    const double left = last_ + kInterval - now;
    return left < kSlack ? 0 : left;
}

} // namespace platform::detail
