#pragma once

// Recordings in which toys answer: the slot positions and tone pairs are written out here, not
// taken from the detector, so that a wrong constant there shows.

#include "platform/testing/media/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace toytest {

constexpr int kRecordingLength = 81585; // 1.85 s at 44,100 Hz
constexpr int kSlotStarts[3] = {54243, 63063, 71883};
constexpr int kSlotLength = 8820;
constexpr int kBaselineStart = 49392;
constexpr double kPairs[3][2] = {{1000, 4000}, {1300, 3700}, {1000, 4000}};
constexpr int kLeadSamples = 35280; // 0.8 s

struct Answer {
    int toy;
    double amplitude = 4000;
    int from = 0; // within the slot
    int length = kSlotLength;
    bool firstTone = true; // the pair's lower tone
    bool secondTone = true;
    bool smooth = false; // a raised-cosine envelope instead of an abrupt start and end
};

// Adds a tone of `length` samples at `at`, its phase counted from there.
inline void addTone(std::vector<std::int16_t>& s, int at, int length, double frequency, double amplitude,
                    bool smooth = false) {
    for (int i = 0; i < length && at + i < int(s.size()); ++i) {
        const double envelope = smooth ? 0.5 - 0.5 * std::cos(2 * M_PI * i / length) : 1.0;
        const double v =
            s[std::size_t(at + i)] + envelope * amplitude * std::sin(2 * M_PI * frequency * i / 44100);
        s[std::size_t(at + i)] = std::int16_t(std::clamp(std::lround(v), -32768L, 32767L));
    }
}

// A recording (from its first sample) with the answers over noise of the given amplitude.
inline std::vector<std::int16_t> answerRecording(const std::vector<Answer>& answers, double noise = 30) {
    std::vector<std::int16_t> s = platform::testing::noise(2.0, 44100, noise, 3);
    s.resize(kRecordingLength + 4000, 0);
    for (const Answer& a : answers) {
        const int at = kSlotStarts[a.toy] + a.from;
        if (a.firstTone)
            addTone(s, at, a.length, kPairs[a.toy][0], a.amplitude, a.smooth);
        if (a.secondTone)
            addTone(s, at, a.length, kPairs[a.toy][1], a.amplitude, a.smooth);
    }
    return s;
}

// What the microphone hears from the moment the detection is asked for: 0.8 s of noise first.
inline std::vector<std::int16_t> answerMicrophone(const std::vector<Answer>& answers) {
    std::vector<std::int16_t> s = platform::testing::noise(0.8, 44100, 30, 11);
    platform::testing::append(s, answerRecording(answers));
    return s;
}

} // namespace toytest
