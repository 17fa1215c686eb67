/*
 * Generates voices, noise and tones sample by sample. The parts that take a buffer turn times into
 * sample positions, grow the buffer to cover their end and add to what it holds, so they can
 * overlap; none of them limits the level. Noise parts draw from the caller's generator, so the
 * order of calls sharing one affects the result, while periodicNoise seeds its own and returns a
 * separate table.
 */
#include "resources/detail/sounds/SynthParts.h"

#include "resources/ResourceTables.h"

#include <algorithm>
#include <cmath>

namespace resgen::synth {

namespace {

constexpr double kFs = kSampleRate;

size_t at(double seconds)
{
    // Negative times count as 0, and fractions of a sample are dropped.
    return static_cast<size_t>(std::max(0.0, seconds) * kFs);
}

} // namespace

void syllable(SoundBuffer& out, double start, double length, double f0a, double f0b, Vowel va, Vowel vb,
              double breath, double amp, Rng& rng, double vibratoHz)
{
    size_t first = at(start), n = at(length);
    out.ensure(first + n);
    double phase = 0;
    BandPass hiss(2200, 0.8, kFs);
    std::vector<float> source(n);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        double f0 = f0a + (f0b - f0a) * t;
        if (vibratoHz > 0)
            f0 *= 1 + 0.03 * std::sin(2 * M_PI * vibratoHz * i / kFs);
        // Adding up each sample's share of a cycle keeps the wave continuous while the pitch
        // moves.
        phase += f0 / kFs;
        phase -= std::floor(phase);
        // a soft-cornered pulse: rich in harmonics, not harsh
        double pulse = std::pow(0.5 - 0.5 * std::cos(2 * M_PI * phase), 6) - 0.23;
        // The 0.23 taken off is close to the pulse's mean (924 / 4096, about 0.226), which leaves
        // little constant offset; values run from -0.23 to 0.77.
        source[i] = static_cast<float>(pulse);
    }
    // formants move with the vowel; the filters are set anew in short blocks
    const size_t block = 64;
    std::vector<double> x1(3), x2(3), y1(3), y2(3);
    // Only the coefficients change per block; x1 to y2 carry over, since clearing them would break
    // the wave at each block edge.
    for (size_t b = 0; b < n; b += block) {
        double t = static_cast<double>(b) / n;
        double f[3] = {va.f1 + (vb.f1 - va.f1) * t, va.f2 + (vb.f2 - va.f2) * t, va.f3 + (vb.f3 - va.f3) * t};
        static const double kGain[3] = {1.0, 0.6, 0.25};
        static const double kQ[3] = {6, 9, 10};
        double coef[3][4];
        for (int k = 0; k < 3; ++k) {
            double w0 = 2 * M_PI * f[k] / kFs, alpha = std::sin(w0) / (2 * kQ[k]), a0 = 1 + alpha;
            coef[k][0] = alpha / a0;
            coef[k][1] = -alpha / a0;
            coef[k][2] = -2 * std::cos(w0) / a0;
            coef[k][3] = (1 - alpha) / a0;
        }
        for (size_t i = b; i < std::min(n, b + block); ++i) {
            double t2 = static_cast<double>(i) / n;
            // Ramps up over the first 8% of the syllable while the second factor falls, to about
            // 0.66 halfway and towards 0 at the end.
            double env = std::min(1.0, t2 / 0.08) * std::pow(std::max(0.0, 1 - t2), 0.6);
            double voiced = 0;
            for (int k = 0; k < 3; ++k) {
                double y = coef[k][0] * source[i] + coef[k][1] * x2[k] - coef[k][2] * y1[k] - coef[k][3] * y2[k];
                x2[k] = x1[k];
                x1[k] = source[i];
                y2[k] = y1[k];
                y1[k] = y;
                voiced += kGain[k] * y;
            }
            // The breath is gone after 30% of the syllable, but noise is still drawn for every
            // sample, so the generator moves on by n whatever the breath.
            double h = breath * hiss(static_cast<float>(rng.uniform())) * std::max(0.0, 1 - t2 / 0.3);
            out.samples[first + i] += static_cast<float>(amp * env * (voiced * 3 + h));
        }
    }
}

void breath(SoundBuffer& out, double start, double length, double amp, Rng& rng)
{
    size_t first = at(start), n = at(length);
    out.ensure(first + n);
    BandPass band(1500, 0.6, kFs);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        out.samples[first + i] += static_cast<float>(amp * std::sin(M_PI * t) * band(static_cast<float>(rng.uniform())));
    }
}

void noiseBurst(SoundBuffer& out, double start, double length, double centre, double q, double decay, double amp,
                Rng& rng)
{
    size_t first = at(start), n = at(length);
    out.ensure(first + n);
    BandPass band(centre, q, kFs);
    for (size_t i = 0; i < n; ++i) {
        double t = i / kFs;
        // The decay is a time in seconds: with slap's 0.015 the noise is down to about 37% after
        // 15 ms. The 3 ms ramp softens the start.
        double env = std::min(1.0, t / 0.003) * std::exp(-t / decay);
        out.samples[first + i] += static_cast<float>(amp * env * band(static_cast<float>(rng.uniform())) * 3);
    }
}

void glide(SoundBuffer& out, double start, double length, double fa, double fb, double amp)
{
    size_t first = at(start), n = at(length);
    out.ensure(first + n);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / n;
        // Moves by equal ratios, not equal steps: 420 to 140 Hz passes about 242 Hz halfway. Both
        // frequencies must be above 0.
        phase += (fa * std::pow(fb / fa, t)) / kFs;
        double env = std::min(1.0, i / (0.004 * kFs)) * std::pow(1 - t, 2);
        out.samples[first + i] += static_cast<float>(amp * env * std::sin(2 * M_PI * phase));
    }
}

void bell(SoundBuffer& out, double start, double freq, double length, double amp)
{
    // Each row holds a multiple of freq, a level and a decay rate; higher partials are quieter and
    // die sooner.
    static const double kPartials[][3] = {{1, 1, 1}, {2, 0.45, 1.6}, {3.01, 0.25, 2.4}, {4.2, 0.12, 3.5}, {5.43, 0.06, 5}};
    size_t first = at(start), n = at(length);
    out.ensure(first + n);
    for (const auto& partial : kPartials) {
        double f = freq * partial[0];
        // Partials above half the sample rate would fold back as false tones, so they are dropped
        // with a 500 Hz margin.
        if (f > kFs / 2 - 500)
            continue;
        for (size_t i = 0; i < n; ++i) {
            double t = i / kFs;
            // The first partial falls to exp(-4.5), about 1%, by the end of the tone.
            double env = std::min(1.0, t / 0.002) * std::exp(-t * partial[2] * 4.5 / length);
            out.samples[first + i] += static_cast<float>(amp * partial[1] * env * std::sin(2 * M_PI * f * t));
        }
    }
}

std::vector<float> periodicNoise(int period, double centre, double q, std::uint32_t seed)
{
    Rng rng(seed);
    std::vector<float> white(period), out(period);
    for (float& s : white)
        s = static_cast<float>(rng.uniform());
    // Filtering the noise twice round keeps only the second pass: the filter's state then runs
    // on across the wrap, so the result repeats without a seam.
    BandPass band(centre, q, kFs);
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < period; ++i) {
            float y = band(white[i]);
            if (pass == 1)
                out[i] = y;
        }
    return out;
}

} // namespace resgen::synth
