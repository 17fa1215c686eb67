/*
 * Turns a code number into 16-bit samples. The tone rows of the 256 codes are built at compile
 * time; SynthesizeToyCode picks one, has SynthesizeToyTone render its tones in turn and puts
 * silence between them. The lengths all derive from ToySampleCount, so the capacity check and the
 * samples written agree.
 */
#include "scene/toys/ToyCodes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr std::array<float, 6> kToneFrequencies{0, 17575, 17800, 17975, 18170, 18400};

// The separator tone between two data tones (2..5): row the tone before, column the tone after.
// Chosen so that no two neighbouring tones are equal.
constexpr std::uint8_t kSeparators[4][4] = {
    {5, 4, 5, 3},
    {4, 5, 2, 4},
    {5, 2, 2, 3},
    {3, 4, 3, 2},
};

// Both arguments must be 2..5, since 2 is subtracted from them to index the table.
constexpr std::uint8_t separator(std::uint8_t before, std::uint8_t after) {
    return kSeparators[before - 2][after - 2];
}

using Row = std::array<std::uint8_t, kToyCodeTones>;

constexpr std::array<Row, kToyCodeCount> makeTable() {
    std::array<Row, kToyCodeCount> table{};
    for (int n = 0; n < kToyCodeCount; ++n) {
        Row& row = table[std::size_t(n)];
        row[0] = 1;
        // Data tones take the odd places and must be set before the separators, which depend on
        // both neighbours. Code 38 has the digits 2, 1, 2, 0, giving tones 4, 3, 4, 2; the
        // separators are then 2, 2, 5 and the row is 1, 4, 2, 3, 2, 4, 5, 2.
        for (int digit = 0; digit < 4; ++digit)
            row[std::size_t(1 + 2 * digit)] = std::uint8_t(2 + (n >> (2 * digit)) % 4);
        for (std::size_t k = 2; k < kToyCodeTones; k += 2)
            row[k] = separator(row[k - 1], row[k + 1]);
    }
    return table;
}

constexpr std::array<Row, kToyCodeCount> kCodes = makeTable();

} // namespace

int ToySampleCount(int rate, float seconds) {
    const float product = float(rate) * seconds;
    return int(product);
}

float ToyToneFrequency(int toneIndex) {
    if (toneIndex < 1 || toneIndex > 5)
        return 0;
    return kToneFrequencies[std::size_t(toneIndex)];
}

std::array<std::uint8_t, kToyCodeTones> ToyCodeTones(int n) {
    if (n < 0 || n >= kToyCodeCount)
        return {};
    return kCodes[std::size_t(n)];
}

int ToyToneLength(int rate) {
    return ToySampleCount(rate, 0.04f);
}

int ToyGapLength(int rate) {
    return ToySampleCount(rate, 0.11f);
}

int ToyFadeLength(int rate) {
    return ToySampleCount(rate, 0.005f);
}

int ToyCodeLength(int rate) {
    return kToyCodeTones * ToyToneLength(rate) + (kToyCodeTones - 1) * ToyGapLength(rate);
}

int SynthesizeToyTone(int toneIndex, std::int16_t* out, int rate) {
    const float frequency = ToyToneFrequency(toneIndex);
    if (frequency == 0 || rate < kToyCodeMinRate)
        return 0;
    const int length = ToyToneLength(rate);
    const int fade = ToyFadeLength(rate);
    // The step in double, then single precision like the sine itself.
    const float w = float(double(frequency) * 2.0 * std::numbers::pi / double(rate));
    for (int i = 0; i < length; ++i) {
        // The peak is half of full scale, so the cast to 16 bits cannot overflow.
        float v = std::sin(w * float(i)) * 16384.0f;
        // The level rises from 0 at the first sample and falls to 1/fade at the last; with 220
        // fade samples, sample 110 is at half level. The minimum rate keeps fade above zero for
        // the division.
        if (i < fade)
            v = v * float(i) / float(fade);
        else if (i >= length - fade)
            v = v * float(length - i) / float(fade);
        out[i] = std::int16_t(v);
    }
    return length;
}

int SynthesizeToyCode(int n, std::int16_t* out, int capacity, int rate) {
    if (n < 0 || n >= kToyCodeCount || rate < kToyCodeMinRate || ToyCodeLength(rate) > capacity)
        return 0;
    const int gap = ToyGapLength(rate);
    int written = 0;
    const Row& tones = kCodes[std::size_t(n)];
    for (std::size_t k = 0; k < tones.size(); ++k) {
        written += SynthesizeToyTone(tones[k], out + written, rate);
        if (k + 1 == tones.size())
            break;
        std::fill_n(out + written, gap, std::int16_t(0));
        written += gap;
    }
    return written;
}
