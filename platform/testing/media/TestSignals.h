#pragma once

// Test sounds made from code: tones, harmonic bursts, noise and a speech-like signal, as 16-bit
// samples. Deterministic: the same arguments give the same samples.

#include <cstdint>
#include <vector>

namespace platform::testing {

// A sine of `frequency` Hz and peak `amplitude`.
std::vector<std::int16_t> tone(double frequency, double seconds, int rate, double amplitude);

// Harmonics 1..count of f0 at equal amplitude and phase 0, scaled so the peak is `amplitude`.
std::vector<std::int16_t> harmonicBurst(double f0, int count, double seconds, int rate, double amplitude);

// Uniform noise in [-amplitude, amplitude] from a fixed generator seeded with `seed`.
std::vector<std::int16_t> noise(double seconds, int rate, double amplitude, std::uint32_t seed = 1);

// Syllables of 150-300 ms (a glottal-like harmonic source at 100-170 Hz with a rising and falling
// envelope) separated by 40-120 ms of low noise, peak about `amplitude`. Never silent for 0.5 s,
// so a listener hears one long utterance.
std::vector<std::int16_t> speechLike(double seconds, int rate, double amplitude, std::uint32_t seed = 7);

// Appends b to a.
void append(std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b);

} // namespace platform::testing
