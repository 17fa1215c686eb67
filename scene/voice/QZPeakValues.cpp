/*
 * Judges five neighbouring levels by their differences and their sum, with indices outside 0..4
 * kept out by the accessors.
 */
#include "scene/voice/QZPeakValues.h"

#include <cmath>
#include <numeric>

namespace {

constexpr float kStep = 0.5f;

float sum(const std::array<float, QZPeakValues::kCount>& p) {
    return std::accumulate(p.begin(), p.end(), 0.0f);
}

} // namespace

void QZPeakValues::setValue(float value, int index) {
    if (index >= 0 && index < kCount)
        values_[std::size_t(index)] = value;
}

float QZPeakValues::getValueForIndex(int index) const {
    if (index < 0 || index >= kCount)
        return 0;
    return values_[std::size_t(index)];
}

bool QZPeakValues::hasPeakShape(const std::array<float, kCount>& p) {
    return p[1] - p[0] >= kStep && p[2] - p[1] >= kStep && p[2] - p[3] >= kStep && p[3] - p[4] >= kStep;
}

bool QZPeakValues::isPeak() const {
    if (values_[kCentre] < minPeakValue_)
        return false;
    if (hasPeakShape(values_))
        return true;
    // Works on a copy, so the stored levels stay as measured. For -20, -10.2, -10, -14, -18 the
    // last rise is only 0.2; lowering that neighbour to -10.7 makes it 0.7 and the shape passes.
    // One side at most is lowered, so a top flat on both sides still fails.
    std::array<float, kCount> flat = values_;
    if (std::fabs(flat[1] - flat[2]) < kStep)
        flat[1] -= kStep;
    else if (std::fabs(flat[3] - flat[2]) < kStep)
        flat[3] -= kStep;
    return hasPeakShape(flat);
}

bool QZPeakValues::isPeakBigger(const QZPeakValues& other) const {
    return sum(values_) > sum(other.values_);
}

bool QZPeakValues::isPeakAnEcho(const QZPeakValues& other) const {
    return other.values_[kCentre] - values_[kCentre] >= kEchoDrop;
}
