/*
 * Offers the platform banner where the device has it and takes its size from the banner's own
 * frame once there is one. The first load makes the view; a later one starts no request and at
 * most reports the ad already held.
 */
#include "ads/networks/QZAdAdapteriAds.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"

bool QZAdAdapteriAds::loadNewAd() {
    const auto device = platform::DeviceProfile::current();
    if (!device.offers(kCapability))
        return false;
    if (!banner()) {
        if (device.offers(kAdTypeCapability)) {
            makeBanner("iad", baseBannerRect())->setOption("initWithAdType", "banner");
        } else {
            const auto& view = makeBanner("iad", baseBannerRect());
            view->setOption("requiredContentSizeIdentifiers", "ADBannerContentSizeIdentifierPortrait");
            view->setOption("currentContentSizeIdentifier", "ADBannerContentSizeIdentifierPortrait");
        }
        banner()->loadAd();
        return true;
    }
    if (banner()->hasLoadedAd()) {
        auto self = std::static_pointer_cast<QZAdAdapteriAds>(shared_from_this());
        // The report comes from the main run loop, so the delegate does not hear of the load while
        // loadNewAd is still running. The captured pointer keeps the adapter alive until then.
        platform::RunLoop::main().performAfterDelay(
            self, 0.1,
            [self] {
                if (auto delegate = self->delegate())
                    delegate->QZAdDidLoad(*self);
            },
            "reportLoaded");
    }
    return true;
}

platform::Rect QZAdAdapteriAds::getMaxAdSize(bool tablet, bool landscape) {
    if (banner())
        return banner()->frame();
    return QZBaseAdAdapter::getMaxAdSize(tablet, landscape);
}
