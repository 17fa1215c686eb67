/*
 * Derives a fixed app id for each device family, starts the conversion tracker with it and reports
 * the download goal.
 */
#include "ads/QZConvTracker.h"

#include "platform/ads/ConversionTracker.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Crypto.h"

std::optional<std::string> QZConvTracker::getInMobiAdTrackerId() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    // A placeholder made from the family's name, in the tracker's GUID form.
    const std::string hex = platform::Crypto::hex(
        platform::Crypto::sha1(std::string("tuftin conversion tracker ") + (tablet ? "iPad" : "iPhone")));
    // SHA-1 gives 20 bytes, so 40 hex digits. The groups take digits 0-7, 8-11, 12-15, 16-19 and
    // 20-31; the last eight are not used.
    return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" + hex.substr(16, 4) +
           "-" + hex.substr(20, 12);
}

void QZConvTracker::start() {
    auto id = getInMobiAdTrackerId();
    if (!id)
        return;
    auto tracker = platform::ConversionTracker::current();
    tracker->setDeviceIdMask(0);
    tracker->initWithAppId(*id);
    tracker->reportAppDownloadGoal();
}
