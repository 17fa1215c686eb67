/*
 * Computes test signals in floating point, one sample at a time, and brings each value into the
 * 16-bit range through toSample. Noise and speech draw from a generator that lives within one
 * call, so calls share nothing and the seed fixes the result. The order of the draws is part of
 * that result: an added or moved next() changes what follows it.
 */
#include "platform/testing/media/TestSignals.h"

#include <algorithm>
#include <cmath>

namespace platform::testing {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Clamping comes before the narrowing cast, so 40000 becomes 32767 instead of wrapping to a
// negative sample.
std::int16_t toSample(double v) { return std::int16_t(std::clamp(std::lround(v), -32768L, 32767L)); }

// A small fixed generator (numerical recipes LCG), so signals do not depend on the library's.
struct Lcg {
    std::uint32_t state;
    double next() { // [-1, 1)
        state = state * 1664525u + 1013904223u;
        // The 24 high bits divided by 2^23 give 0 up to just below 2; taking 1 off centres them on
        // 0.
        return double(state >> 8) / double(1u << 23) - 1.0;
    }
};

} // namespace

std::vector<std::int16_t> tone(double frequency, double seconds, int rate, double amplitude) {
    std::vector<std::int16_t> out(std::size_t(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = toSample(amplitude * std::sin(2 * kPi * frequency * double(i) / rate));
    return out;
}

std::vector<std::int16_t> harmonicBurst(double f0, int count, double seconds, int rate, double amplitude) {
    std::vector<double> v(std::size_t(seconds * rate));
    // The peak of the sum is known only after a full pass, so scaling needs a second one. With
    // count 0 it stays 0 and the output is silent.
    double peak = 0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        double s = 0;
        for (int h = 1; h <= count; ++h)
            s += std::sin(2 * kPi * f0 * h * double(i) / rate);
        v[i] = s;
        peak = std::max(peak, std::abs(s));
    }
    std::vector<std::int16_t> out(v.size());
    for (std::size_t i = 0; i < v.size(); ++i)
        out[i] = toSample(peak > 0 ? v[i] * amplitude / peak : 0);
    return out;
}

std::vector<std::int16_t> noise(double seconds, int rate, double amplitude, std::uint32_t seed) {
    Lcg g{seed};
    std::vector<std::int16_t> out(std::size_t(seconds * rate));
    for (auto& s : out)
        s = toSample(amplitude * g.next());
    return out;
}

std::vector<std::int16_t> speechLike(double seconds, int rate, double amplitude, std::uint32_t seed) {
    Lcg g{seed};
    const std::size_t total = std::size_t(seconds * rate);
    std::vector<std::int16_t> out;
    out.reserve(total);
    double phase = 0;
    while (out.size() < total) {
        // 0.15 to 0.3 s, so at 16000 Hz from 2400 to just under 4800 samples.
        const std::size_t syllable = std::size_t((0.225 + 0.075 * g.next()) * rate);
        const double f0Start = 135 + 35 * g.next();
        const double f0End = 135 + 35 * g.next();
        const double level = amplitude * (0.7 + 0.3 * g.next());
        for (std::size_t i = 0; i < syllable && out.size() < total; ++i) {
            const double t = double(i) / double(syllable);
            const double f0 = f0Start + (f0End - f0Start) * t;
            // Phase counts periods and is accumulated, so the gliding pitch makes no jumps;
            // dropping whole periods changes no harmonic, as h is an integer.
            phase += f0 / rate;
            phase -= std::floor(phase);
            // A falling sawtooth pulse per period, softened by a few harmonics' worth of shape.
            double s = 0;
            for (int h = 1; h <= 12; ++h)
                s += std::sin(2 * kPi * h * phase) / h;
            const double envelope = std::sin(kPi * t);
            out.push_back(toSample(level * envelope * s / 1.85 + 60 * g.next()));
        }
        const std::size_t gap = std::size_t((0.08 + 0.04 * g.next()) * rate);
        for (std::size_t i = 0; i < gap && out.size() < total; ++i)
            out.push_back(toSample(60 * g.next()));
    }
    return out;
}

void append(std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b) { a.insert(a.end(), b.begin(), b.end()); }

} // namespace platform::testing
