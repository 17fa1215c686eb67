#pragma once

// Measurements of 16-bit mono sound for tests and test tools: the non-silent segments, the median
// voiced fundamental of a stretch (autocorrelation), the peak, and runs of repeated samples.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::testing {

struct Segment {
    std::size_t start = 0; // first sample
    std::size_t end = 0;   // one past the last sample
    std::size_t length() const { return end - start; }
};

// Runs of 10 ms frames whose peak exceeds 5 % of the whole signal's peak (and 100), joined across
// gaps of up to 150 ms; runs shorter than 30 ms are dropped. Digital silence has none.
std::vector<Segment> nonSilentSegments(const std::int16_t* samples, std::size_t n, int rate);

// The median fundamental in Hz over 50 ms windows (10 ms apart) whose normalised
// autocorrelation peak exceeds 0.6, searching 60..1,000 Hz; 0 when no window is voiced.
double medianF0(const std::int16_t* samples, std::size_t n, int rate);

// The largest magnitude (32,768 for -32,768).
int peakMagnitude(const std::int16_t* samples, std::size_t n);

// The count of k with samples[2k] == samples[2k + 1], for the pairs lying inside [start, end).
std::size_t exactPairs(const std::int16_t* samples, std::size_t start, std::size_t end);

} // namespace platform::testing
