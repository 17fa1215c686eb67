/*
 * Sizes banners in two ways: getMaxAdSize goes by the caller's tablet flag, while baseBannerRect
 * asks the device, so the two differ when the flag does not match the device.
 */
#include "ads/networks/QZBaseAdAdapter.h"

#include "platform/device/DeviceProfile.h"

platform::Rect QZBaseAdAdapter::getMaxAdSize(bool tablet, bool) {
    return tablet ? platform::Rect::make(0, 0, 728, 90) : platform::Rect::make(0, 0, 320, 50);
}

bool QZBaseAdAdapter::isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

platform::Rect QZBaseAdAdapter::baseBannerRect() {
    return isTablet() ? platform::Rect::make(0, 0, 728, 90) : platform::Rect::make(0, 0, 320, 50);
}
