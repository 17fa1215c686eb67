/*
 * Builds voices, slaps, spits, a purr and bell sounds by mixing parts into the buffer at set
 * times, in seconds from its start. Parts may overlap, since each adds to what is there, and the
 * closing normalise brings the sum to its final level, so it has to come last. Sounds that use
 * noise seed their own generators, which makes them come out the same in every run.
 */
#include "resources/detail/sounds/SoundSynth.h"

#include "resources/ResourceTables.h"
#include "resources/detail/sounds/SynthParts.h"

#include <cmath>

namespace resgen::synth {

namespace {

constexpr double kFs = kSampleRate;

// A run of laugh syllables: n syllables, pitch from f0a down (or up) to f0b.
void laughRun(SoundBuffer& out, double start, int n, double spacing, double length, double f0a, double f0b, Vowel v,
              std::uint32_t seed)
{
    // One generator serves the whole run, so the breath noise differs from syllable to syllable.
    Rng rng(seed);
    for (int i = 0; i < n; ++i) {
        // Runs from 0 at the first syllable to 1 at the last: haha1's four get 540, 516.7, 493.3
        // and 470 Hz. A single syllable takes 0, which avoids 0 / 0.
        double t = n > 1 ? static_cast<double>(i) / (n - 1) : 0;
        double f0 = f0a + (f0b - f0a) * t;
        // Each syllable falls in pitch within itself, even when the run climbs as in hihi7, and
        // the last is a quarter quieter than the first.
        syllable(out, start + i * spacing, length, f0 * 1.04, f0 * 0.94, v, v, 0.35, 1.0 - 0.25 * t, rng);
    }
}

} // namespace

void haha1(SoundBuffer& out)
{
    laughRun(out, 0.02, 4, 0.19, 0.13, 540, 470, kVowelA, 11);
    out.normalise(0.6);
}

void haha6(SoundBuffer& out)
{
    laughRun(out, 0.02, 6, 0.17, 0.12, 620, 430, kVowelA, 16);
    Rng rng(61);
    // The last syllable ends at 0.02 + 5 * 0.17 + 0.12 = 0.99 s, so the breath follows a short
    // gap.
    breath(out, 1.08, 0.25, 0.25, rng);
    out.normalise(0.6);
}

void hihi3(SoundBuffer& out)
{
    laughRun(out, 0.02, 3, 0.16, 0.11, 820, 760, kVowelI, 3);
    out.normalise(0.6);
}

void hihi7(SoundBuffer& out)
{
    laughRun(out, 0.02, 4, 0.15, 0.1, 760, 860, kVowelI, 7);
    out.normalise(0.6);
}

void hihi10(SoundBuffer& out)
{
    laughRun(out, 0.02, 5, 0.12, 0.08, 880, 740, kVowelI, 10);
    out.normalise(0.6);
}

void hihi13(SoundBuffer& out)
{
    laughRun(out, 0.02, 3, 0.15, 0.1, 900, 840, kVowelI, 13);
    Rng rng(131);
    syllable(out, 0.5, 0.35, 950, 720, kVowelI, kVowelE, 0.3, 0.9, rng);
    out.normalise(0.6);
}

void lol(SoundBuffer& out)
{
    // a rolling laugh: quick syllables that slow down and drop, a gasp, a last "aah"
    Rng rng(1001);
    double t = 0.02;
    for (int i = 0; i < 12; ++i) {
        double k = i / 11.0;
        double f0 = 680 - 280 * k;
        syllable(out, t, 0.1 + 0.04 * k, f0 * 1.05, f0 * 0.93, i % 2 ? kVowelO : kVowelA, kVowelA, 0.4, 1.0, rng);
        // The step grows from 0.15 to 0.2 s and stays longer than the syllable, which grows from
        // 0.1 to 0.14 s, so the syllables don't overlap. The loop leaves t at 2.12 s.
        t += 0.15 + 0.05 * k;
    }
    breath(out, t, 0.3, 0.35, rng);
    syllable(out, t + 0.35, 0.5, 520, 360, kVowelA, kVowelO, 0.3, 0.9, rng);
    out.normalise(0.6);
}

void poke6(SoundBuffer& out)
{
    Rng rng(6);
    syllable(out, 0.01, 0.3, 430, 300, kVowelU, kVowelU, 0.7, 1.0, rng);
    out.normalise(0.6);
}

void poke9(SoundBuffer& out)
{
    Rng rng(9);
    syllable(out, 0.01, 0.26, 640, 960, kVowelI, kVowelI, 0.2, 1.0, rng);
    out.normalise(0.6);
}

void poke16(SoundBuffer& out)
{
    Rng rng(16);
    syllable(out, 0.01, 0.45, 520, 780, kVowelE, kVowelU, 0.2, 1.0, rng);
    out.normalise(0.6);
}

void swipeLoop(SoundBuffer& out)
{
    // purring: low rumble pulsing about 25 times a second, louder on the out-breath
    const double seconds = 2.8;
    out.ensure(static_cast<size_t>(seconds * kFs));
    Rng rng(2525);
    BandPass low(140, 0.9, kFs), lower(70, 1.2, kFs);
    for (size_t n = 0; n < out.samples.size(); ++n) {
        double t = n / kFs;
        // Swings between 0.2 and 1 every 0.9 s.
        double breathCycle = 0.6 + 0.4 * std::sin(2 * M_PI * t / 0.9);
        // Cubing narrows each pulse: the halfway level of 0.5 drops to 0.125.
        double pulse = std::pow(0.5 + 0.5 * std::sin(2 * M_PI * 25 * t), 3);
        double fade = std::min(1.0, t / 0.1) * std::min(1.0, (seconds - t) / 0.2);
        float noise = static_cast<float>(rng.uniform());
        out.samples[n] += static_cast<float>((low(noise) * 2 + lower(noise) * 3) * pulse * breathCycle * fade);
    }
    Rng voice(2526);
    // Ends at 0.5 s, well inside the purr, so it doesn't lengthen the buffer.
    syllable(out, 0.05, 0.45, 230, 200, kVowelU, kVowelU, 0.1, 0.25, voice);
    out.normalise(0.55);
}

void stretch(SoundBuffer& out)
{
    Rng rng(2);
    syllable(out, 0.01, 0.55, 320, 820, kVowelI, kVowelE, 0.1, 1.0, rng, 9);
    out.normalise(0.6);
}

void slap(SoundBuffer& out)
{
    Rng rng(22);
    noiseBurst(out, 0.0, 0.06, 1800, 1.4, 0.015, 1.0, rng);
    glide(out, 0.02, 0.35, 420, 140, 0.7);
    out.normalise(0.6);
}

void spit(SoundBuffer& out)
{
    Rng rng(33);
    noiseBurst(out, 0.0, 0.03, 500, 1.0, 0.01, 0.6, rng);    // "p"
    noiseBurst(out, 0.06, 0.2, 3000, 0.9, 0.07, 1.0, rng);   // "too"
    glide(out, 0.3, 0.06, 1200, 600, 0.5);                  // the drop lands
    out.normalise(0.6);
}

void spitShine(SoundBuffer& out)
{
    Rng rng(34);
    noiseBurst(out, 0.0, 0.03, 500, 1.0, 0.01, 0.5, rng);
    noiseBurst(out, 0.06, 0.2, 3000, 0.9, 0.07, 0.8, rng);
    bell(out, 0.45, 1568, 0.9, 0.6);
    bell(out, 0.55, 2093, 0.9, 0.5);
    bell(out, 0.65, 2637, 1.0, 0.5);
    out.normalise(0.6);
}

void tingTing(SoundBuffer& out)
{
    bell(out, 0.0, 1318.5, 0.8, 0.8);
    bell(out, 0.14, 1975.5, 0.9, 0.7);
    out.normalise(0.6);
}

} // namespace resgen::synth
