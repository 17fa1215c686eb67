#pragma once

// QZVannicAdManager: this application's binding to the ad library: the account id of each network
// for the device family (phone or tablet), handed to QZAdManager at launch, and the offline
// default banner's image name. The ids are the project's own placeholders, made from each key's
// name in the form the network uses, so they can never be anyone's real account. Main thread only.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <vector>

class QZVannicAdManager {
public:
    // Every key whose getter answers, in the library's key order.
    static platform::Dictionary getAdsIdsConfig();
    // The three MoPub keys with test units (nothing calls it).
    static platform::Dictionary getTestAdsIdsConfig();
    // QZAdManager::setAdsSiteIds with getAdsIdsConfig.
    static void initAds();
    // One bundle image name for the device: "tuftin-offline-" 320x50, 640x100 (retina phone),
    // 728x90 (tablet) or 1456x180 (retina tablet) ".jpg".
    static std::optional<std::vector<std::string>> getQZAdDefaultImageNames();

    static std::optional<std::string> getMMediaSiteId();
    static std::optional<std::string> getMMediaInterstitialSiteId();
    static std::optional<std::string> getAdMobSiteId();
    static std::optional<std::string> getAdMobInterstitialSiteId() { return std::nullopt; }
    static std::optional<std::string> getInMobiSiteId();
    static std::optional<std::string> getInMobiInterstitialSiteId() { return getInMobiSiteId(); }
    static std::optional<std::string> getFAADIntegrationKey() { return std::nullopt; }
    static std::optional<std::string> getFAADSecretKey() { return std::nullopt; }
    static std::optional<std::string> getChartBoostAppId();
    static std::optional<std::string> getChartBoostSignature();
    static std::optional<std::string> getNexageMediationURL();
    static std::optional<std::string> getNexageBannerPos();
    static std::optional<std::string> getNexageDCN();
    static std::optional<platform::Dictionary> getAdRequestParams() { return std::nullopt; }
    static std::string getKeywordsWithParams(const platform::Dictionary& params);
    static std::optional<std::string> getBrightRollInterstitialSitePlacementId() { return std::nullopt; }
    static std::optional<std::string> getDoMobId();
    static std::optional<std::string> getDoMobBannerPosId();
    static std::optional<std::string> getDoMobInterstitialId();
    static std::optional<std::string> getDoMobInterstitialPosId();
    static std::optional<std::string> getMoPubBannerId();
    static std::optional<std::string> getMoPubInterstitialId();
    static std::optional<std::string> getMoPubPremiumId();
    static std::optional<std::string> getMadHouseApplicationId();
    static std::optional<std::string> getMadHouseBannerId();
    static std::optional<std::string> getMadHouseInterstitialId();
    static std::optional<std::string> getAdamBannerId();
};
