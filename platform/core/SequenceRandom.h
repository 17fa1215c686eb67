#pragma once

// SequenceRandom: a scripted source for tests. uniform(n) answers the next scripted integer
// reduced into [0, n); unit() answers the next scripted double clamped into [0, 1). Each script
// repeats from its start when used up; an empty script answers 0. The bounds asked are recorded.

#include "platform/core/Random.h"

#include <vector>

namespace platform {

class SequenceRandom final : public Random {
public:
    explicit SequenceRandom(std::vector<std::uint64_t> integers, std::vector<double> units = {});

    std::uint64_t uniform(std::uint64_t upperBound) override;
    double unit() override;

    // The upper bounds passed to uniform(), in call order.
    std::vector<std::uint64_t> requestedBounds() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::uint64_t> integers_;
    std::vector<double> units_;
    std::size_t nextInteger_ = 0;
    std::size_t nextUnit_ = 0;
    std::vector<std::uint64_t> bounds_;
};

} // namespace platform
