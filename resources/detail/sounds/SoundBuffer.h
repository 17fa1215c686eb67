#pragma once

// SoundBuffer: mono samples in -1..1 at 22,050 Hz, with the small DSP pieces the sound
// synthesisers share. Randomness comes from a seeded generator, so every run is the same.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace resgen {

struct SoundBuffer {
    std::vector<float> samples;

    void ensure(std::size_t n)
    {
        if (samples.size() < n)
            samples.resize(n, 0.0f);
    }
    // Scales to the given peak (sounds are never silent, never clipped).
    void normalise(double peak);
};

class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 1) {}
    std::uint32_t next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    double uniform() { return next() / 2147483648.0 - 1.0; } // -1..1

private:
    std::uint32_t state_;
};

// A two-pole resonant band-pass (constant peak gain).
class BandPass {
public:
    BandPass(double centreHz, double q, double sampleRate);
    float operator()(float x);

private:
    double b0_, b2_, a1_, a2_;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

} // namespace resgen
