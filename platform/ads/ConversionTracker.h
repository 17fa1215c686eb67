#pragma once

// ConversionTracker: the ad network's conversion tracker the app reports its download to. The
// default backend is a ConversionTrackerSimulator that records what it is told; a test or the
// program installs another through Services. Main thread only; nothing is reported back.
//
//   auto tracker = ConversionTracker::current();
//   tracker->setDeviceIdMask(0);
//   tracker->initWithAppId(id);
//   tracker->reportAppDownloadGoal();

#include <memory>
#include <string>

namespace platform {

class ConversionTracker {
public:
    virtual ~ConversionTracker() = default;

    // Which device identifiers the client withholds (0: none).
    virtual void setDeviceIdMask(int mask) = 0;
    virtual void initWithAppId(const std::string& appId) = 0;
    // The goal "download".
    virtual void reportAppDownloadGoal() = 0;

    // The installed backend; a ConversionTrackerSimulator until one is installed.
    static std::shared_ptr<ConversionTracker> current();
};

} // namespace platform
