// QZAppsGrid: the usage time that grid requests report as "ut".

#include "marketing/grid/QZAppsGrid.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

double now() {
    return platform::Clock::shared().now();
}

// Whole seconds within the int range.
std::int64_t truncated(double seconds) {
    return static_cast<std::int64_t>(std::clamp(std::trunc(seconds), 0.0, static_cast<double>(INT_MAX)));
}

} // namespace

void QZAppsGrid::loadUsageTimeData() {
    auto& defaults = platform::UserDefaults::standard();
    usageTimeCurrent_ = static_cast<double>(defaults.integerForKey(kUsageCurrentKey));
    usageTimePrevious_ = static_cast<double>(defaults.integerForKey(kUsagePreviousKey));
    usageTimeStartTime_ = now();
}

void QZAppsGrid::saveUsageTimeData() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(kUsageCurrentKey, truncated(usageTimeCurrent_));
    defaults.setInteger(kUsagePreviousKey, truncated(usageTimePrevious_));
    defaults.synchronize();
}

void QZAppsGrid::updateUsageTime(bool save) {
    const double t = now();
    // A wall clock set back would give a negative interval: it counts as none.
    usageTimeCurrent_ += std::max(0.0, t - usageTimeStartTime_);
    usageTimeStartTime_ = t;
    if (save)
        saveUsageTimeData();
}

void QZAppsGrid::resetUsageTimeStartTime() {
    usageTimeStartTime_ = now();
}

void QZAppsGrid::resetUsageTimeData() {
    usageTimeCurrent_ = 0;
    usageTimeStartTime_ = now();
    saveUsageTimeData();
}

void QZAppsGrid::usageTimeGridUpdateSuccess() {
    usageTimePrevious_ = 0;
    resetUsageTimeData();
}

void QZAppsGrid::usageTimeGridUpdateFailure() {
    if (usageTimePrevious_ != 0)
        return;
    usageTimePrevious_ = usageTimeCurrent_;
    resetUsageTimeData();
}

int QZAppsGrid::getUserUsageTimeForUrl() {
    if (usageTimePrevious_ != 0)
        return static_cast<int>(truncated(usageTimePrevious_));
    updateUsageTime(false);
    return static_cast<int>(truncated(usageTimeCurrent_));
}
