#pragma once

// Random: the injectable source of chance. Everything that draws a random number draws it from
// Random::shared(), so tests install a seeded DefaultRandom or a SequenceRandom.
//
//   auto i = Random::shared().uniform(12);   // 0..11
//   if (Random::shared().unit() < 0.25) ...

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>

namespace platform {

class Random {
public:
    virtual ~Random() = default;
    // A uniform integer in [0, upperBound); 0 when upperBound is 0.
    virtual std::uint64_t uniform(std::uint64_t upperBound) = 0;
    // A uniform double in [0, 1).
    virtual double unit() = 0;

    // A uniform 32-bit value.
    std::uint32_t next32() { return static_cast<std::uint32_t>(uniform(std::uint64_t{1} << 32)); }

    // The process-wide source (a DefaultRandom seeded from the machine until one is installed).
    // Thread-safe.
    static Random& shared();
    static std::shared_ptr<Random> sharedPtr();
    static void setShared(std::shared_ptr<Random> random);
    // Test-only: back to a fresh DefaultRandom.
    static void resetShared();
    // Test-only: with a seed, the DefaultRandom made on first use and by every reset is seeded
    // with it (a fuzzing run repeats its draws); nullopt puts the machine's entropy back. Kept
    // across resetCoreStateForTesting.
    static void setDefaultSeed(std::optional<std::uint64_t> seed);
};

// A seedable Mersenne twister; thread-safe.
class DefaultRandom final : public Random {
public:
    DefaultRandom();                             // seeded from the machine's entropy
    explicit DefaultRandom(std::uint64_t seed);  // the same seed gives the same numbers

    std::uint64_t uniform(std::uint64_t upperBound) override;
    double unit() override;

private:
    std::mutex mutex_;
    std::mt19937_64 engine_;
};

} // namespace platform
