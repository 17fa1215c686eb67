#pragma once

// Building blocks of the synthesised sounds. Times in seconds, frequencies in Hz; each adds into
// the buffer, growing it as needed.

#include "resources/detail/sounds/SoundBuffer.h"

#include <vector>

namespace resgen::synth {

struct Vowel {
    double f1, f2, f3; // formant centres
};
constexpr Vowel kVowelA{800, 1250, 2800};
constexpr Vowel kVowelE{500, 2000, 2900};
constexpr Vowel kVowelI{350, 2600, 3300};
constexpr Vowel kVowelO{500, 900, 2600};
constexpr Vowel kVowelU{380, 900, 2500};

// A voiced syllable: a bright pulse source through three formant filters, pitch gliding from f0a
// to f0b and the vowel from va to vb, with a breathy "h" of strength `breath` at its start.
void syllable(SoundBuffer& out, double start, double length, double f0a, double f0b, Vowel va, Vowel vb,
              double breath, double amp, Rng& rng, double vibratoHz = 0);
// A breath in: noise rising and falling.
void breath(SoundBuffer& out, double start, double length, double amp, Rng& rng);
// A band of noise with an exponential decay (clicks, spits, slaps).
void noiseBurst(SoundBuffer& out, double start, double length, double centre, double q, double decay, double amp,
                Rng& rng);
// A sine gliding in pitch with a decay (boings, drops).
void glide(SoundBuffer& out, double start, double length, double fa, double fb, double amp);
// A bell or music-box tone.
void bell(SoundBuffer& out, double start, double freq, double length, double amp);
// Noise that repeats exactly every `period` samples, filtered around `centre`.
std::vector<float> periodicNoise(int period, double centre, double q, std::uint32_t seed);

} // namespace resgen::synth
