#include "resources/detail/sounds/SoundSynth.h"

#include "resources/ResourceTables.h"
#include "resources/detail/sounds/SynthParts.h"

#include <algorithm>
#include <cmath>

namespace resgen::synth {

namespace {

constexpr double kFs = kSampleRate;
constexpr int kTail = kLoopTailSamples * 3 / 2; // past the loop end, fading out

// Writes intro, loop body and tail: sample n of the file is body((n - loop.start) mod period),
// shaped by `intro` before the loop and faded after its end.
template <typename Body, typename Intro>
void layOut(SoundBuffer& out, LoopPoints loop, Body body, Intro intro)
{
    const int period = loop.end - loop.start;
    const int total = loop.end + kTail;
    out.ensure(static_cast<size_t>(total));
    for (int n = 0; n < total; ++n) {
        int k = ((n - loop.start) % period + period) % period;
        double v = body(k);
        if (n < loop.start)
            v = intro(n, v);
        else if (n >= loop.end)
            v *= 1.0 - static_cast<double>(n - loop.end) / kTail;
        out.samples[n] += static_cast<float>(v);
    }
}

double note(int semitonesFromA4)
{
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// Adds a music-box tone into a circular buffer, wrapping past its end.
void circularBell(std::vector<float>& ring, int onset, double freq, double seconds, double amp)
{
    SoundBuffer tone;
    bell(tone, 0, freq, seconds, amp);
    const int period = static_cast<int>(ring.size());
    for (size_t i = 0; i < tone.samples.size(); ++i)
        ring[(onset + i) % period] += tone.samples[i];
}

} // namespace

void toothbrushLoop(SoundBuffer& out)
{
    // scrubbing: bright noise in four strokes per loop
    const LoopPoints loop = kToothbrushLoop;
    const int period = loop.end - loop.start;
    std::vector<float> hiss = periodicNoise(period, 3800, 1.1, 3801);
    std::vector<float> rasp = periodicNoise(period, 900, 2.0, 901);
    layOut(
        out, loop,
        [&](int k) {
            double stroke = std::sin(M_PI * 4.0 * k / period);
            return (hiss[k] * 1.0 + rasp[k] * 0.6) * (0.35 + 0.65 * stroke * stroke);
        },
        [](int, double v) { return v; });
    out.normalise(0.5);
}

void showerLoop(SoundBuffer& out)
{
    // the tap squeaks, water swells in, then runs steadily
    const LoopPoints loop = kShowerLoop;
    const int period = loop.end - loop.start;
    std::vector<float> rush = periodicNoise(period, 1300, 0.7, 1301);
    std::vector<float> spray = periodicNoise(period, 4500, 0.9, 4501);
    layOut(
        out, loop, [&](int k) { return rush[k] * 0.8 + spray[k] * 0.7; },
        [&](int n, double v) {
            double t = static_cast<double>(n) / loop.start;
            double swell = t < 0.3 ? 0 : std::pow((t - 0.3) / 0.7, 1.5);
            return v * swell;
        });
    SoundBuffer tap;
    glide(tap, 0.05, 0.22, 900, 1400, 0.08);
    for (size_t i = 0; i < tap.samples.size(); ++i)
        out.samples[i] += tap.samples[i];
    out.normalise(0.5);
}

void blowdryLoop(SoundBuffer& out)
{
    // the motor spins up for a second, then hums steadily with the air rushing
    const LoopPoints loop = kBlowdryLoop;
    const int period = loop.end - loop.start;
    const double hum = 72.0 * kFs / period; // a whole number of cycles per loop: about 120 Hz
    std::vector<float> air = periodicNoise(period, 2500, 0.6, 2501);
    // phase of the spin-up, so the steady hum starts exactly where it ends
    std::vector<double> phase(loop.start + 1);
    double p = 0;
    for (int n = 0; n <= loop.start; ++n) {
        phase[n] = p;
        double t = static_cast<double>(n) / loop.start;
        p += (30 + (hum - 30) * std::sqrt(t)) / kFs * 2 * M_PI;
    }
    const double startPhase = phase[loop.start];
    auto motor = [](double ph) { return std::sin(ph) + 0.5 * std::sin(2 * ph) + 0.3 * std::sin(3 * ph); };
    layOut(
        out, loop, [&](int k) { return 0.25 * motor(startPhase + 2 * M_PI * hum * k / kFs) + air[k] * 0.9; },
        [&](int n, double) {
            double t = static_cast<double>(n) / loop.start;
            int k = ((n - loop.start) % period + period) % period;
            return 0.25 * motor(phase[n]) * t + air[k] * 0.9 * t * t;
        });
    out.normalise(0.5);
}

void timerLoop(SoundBuffer& out)
{
    // 64 s of a music-box tune over a soft tick each second; it repeats with the loop's period
    const LoopPoints loop = kTimerLoop;
    const int period = loop.end - loop.start;
    std::vector<float> ring(period, 0.0f);
    // I - vi - IV - V in C, arpeggiated in half-second steps
    static const int kChords[4][3] = {{3, 7, 10}, {0, 3, 7}, {-4, 0, 3}, {-2, 2, 5}};
    static const int kPattern[8] = {0, 1, 2, 1, 2, 1, 0, 2};
    const int step = kSampleRate / 2;
    for (int i = 0; i < 128; ++i) {
        const int* chord = kChords[(i / 8) % 4];
        int octave = (i / 32) % 2 == 0 ? 12 : 24;
        int tone = chord[kPattern[i % 8]] + octave;
        if (i % 16 == 15)
            tone += 12; // a lift at the end of each phrase
        circularBell(ring, i * step, note(tone), 1.2, i % 8 == 0 ? 0.5 : 0.35);
        if (i % 8 == 0)
            circularBell(ring, i * step, note(chord[0]), 1.6, 0.2);
    }
    Rng rng(6464);
    for (int s = 0; s < 64; ++s) {
        SoundBuffer tick;
        noiseBurst(tick, 0, 0.02, 5000, 2.0, 0.004, 0.25, rng);
        for (size_t i = 0; i < tick.samples.size(); ++i)
            ring[(s * kSampleRate + i) % period] += tick.samples[i];
    }
    layOut(out, loop, [&](int k) { return ring[k]; }, [](int, double v) { return v; });
    out.normalise(0.5);
}

void puzzleFinished(SoundBuffer& out)
{
    static const int kTones[] = {3, 7, 10, 15};
    for (int i = 0; i < 4; ++i)
        bell(out, 0.12 * i, note(kTones[i] + 12), 0.9, 0.6);
    out.normalise(0.6);
}

void pushMusic(SoundBuffer& out)
{
    static const int kTones[] = {10, 12, 14, 17, 14, 10, 12, 10};
    for (int i = 0; i < 8; ++i)
        bell(out, 0.3 * i, note(kTones[i] + 12), i == 7 ? 1.2 : 0.8, 0.6);
    out.normalise(0.6);
}

} // namespace resgen::synth
