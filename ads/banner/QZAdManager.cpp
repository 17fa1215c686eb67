/*
 * Keeps the ad library's settings and builds the parameters for banner requests. The flags and
 * account ids live in AdsGlobals::shared(), so a change made here is seen by whatever else reads
 * that object. Ids go in through setAdsSiteIds and come out as text through getAdsSiteId, which
 * the network getters call with a fixed key; until an id has been given, they answer nothing. The
 * request side takes the house banner's parameters, renames their keys, and can turn a dictionary
 * into keyword text.
 */
#include "ads/banner/QZAdManager.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/PelmoraAdView.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/tembrel/QZTembrel.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"

namespace {

constexpr std::string_view kParameterPrefix = "qz";

} // namespace

std::string QZAdManager::getAdLibVersion() {
    // PelmoraAdView has its own constant of the same name, sent as "adlv", so a change to this one
    // does not reach the house ad's requests.
    return platform::format("%@ (TB: %@)", kAdLibVersion, QZTembrel::getLibVersion());
}

void QZAdManager::setDebugMode(bool debug) {
    AdsGlobals::shared().debugMode = debug;
}

bool QZAdManager::isDebugMode() {
    return AdsGlobals::shared().debugMode;
}

void QZAdManager::setIsLandscapeApp(bool landscape) {
    AdsGlobals::shared().landscapeApp = landscape;
}

bool QZAdManager::isLandscapeApp() {
    return AdsGlobals::shared().landscapeApp;
}

void QZAdManager::setAccelerometerEnabled(bool enabled) {
    AdsGlobals::shared().accelerometerEnabled = enabled;
}

bool QZAdManager::isAccelerometerEnabled() {
    return AdsGlobals::shared().accelerometerEnabled;
}

void QZAdManager::setAdsSiteIds(const platform::Dictionary& ids) {
    auto& store = AdsGlobals::shared().adsSiteIds;
    if (!store)
        store.emplace();
    // Keys not named in this call keep their earlier values, so ids can be given in several calls.
    for (const auto& [key, value] : ids)
        store->set(key, value);
}

std::optional<std::string> QZAdManager::getAdsSiteId(std::string_view key) {
    const auto& store = AdsGlobals::shared().adsSiteIds;
    if (!store)
        return std::nullopt;
    const platform::Value* value = store->find(key);
    // A null value counts as absent, so giving null for a key hides the id stored before.
    if (!value || value->isNull())
        return std::nullopt;
    // Formatting turns the value into text whatever its type, so an id given as a number also
    // comes back as a string.
    return platform::format("%@", *value);
}

std::optional<std::string> QZAdManager::getMMediaInterstitialSiteId() {
    // The key must be given to setAdsSiteIds in exactly this spelling, with one "n" in
    // "millenial"; under another spelling the id is not found.
    return getAdsSiteId("millenialmedia_interstitial_id");
}

std::optional<std::string> QZAdManager::getAdMobInterstitialSiteId() {
    return getAdsSiteId("admob_interstitial_id");
}

std::optional<std::string> QZAdManager::getDoMobInterstitialSiteId() {
    return getAdsSiteId("domob_interstitial_id");
}

std::optional<std::string> QZAdManager::getChartBoostAppId() {
    return getAdsSiteId("chartboost_appid");
}

std::optional<std::string> QZAdManager::getChartBoostSignature() {
    return getAdsSiteId("chartboost_signature");
}

std::optional<std::string> QZAdManager::getMoPubInterstitialId() {
    return getAdsSiteId("mopub_interstitial_id");
}

std::optional<std::string> QZAdManager::getNexageMediationURL() {
    return getAdsSiteId("nexage_url");
}

std::optional<std::string> QZAdManager::getNexageDCN() {
    return getAdsSiteId("nexage_dcn");
}

platform::Dictionary QZAdManager::getAdRequestParams() {
    platform::Dictionary params = PelmoraAdView::getParametersForRequest(true);
    // Added before the renaming loop, so it goes out as "qzuid".
    params.set("uid", QZUtils::appUUID());
    platform::Dictionary result;
    // The renamed pairs go into a second dictionary, which leaves the one being iterated
    // unchanged. "w" becomes "qzw", while "qzmsg" already has the prefix and stays as it is.
    for (const auto& [key, value] : params)
        result.set(std::string_view(key).starts_with(kParameterPrefix) ? key
                                                                       : std::string(kParameterPrefix) + key,
                   value);
    // The app ids are added after the loop and so get no prefix; an id equal to one of the keys
    // above would replace its value.
    for (const auto& app : QZAppsGridInstalls::sharedInstalls()->getInstalledAppsArray())
        result.set(app, "1");
    return result;
}

std::string QZAdManager::getKeywordsWithParams(const platform::Dictionary& params) {
    std::string keywords;
    keywords.reserve(500);
    for (const auto& [key, value] : params)
        keywords += platform::format("%@:%@,", key, value);
    // Each pair leaves a comma behind, so "a:1,b:2," becomes "a:1,b:2". The test is needed because
    // pop_back on an empty string is undefined.
    if (!keywords.empty())
        keywords.pop_back();
    return keywords;
}
