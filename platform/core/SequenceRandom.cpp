/*
 * Plays back two scripted lists, integers and doubles, each with its own wrapping position, and
 * records the bounds asked for, all under one mutex.
 */
#include "platform/core/SequenceRandom.h"

#include <algorithm>
#include <cmath>

namespace platform {

SequenceRandom::SequenceRandom(std::vector<std::uint64_t> integers, std::vector<double> units)
    : integers_(std::move(integers)), units_(std::move(units)) {}

std::uint64_t SequenceRandom::uniform(std::uint64_t upperBound) {
    std::lock_guard lock(mutex_);
    bounds_.push_back(upperBound);
    if (integers_.empty() || upperBound == 0)
        return 0;
    // Scripted 7 and 3 with a bound of 5 answer 2, 3, 2 and so on; a zero bound has returned above
    // without using up an entry.
    const std::uint64_t v = integers_[nextInteger_];
    nextInteger_ = (nextInteger_ + 1) % integers_.size();
    return v % upperBound;
}

double SequenceRandom::unit() {
    std::lock_guard lock(mutex_);
    if (units_.empty())
        return 0;
    const double v = units_[nextUnit_];
    nextUnit_ = (nextUnit_ + 1) % units_.size();
    if (!(v >= 0)) // negative or NaN
        return 0;
    // nextafter gives the largest double below 1, so a scripted 1.0 stays inside the half-open
    // range.
    return std::min(v, std::nextafter(1.0, 0.0));
}

std::vector<std::uint64_t> SequenceRandom::requestedBounds() const {
    std::lock_guard lock(mutex_);
    return bounds_;
}

} // namespace platform
