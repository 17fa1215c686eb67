#include "platform/ads/ConversionTrackerSimulator.h"

#include "platform/foundation/Services.h"

#include <mutex>

namespace platform {

void ConversionTrackerSimulator::setDeviceIdMask(int mask) {
    calls_.push_back("mask " + std::to_string(mask));
}

void ConversionTrackerSimulator::initWithAppId(const std::string& appId) {
    calls_.push_back("init " + appId);
}

void ConversionTrackerSimulator::reportAppDownloadGoal() {
    calls_.push_back("goal download");
}

std::shared_ptr<ConversionTracker> ConversionTracker::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Services::registerFactory<ConversionTracker>(
            [] { return std::make_shared<ConversionTrackerSimulator>(); });
    });
    return Services::get<ConversionTracker>();
}

} // namespace platform
