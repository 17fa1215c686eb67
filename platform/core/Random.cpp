/*
 * Keeps one process-wide random source in the core state, built on first request and replaceable
 * at run time. One mutex guards both that source and the default seed; each DefaultRandom guards
 * its engine with its own.
 */
#include "platform/core/Random.h"

#include "platform/core/detail/CoreState.h"

namespace platform {

namespace {

// Outside the core state, whose reset must not forget it.
std::optional<std::uint64_t>& defaultSeed() {
    static std::optional<std::uint64_t> seed;
    return seed;
}

} // namespace

// The reference stays good only while the source is installed or someone holds a pointer to it.
Random& Random::shared() { return *sharedPtr(); }

std::shared_ptr<Random> Random::sharedPtr() {
    auto& s = detail::coreState();
    std::lock_guard lock(s.randomMutex);
    if (!s.random)
        s.random = defaultSeed() ? std::make_shared<DefaultRandom>(*defaultSeed()) : std::make_shared<DefaultRandom>();
    return s.random;
}

void Random::setShared(std::shared_ptr<Random> random) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.randomMutex);
    s.random = std::move(random);
}

void Random::resetShared() { setShared(nullptr); }

// A source already built is unchanged; the seed counts once resetShared() empties the slot and
// sharedPtr() builds again.
void Random::setDefaultSeed(std::optional<std::uint64_t> seed) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.randomMutex);
    defaultSeed() = seed;
}

DefaultRandom::DefaultRandom() {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device()};
    engine_.seed(seed);
}

DefaultRandom::DefaultRandom(std::uint64_t seed) : engine_(seed) {}

std::uint64_t DefaultRandom::uniform(std::uint64_t upperBound) {
    // Zero would wrap upperBound - 1 to the largest 64-bit value. A bound of 12 draws from the
    // closed range 0 to 11.
    if (upperBound == 0)
        return 0;
    std::lock_guard lock(mutex_);
    return std::uniform_int_distribution<std::uint64_t>(0, upperBound - 1)(engine_);
}

double DefaultRandom::unit() {
    std::lock_guard lock(mutex_);
    // 53 random bits: every double in [0, 1) at that spacing, never 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

} // namespace platform
