/*
 * Answers each request for account data from constants compiled in here, choosing by device family
 * at the time of the call where the two differ. An empty answer means the network cannot be used:
 * the HyprMX and SponsorPay adapters refuse to load without their values. Nothing is stored
 * between calls.
 */
#include "store/rewards/QZAdRewardsProviderKeys.h"

#include "store/StoreDevice.h"

namespace {

// Our own account data for each network, phone then tablet.
constexpr const char* kSupersonicAppKey = "3f9a1c07";
constexpr const char* kSponsorPayAppIdPhone = "4821";
constexpr const char* kSponsorPayAppIdTablet = "17394";
// byFamily picks the app id and the token by the same test, so the phone token must belong to the
// phone id and the tablet token to the tablet id.
constexpr const char* kSponsorPayTokenPhone = "9c1e5a7b3d2f4e6a8b0c1d2e3f4a5b6c";
constexpr const char* kSponsorPayTokenTablet = "0a1b2c3d4e5f60718293a4b5c6d7e8f9";
constexpr const char* kHyprMXDistributionId = "1000583";
constexpr const char* kHyprMXProperty = "Pelmora - Tuftin";
constexpr const char* kVungleAppIdPhone = "512938476";
constexpr const char* kVungleAppIdTablet = "512938477";

std::string byFamily(const char* phone, const char* tablet) {
    return StoreDevice::isTabletFamily() ? tablet : phone;
}

} // namespace

// There is no value on either family here, nor in the next three getters.
std::optional<std::string> QZAdRewardsProviderKeys::getAdColonyAppID() {
    return std::nullopt;
}

std::optional<std::string> QZAdRewardsProviderKeys::getAdColonyZoneId() {
    return std::nullopt;
}

std::optional<std::string> QZAdRewardsProviderKeys::getBrightRollSitePlacementId() {
    return std::nullopt;
}

std::optional<std::string> QZAdRewardsProviderKeys::getFlurryAdSpace() {
    return std::nullopt;
}

std::optional<std::string> QZAdRewardsProviderKeys::getSupersonicAppKey() {
    if (StoreDevice::isTabletFamily())
        return std::nullopt;
    return kSupersonicAppKey;
}

std::optional<std::string> QZAdRewardsProviderKeys::getSponsorPayAppId() {
    return byFamily(kSponsorPayAppIdPhone, kSponsorPayAppIdTablet);
}

std::optional<std::string> QZAdRewardsProviderKeys::getSponsorPaySecToken() {
    return byFamily(kSponsorPayTokenPhone, kSponsorPayTokenTablet);
}

std::optional<std::string> QZAdRewardsProviderKeys::getHyprMXDistributionID() {
    return kHyprMXDistributionId;
}

std::optional<std::string> QZAdRewardsProviderKeys::getHyprMXPropertyID() {
    // The std::string on the tablet side makes the whole choice a std::string; the phone's
    // constant is converted to match.
    return StoreDevice::isTabletFamily() ? std::string(kHyprMXProperty) + " for iPad" : kHyprMXProperty;
}

std::optional<std::string> QZAdRewardsProviderKeys::getVungleAppId() {
    return byFamily(kVungleAppIdPhone, kVungleAppIdTablet);
}
