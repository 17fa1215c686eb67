#pragma once

// QZPeakValues: the levels (dB) of five spectrum bins around a watched frequency, centre in the
// middle, and the tests that tell a toy's answer tone from the room's sound.

#include <array>

class QZPeakValues {
public:
    static constexpr int kCount = 5;
    static constexpr int kCentre = 2;
    static constexpr float kDefaultMinPeakValue = -15.0f;
    // A centre this many dB below an earlier detection's is taken for its echo.
    static constexpr float kEchoDrop = 25.0f;

    QZPeakValues() = default;
    explicit QZPeakValues(const std::array<float, kCount>& values) : values_(values) {}

    // Indices 0..4; others are ignored, or read as 0.
    void setValue(float value, int index);
    float getValueForIndex(int index) const;
    const std::array<float, kCount>& values() const { return values_; }

    float minPeakValue() const { return minPeakValue_; }
    void setMinPeakValue(float value) { minPeakValue_ = value; }

    // The centre is at least minPeakValue, and the levels rise at least 0.5 dB per bin into the
    // centre and fall as much after it; a flat top (a neighbour within 0.5 dB of the centre) gets
    // a second chance with that neighbour lowered by 0.5 dB.
    bool isPeak() const;
    // The sum of the five levels is greater than the other's.
    bool isPeakBigger(const QZPeakValues& other) const;
    // The other's centre lies kEchoDrop dB or more above this centre.
    bool isPeakAnEcho(const QZPeakValues& other) const;

    void printValues() const {}

private:
    static bool hasPeakShape(const std::array<float, kCount>& p);

    std::array<float, kCount> values_{};
    float minPeakValue_ = kDefaultMinPeakValue;
};
