#pragma once

// QZAdManager: the ad library's class-level configuration: the account ids each network needs
// (kept under fixed keys for the whole run), three library flags, and the parameters and keyword
// text of the networks' banner requests. No instances. Main thread only.
//
//   QZAdManager::setAdsSiteIds({{"mopub_id", "..."}});
//   auto unit = QZAdManager::getAdsSiteId("mopub_id");   // nothing for a key never given

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <string_view>

class QZAdManager {
public:
    static constexpr const char* kAdLibVersion = "1.8.5";

    // "1.8.5 (TB: <marketing library version>)"
    static std::string getAdLibVersion();

    static void setDebugMode(bool debug);
    static bool isDebugMode();
    static void setIsLandscapeApp(bool landscape);
    static bool isLandscapeApp();
    static void setAccelerometerEnabled(bool enabled);
    static bool isAccelerometerEnabled();

    // Merges the ids into the store (made on first use); a key given again takes the new value.
    static void setAdsSiteIds(const platform::Dictionary& ids);
    // Nothing when the key, or the store, is absent.
    static std::optional<std::string> getAdsSiteId(std::string_view key);

    // The adapters read their own keys through getAdsSiteId; these never answer.
    static std::optional<std::string> getMMediaSiteId() { return std::nullopt; }
    static std::optional<std::string> getAdMobSiteId() { return std::nullopt; }
    static std::optional<std::string> getInMobiSiteId() { return std::nullopt; }
    static std::optional<std::string> getMMediaInterstitialSiteId();
    static std::optional<std::string> getAdMobInterstitialSiteId();
    static std::optional<std::string> getDoMobInterstitialSiteId();
    static std::optional<std::string> getChartBoostAppId();
    static std::optional<std::string> getChartBoostSignature();
    static std::optional<std::string> getMoPubInterstitialId();
    static std::optional<std::string> getNexageMediationURL();
    static std::optional<std::string> getNexageDCN();

    // The house ad's full request parameters and "uid", each key given a "qz" prefix unless it has
    // one, then "1" under each installed maker app's id.
    static platform::Dictionary getAdRequestParams();
    // "k:v" per pair in the dictionary's order, joined by ","; "" for an empty dictionary. Values
    // are not escaped: they are all the system's own.
    static std::string getKeywordsWithParams(const platform::Dictionary& params);
};
