/*
 * Makes this application's ad network ids and picks its offline banner image. Most ids are
 * computed: a key and the device family are hashed into 36 bytes, whose hex, decimal or base64
 * form is cut to the requested length. The same key and family therefore give the same id in every
 * run. initAds gathers the ids in a dictionary and hands it to QZAdManager.
 */
#include "ads/QZVannicAdManager.h"

#include "ads/banner/QZAdManager.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/data/Crypto.h"

using platform::Crypto;

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// The word returned is part of the hash seed, so changing it changes every id computed for that
// family.
const char* family() {
    return isTablet() ? "iPad" : "iPhone";
}

// Deterministic bytes of a placeholder: never an account anyone holds.
platform::Data seedBytes(const std::string& key, const std::string& family) {
    const std::string seed = "tuftin placeholder " + key + " " + family;
    platform::Data bytes = Crypto::sha1(seed);
    // SHA-1's 20 bytes alone would encode to 28 base64 characters, too few for the 35 of the MoPub
    // ids. MD5's 16 more make 36 bytes, enough for 72 hex digits, 36 decimal digits or 48 base64
    // characters.
    const platform::Data more = Crypto::md5(seed);
    bytes.insert(bytes.end(), more.begin(), more.end());
    return bytes;
}

// Each byte gives two digits, so a length of 15 takes seven bytes and half of the eighth. Beyond
// 72, substr would return a shorter id without an error.
std::string hexId(const std::string& key, std::size_t length, const std::string& fam = family()) {
    return Crypto::hex(seedBytes(key, fam)).substr(0, length);
}

std::string digitsId(const std::string& key, std::size_t length) {
    const platform::Data bytes = seedBytes(key, family());
    std::string digits;
    // One digit per byte: a byte of 137 gives 7. The length must not exceed 36, because the index
    // is not checked; the callers use 5 and 8.
    for (std::size_t i = 0; i < length; ++i)
        digits += static_cast<char>('0' + bytes[i] % 10);
    return digits;
}

// 36 is a multiple of three, so the encoding has no padding and a cut id never ends in an equals
// sign.
std::string base64Id(const std::string& key, std::size_t length, const std::string& fam = family()) {
    return Crypto::base64Encode(seedBytes(key, fam)).substr(0, length);
}

void setKeyIfNoNil(platform::Dictionary& dict, const char* key, const std::optional<std::string>& value) {
    // A network without an id leaves no key at all, so a lookup can tell it from one with an id.
    if (value)
        dict.set(key, *value);
}

} // namespace

platform::Dictionary QZVannicAdManager::getAdsIdsConfig() {
    platform::Dictionary ids;
    setKeyIfNoNil(ids, "admob_id", getAdMobSiteId());
    // This getter answers nothing, so the key is left out of the result.
    setKeyIfNoNil(ids, "admob_interstitial_id", getAdMobInterstitialSiteId());
    setKeyIfNoNil(ids, "inmobi_id", getInMobiSiteId());
    // Holds the same value as inmobi_id, because the interstitial getter forwards to the banner
    // one.
    setKeyIfNoNil(ids, "inmobi_interstitial_id", getInMobiInterstitialSiteId());
    setKeyIfNoNil(ids, "mmedia_id", getMMediaSiteId());
    // The key has this spelling here and in the getter's seed, and a lookup must use it too.
    setKeyIfNoNil(ids, "millenialmedia_interstitial_id", getMMediaInterstitialSiteId());
    setKeyIfNoNil(ids, "madhouse_id", getMadHouseApplicationId());
    setKeyIfNoNil(ids, "madhouse_pos_id", getMadHouseBannerId());
    setKeyIfNoNil(ids, "domob_id", getDoMobId());
    setKeyIfNoNil(ids, "domob_pos_id", getDoMobBannerPosId());
    setKeyIfNoNil(ids, "domob_interstitial_id", getDoMobInterstitialId());
    setKeyIfNoNil(ids, "domob_interstitial_pos_id", getDoMobInterstitialPosId());
    setKeyIfNoNil(ids, "chartboost_appid", getChartBoostAppId());
    setKeyIfNoNil(ids, "chartboost_signature", getChartBoostSignature());
    setKeyIfNoNil(ids, "mopub_id", getMoPubBannerId());
    setKeyIfNoNil(ids, "mopub_interstitial_id", getMoPubInterstitialId());
    setKeyIfNoNil(ids, "mopub_premium_id", getMoPubPremiumId());
    setKeyIfNoNil(ids, "nexage_url", getNexageMediationURL());
    setKeyIfNoNil(ids, "nexage_dcn", getNexageDCN());
    setKeyIfNoNil(ids, "nexage_banner_pos", getNexageBannerPos());
    setKeyIfNoNil(ids, "adam_id", getAdamBannerId());
    return ids;
}

platform::Dictionary QZVannicAdManager::getTestAdsIdsConfig() {
    platform::Dictionary ids;
    for (const char* key : {"mopub_id", "mopub_interstitial_id", "mopub_premium_id"})
        ids.set(key, base64Id(key, 35, "test"));
    return ids;
}

void QZVannicAdManager::initAds() {
    QZAdManager::setAdsSiteIds(getAdsIdsConfig());
}

std::optional<std::vector<std::string>> QZVannicAdManager::getQZAdDefaultImageNames() {
    // The sizes in the names are pixels: a 320x50 banner needs 640x100 on a retina display, and
    // 728x90 needs 1456x180.
    const bool retina = QZUtils::isRetinaDisplay();
    if (isTablet())
        return std::vector<std::string>{retina ? "tuftin-offline-1456x180.jpg" : "tuftin-offline-728x90.jpg"};
    return std::vector<std::string>{retina ? "tuftin-offline-640x100.jpg" : "tuftin-offline-320x50.jpg"};
}

std::optional<std::string> QZVannicAdManager::getMMediaSiteId() {
    return digitsId("mmedia_id", 5);
}

std::optional<std::string> QZVannicAdManager::getMMediaInterstitialSiteId() {
    return digitsId("millenialmedia_interstitial_id", 5);
}

std::optional<std::string> QZVannicAdManager::getAdMobSiteId() {
    return hexId("admob_id", 15);
}

std::optional<std::string> QZVannicAdManager::getInMobiSiteId() {
    return hexId("inmobi_id", 32);
}

std::optional<std::string> QZVannicAdManager::getChartBoostAppId() {
    return hexId("chartboost_appid", 24);
}

std::optional<std::string> QZVannicAdManager::getChartBoostSignature() {
    // Forty digits are exactly the SHA-1 part of the bytes; the MD5 part is not reached.
    return hexId("chartboost_signature", 40);
}

std::optional<std::string> QZVannicAdManager::getNexageMediationURL() {
    // The same for both families. The invalid top-level domain is reserved and does not resolve.
    return std::string("http://nexage.tuftin.invalid/adServe");
}

std::optional<std::string> QZVannicAdManager::getNexageBannerPos() {
    return std::string("header");
}

std::optional<std::string> QZVannicAdManager::getNexageDCN() {
    return hexId("nexage_dcn", 32);
}

std::string QZVannicAdManager::getKeywordsWithParams(const platform::Dictionary& params) {
    return QZAdManager::getKeywordsWithParams(params);
}

std::optional<std::string> QZVannicAdManager::getDoMobId() {
    return base64Id("domob_id", 18);
}

std::optional<std::string> QZVannicAdManager::getDoMobBannerPosId() {
    return base64Id("domob_pos_id", 24);
}

std::optional<std::string> QZVannicAdManager::getDoMobInterstitialId() {
    return base64Id("domob_interstitial_id", 18);
}

std::optional<std::string> QZVannicAdManager::getDoMobInterstitialPosId() {
    return base64Id("domob_interstitial_pos_id", 24);
}

std::optional<std::string> QZVannicAdManager::getMoPubBannerId() {
    // 35 characters carry 210 bits, so they draw on 27 bytes: all 20 of SHA-1 and the first seven
    // of MD5.
    return base64Id("mopub_id", 35);
}

std::optional<std::string> QZVannicAdManager::getMoPubInterstitialId() {
    return base64Id("mopub_interstitial_id", 35);
}

std::optional<std::string> QZVannicAdManager::getMoPubPremiumId() {
    return base64Id("mopub_premium_id", 35);
}

std::optional<std::string> QZVannicAdManager::getMadHouseApplicationId() {
    return hexId("madhouse_id", 16);
}

std::optional<std::string> QZVannicAdManager::getMadHouseBannerId() {
    return digitsId("madhouse_pos_id", 8);
}

std::optional<std::string> QZVannicAdManager::getMadHouseInterstitialId() {
    return digitsId("madhouse_interstitial_id", 8);
}

std::optional<std::string> QZVannicAdManager::getAdamBannerId() {
    // 19 characters carry 114 bits and so come from the first 15 bytes, within the SHA-1 part.
    return base64Id("adam_id", 19);
}
