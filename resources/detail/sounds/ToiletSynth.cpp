#include "resources/detail/sounds/ToiletSynth.h"

#include "resources/ResourceTables.h"
#include "resources/detail/sounds/SynthParts.h"

#include <cmath>

namespace resgen::synth {

namespace {

constexpr double kFs = kSampleRate;

// A low buzz: a pulse whose pitch wobbles and sinks, with a puff of noise, in `puffs` bursts.
void fart(SoundBuffer& out, double length, int puffs, double pitch, std::uint32_t seed)
{
    Rng rng(seed);
    const size_t n = static_cast<size_t>(length * kFs);
    out.ensure(n);
    BandPass body(260, 1.2, kFs);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = i / kFs, u = t / length;
        const double f = pitch * (1 - 0.35 * u) * (1 + 0.12 * std::sin(2 * M_PI * 7 * t) + 0.05 * rng.uniform());
        phase += f / kFs;
        const double pulse = phase - std::floor(phase) < 0.3 ? 1.0 : -0.43;
        const double burst = 0.55 + 0.45 * std::cos(2 * M_PI * puffs * u);
        const double env = std::min(1.0, t / 0.01) * std::min(1.0, (length - t) / 0.08) * burst;
        out.samples[i] += static_cast<float>(env * (0.8 * body(static_cast<float>(pulse)) + 0.15 * rng.uniform()));
    }
    out.normalise(0.7);
}

double noteFrequency(int note)
{
    // c2 f2 c3 e3 f3 g3 a3 d4, sounding two octaves up: C4 F4 C5 E5 F5 G5 A5 D6
    static const double kHz[] = {261.63, 349.23, 523.25, 659.26, 698.46, 783.99, 880.0, 1174.66};
    return kHz[note];
}

} // namespace

void fartShort(SoundBuffer& out) { fart(out, 0.5, 1, 95, 101); }
void fartMedium(SoundBuffer& out) { fart(out, 1.0, 3, 85, 102); }
void fartLong(SoundBuffer& out) { fart(out, 1.9, 6, 78, 103); }

void paperSad(SoundBuffer& out)
{
    Rng rng(77);
    syllable(out, 0.03, 0.45, 520, 430, kVowelA, kVowelO, 0.3, 0.9, rng);
    syllable(out, 0.55, 0.7, 470, 300, kVowelO, kVowelU, 0.2, 0.8, rng, 5);
    out.normalise(0.6);
}

template <int Note> void musicBoxNote(SoundBuffer& out)
{
    bell(out, 0, noteFrequency(Note), 1.1, 0.8);
    if (Note == 3) // e3g3: the third on top
        bell(out, 0, noteFrequency(5), 1.1, 0.6);
    out.normalise(0.5);
}

template void musicBoxNote<0>(SoundBuffer&);
template void musicBoxNote<1>(SoundBuffer&);
template void musicBoxNote<2>(SoundBuffer&);
template void musicBoxNote<3>(SoundBuffer&);
template void musicBoxNote<4>(SoundBuffer&);
template void musicBoxNote<5>(SoundBuffer&);
template void musicBoxNote<6>(SoundBuffer&);
template void musicBoxNote<7>(SoundBuffer&);

} // namespace resgen::synth
