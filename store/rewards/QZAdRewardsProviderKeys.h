#pragma once

// QZAdRewardsProviderKeys: the rewarded-video networks' account ids and keys for the device family
// (StoreDevice): nothing where the network has none for that family. Any thread.

#include <optional>
#include <string>

class QZAdRewardsProviderKeys {
public:
    static std::optional<std::string> getAdColonyAppID();
    static std::optional<std::string> getAdColonyZoneId();
    static std::optional<std::string> getBrightRollSitePlacementId();
    static std::optional<std::string> getFlurryAdSpace();
    // Phones only.
    static std::optional<std::string> getSupersonicAppKey();
    static std::optional<std::string> getSponsorPayAppId();
    static std::optional<std::string> getSponsorPaySecToken();
    static std::optional<std::string> getHyprMXDistributionID();
    // The tablet's property name is the phone's followed by " for iPad".
    static std::optional<std::string> getHyprMXPropertyID();
    static std::optional<std::string> getVungleAppId();
};
