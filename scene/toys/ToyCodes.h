#pragma once

// The sound codes the character sends to the sound-code toys: a number from 0 to 255 played as
// eight tones near 18 kHz, a start tone, then four data tones (2 plus the base-4 digits of the
// number, least significant first) with a separator tone between each two of them.
//
// At a rate R a tone lasts L = R * 0.04 samples and each of the first seven is followed by
// G = R * 0.11 samples of silence; the first and last F = R * 0.005 samples of a tone fade
// linearly. The three products are single-precision and truncated: 1,764, 4,851 and 220 at
// 44,100 Hz, 48,069 samples for the whole code.

#include <array>
#include <cstdint>

constexpr int kToyCodeCount = 256;
constexpr int kToyCodeTones = 8;
// The lowest rate the codes are made at: below it the tones would not fit under its Nyquist limit.
constexpr int kToyCodeMinRate = 40000;
constexpr int kToyCodeRate = 44100;

// Tone index (1..5) to its frequency in Hz; index 0 answers 0.
float ToyToneFrequency(int toneIndex);

// The eight tone indices of code n (0..255); all zero for any other n.
std::array<std::uint8_t, kToyCodeTones> ToyCodeTones(int n);

// rate * seconds as a single-precision product, truncated: the sample counts of the toy codes and
// of the answer slots are made this way (44,100 * 0.04f gives 1,764 where the double product
// would give 1,763).
int ToySampleCount(int rate, float seconds);

// Samples per tone, per gap and per fade at `rate` (single-precision products, truncated).
int ToyToneLength(int rate);
int ToyGapLength(int rate);
int ToyFadeLength(int rate);
// Samples of a whole code: 8 tones and 7 gaps.
int ToyCodeLength(int rate);

// Writes one faded tone (ToyToneLength(rate) samples) into out and answers its length; 0 for a
// tone index outside 1..5 or a rate below kToyCodeMinRate.
int SynthesizeToyTone(int toneIndex, std::int16_t* out, int rate);

// Writes code n at `rate` into out, which holds `capacity` samples, and answers the samples
// written. 0, with nothing written, for n outside 0..255, a rate below kToyCodeMinRate, or a code
// longer than the capacity: a caller's buffer sized for one rate must not be overrun at a higher one.
int SynthesizeToyCode(int n, std::int16_t* out, int capacity, int rate);
