#include "resources/detail/sounds/WheelSounds.h"

#include "resources/detail/sounds/SynthParts.h"

namespace resgen::synth {

namespace {

// Note frequencies of the jingles (equal temperament).
constexpr double kC5 = 523.25, kE5 = 659.25, kG5 = 783.99, kC6 = 1046.5, kE6 = 1318.5, kG6 = 1568.0;

} // namespace

void wheelClick(SoundBuffer& out)
{
    // A short wooden tick: a bright noise burst over a falling blip.
    Rng rng(0x5eed01);
    noiseBurst(out, 0.0, 0.04, 3200, 4, 0.006, 0.8, rng);
    glide(out, 0.0, 0.03, 1800, 900, 0.4);
    out.normalise(0.7);
}

void rouletteWin(SoundBuffer& out)
{
    bell(out, 0.00, kC6, 0.5, 0.7);
    bell(out, 0.10, kE6, 0.5, 0.6);
    bell(out, 0.20, kG6, 0.8, 0.6);
    out.normalise(0.7);
}

void rouletteMegaWin(SoundBuffer& out)
{
    // An arpeggio up twice, then a held chord with a shimmer of small bells.
    const double notes[] = {kC5, kE5, kG5, kC6, kE5, kG5, kC6, kE6};
    for (int i = 0; i < 8; ++i)
        bell(out, 0.08 * i, notes[i], 0.5, 0.6);
    for (double f : {kC6, kE6, kG6})
        bell(out, 0.7, f, 1.4, 0.45);
    for (int i = 0; i < 10; ++i)
        bell(out, 0.75 + 0.07 * i, 2 * kG6 - 60.0 * (i % 3), 0.25, 0.15);
    out.normalise(0.75);
}

void rouletteLoosing(SoundBuffer& out)
{
    // A "wah-wah" down the scale.
    glide(out, 0.00, 0.35, 392, 370, 0.7);
    glide(out, 0.35, 0.35, 370, 349, 0.7);
    glide(out, 0.70, 0.90, 349, 262, 0.7);
    out.normalise(0.6);
}

void wheelGood(SoundBuffer& out)
{
    // A bright fanfare over a burst of applause-like noise.
    Rng rng(0x5eed05);
    const double notes[] = {kG5, kC6, kE6, kG6};
    for (int i = 0; i < 4; ++i)
        bell(out, 0.09 * i, notes[i], 0.6, 0.6);
    for (double f : {kC6, kE6, kG6})
        bell(out, 0.4, f, 1.0, 0.4);
    for (int i = 0; i < 24; ++i)
        noiseBurst(out, 0.3 + 0.035 * i + 0.01 * (i % 3), 0.05, 2500 + 300 * (i % 4), 2, 0.012, 0.25, rng);
    out.normalise(0.7);
}

} // namespace resgen::synth
