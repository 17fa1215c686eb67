#pragma once

// QZConvTracker: reports the application's download to the ad network's conversion tracker
// (platform ConversionTracker). Class methods only; main thread.

#include <optional>
#include <string>

class QZConvTracker {
public:
    // The tracker's app id for the device family: a GUID (8-4-4-4-12 lower-case hex).
    static std::optional<std::string> getInMobiAdTrackerId();
    // Device-id mask 0, the tracker initialised with the app id, the "download" goal.
    static void start();
    static void stop() {}
};
