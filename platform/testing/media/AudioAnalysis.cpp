/*
 * Measures raw sample buffers without changing them. Loudness rests on peakMagnitude, which
 * nonSilentSegments calls once for the whole signal and then for each 10 ms frame. Pitch is found
 * apart from that, by correlating each window with later samples and taking the median over the
 * voiced windows.
 */
#include "platform/testing/media/AudioAnalysis.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::testing {

int peakMagnitude(const std::int16_t* samples, std::size_t n) {
    int peak = 0;
    for (std::size_t i = 0; i < n; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

std::vector<Segment> nonSilentSegments(const std::int16_t* samples, std::size_t n, int rate) {
    std::vector<Segment> segments;
    const int peak = peakMagnitude(samples, n);
    // A rate below 100 would make the frame length 0, and the loop over frames would not advance.
    if (peak == 0 || rate < 100)
        return segments;
    // A peak of 10,000 gives a threshold of 500; a peak of 1,000 gives 100, because a twentieth of
    // it is only 50.
    const int threshold = std::max(100, peak / 20);
    const std::size_t frame = std::size_t(rate / 100);
    const std::size_t maxGap = std::size_t(rate * 0.150);
    const std::size_t minLength = std::size_t(rate * 0.030);
    for (std::size_t f = 0; f < n; f += frame) {
        const std::size_t end = std::min(n, f + frame);
        if (peakMagnitude(samples + f, end - f) <= threshold)
            continue;
        if (!segments.empty() && f - segments.back().end <= maxGap)
            segments.back().end = end;
        else
            segments.push_back({f, end});
    }
    // Dropped only after joining, so short bursts close together survive as one segment.
    std::erase_if(segments, [&](const Segment& s) { return s.length() < minLength; });
    return segments;
}

double medianF0(const std::int16_t* samples, std::size_t n, int rate) {
    const std::size_t window = std::size_t(rate * 0.050);
    const std::size_t hop = std::size_t(rate * 0.010);
    const std::size_t minLag = std::size_t(rate / 1000.0);
    const std::size_t maxLag = std::size_t(rate / 60.0);
    if (n < window + maxLag || minLag < 2)
        return 0;
    std::vector<double> r(maxLag + 2);
    std::vector<double> f0s;
    for (std::size_t w = 0; w + window + maxLag <= n; w += hop) {
        const std::int16_t* x = samples + w;
        double e0 = 0;
        for (std::size_t i = 0; i < window; ++i)
            e0 += double(x[i]) * x[i];
        // A window of zeros has no energy to normalise by and counts as unvoiced.
        if (e0 <= 0)
            continue;
        double best = 0;
        for (std::size_t lag = minLag - 1; lag <= maxLag + 1; ++lag) {
            double c = 0, e1 = 0;
            for (std::size_t i = 0; i < window; ++i) {
                c += double(x[i]) * x[i + lag];
                e1 += double(x[i + lag]) * x[i + lag];
            }
            r[lag] = e1 > 0 ? c / std::sqrt(e0 * e1) : 0;
            if (lag >= minLag && lag <= maxLag)
                best = std::max(best, r[lag]);
        }
        if (best < 0.6)
            continue;
        // The shortest lag that peaks near the best one: a multiple of the period correlates as well.
        for (std::size_t lag = minLag; lag <= maxLag; ++lag) {
            // At 16,000 Hz a period of 80 samples also correlates at lag 160; taking the first
            // local peak within 10 % of the best gives 200 Hz and not 100.
            if (r[lag] < 0.9 * best || r[lag] < r[lag - 1] || r[lag] < r[lag + 1])
                continue;
            const double a = r[lag - 1], b = r[lag], c = r[lag + 1];
            const double denom = a - 2 * b + c;
            // The top of a parabola through the three points, for a lag finer than one sample:
            // 0.8, 1.0, 0.9 gives a shift of about 0.17 towards the higher neighbour.
            const double shift = denom != 0 ? 0.5 * (a - c) / denom : 0;
            f0s.push_back(rate / (double(lag) + std::clamp(shift, -0.5, 0.5)));
            break;
        }
    }
    if (f0s.empty())
        return 0;
    // With an even count this picks the upper of the two middle values: 100, 110, 200, 210 gives
    // 200.
    std::nth_element(f0s.begin(), f0s.begin() + f0s.size() / 2, f0s.end());
    return f0s[f0s.size() / 2];
}

std::size_t exactPairs(const std::int16_t* samples, std::size_t start, std::size_t end) {
    std::size_t count = 0;
    // Pairs begin at even indexes of the buffer, not at start: for [3, 8) they are (4, 5) and (6,
    // 7).
    for (std::size_t k = (start + 1) / 2; 2 * k + 1 < end; ++k)
        if (samples[2 * k] == samples[2 * k + 1])
            ++count;
    return count;
}

} // namespace platform::testing
