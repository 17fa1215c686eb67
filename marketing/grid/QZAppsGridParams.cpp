// QZAppsGrid: the query parameters of the maker's requests.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZLocalizationLib.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/time/TimeZone.h"

#include <cmath>

namespace {

const char* boolText(bool value) {
    return value ? "true" : "false";
}

// Seconds east of UTC without the daylight-saving shift.
int standardOffsetFromGMT() {
    const auto zone = platform::TimeZone::local();
    const platform::Date now{platform::Clock::shared().now()};
    return zone.secondsFromGMT(now) - zone.daylightSavingTimeOffset(now);
}

} // namespace

platform::Dictionary QZAppsGrid::genericProxyPingParams() {
    platform::Dictionary params;
    params.set("appname", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("v", QZAppsGridItem::getAppVersion());
    params.set("dm", QZNews::sharedNews()->debugMode() ? "1" : "0");
    params.set("uid", QZUtils::appUUID());
    return params;
}

std::string QZAppsGrid::getTimeZoneInfoParams() {
    return platform::format("timeZoneId=%s&timeZoneOffset=%d",
                            QZURLUtils::URL_UTF8EncodedString(platform::TimeZone::local().name()),
                            standardOffsetFromGMT() * 1000);
}

// "v", then "lv" when asked, "iapu", "model", "uid", "os", "lc": the build and device pairs.
static void addBuildAndDevicePairs(platform::Dictionary& params, bool withLibVersion, const std::string& iapu) {
    params.set("v", QZAppsGridItem::getAppVersion());
    if (withLibVersion)
        params.set("lv", QZAppsGrid::kLibVersion);
    params.set("iapu", iapu);
    params.set("model", QZUIDeviceHardware::platform());
    params.set("uid", QZUtils::appUUID());
    params.set("os", platform::DeviceProfile::current().systemVersion());
    params.set("lc", QZLocalizationLib::getUserLanguageSetting());
}

std::string QZAppsGrid::iapuValue() const {
    return inAppPurchaseUpgradeIDs_ ? *inAppPurchaseUpgradeIDs_ : platform::format("%d", inAppPurchaseUpgrade_ ? 1 : 0);
}

platform::Dictionary QZAppsGrid::genericUrlParameters() const {
    platform::Dictionary params;
    addBuildAndDevicePairs(params, true, iapuValue());
    params.set("qzmsg", QZNews::canUseSmsView() ? "1" : "0");
    params.set("wifi", boolText(QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability()));
    if (countryCodeOverride_)
        params.set("countryCodeOverride", *countryCodeOverride_);
    return params;
}

platform::Dictionary QZAppsGrid::genericPushParameters() const {
    platform::Dictionary params;
    params.set("appname", QZAppsGridItem::getAppURLScheme().value_or(""));
    addBuildAndDevicePairs(params, false, iapuValue());
    params.set("tz", platform::TimeZone::local().name());
    params.set("tzo", platform::format("%d", standardOffsetFromGMT()));
    return params;
}

platform::Dictionary QZAppsGrid::genericVideoParameters() const {
    platform::Dictionary params;
    params.set("languageCode", QZLocalizationLib::getUserLanguageSetting());
    params.set("tz", platform::TimeZone::local().name());
    params.set("tzo", platform::format("%d", standardOffsetFromGMT()));
    return params;
}

platform::Dictionary QZAppsGrid::gridUrlParameters(const std::string& appName, bool getNews) {
    platform::Dictionary params = genericUrlParameters();
    params.set("appname", appName);
    params.set("ut", platform::format("%d", getUserUsageTimeForUrl()));
    params.set("last_update", getGridLastTimeUpdatedStr());
    if (sendRewardedPushParam_)
        params.set("rp", "true");
    if (pushPayloadDataToSend_)
        params.set("pnd", *pushPayloadDataToSend_);
    const auto profile = platform::DeviceProfile::current();
    params.set("h", platform::format("%.0f", profile.screenSize().height));
    params.set("w", platform::format("%.0f", profile.screenSize().width));
    params.set("ssc", platform::format("%.1f", profile.scale()));
    if (const auto vendor = QZUtils::getQZVendorId())
        params.set("vid", *vendor);
    if (const auto advertising = QZUtils::getQZAdvertisingId())
        params.set("aid", *advertising);
    params.set("compression", "zip");
    params.set("vsg", boolText(videoSharingGalleryEnabled_));
    if (getNews) {
        auto news = QZNews::sharedNews();
        params.set("newsTs", news->debugMode() ? std::string("0") : platform::format("%lld", static_cast<long long>(QZNews::getNewsTimestamp())));
    }
    for (const auto& [key, value] : optionalUrlParameters_)
        params.set(key, value);
    return params;
}

std::string QZAppsGrid::createQueryStringFromDict(const std::optional<platform::Dictionary>& dict) const {
    return QZURLUtils::createQueryStringFromDict(dict ? *dict : genericUrlParameters());
}

std::string QZAppsGrid::createGridUrlWithParams(const std::string& baseUrl, const std::string& appName, bool getNews) {
    return baseUrl + "?" + createQueryStringFromDict(gridUrlParameters(appName, getNews));
}

std::string QZAppsGrid::createNewsUrlByAddingStdParams(const std::string& url) const {
    return url + "&" + createQueryStringFromDict(std::nullopt);
}

std::string QZAppsGrid::getShareVideoUrl(const std::string& format, const std::string& appName,
                                         const std::string& videoUrl) const {
    std::string url = format;
    for (const std::string& value : {QZURLUtils::URL_UTF8EncodedString(appName), QZURLUtils::URL_UTF8EncodedString(videoUrl),
                                     QZURLUtils::URL_UTF8EncodedString(QZUtils::appUUID())}) {
        const auto at = url.find("%@");
        if (at == std::string::npos)
            break;
        url.replace(at, 2, value);
    }
    return QZHttpProxyHelper::getUrl(QZURLUtils::urlStringWithParameters(url, genericVideoParameters()));
}

void QZAppsGrid::addOptionalUrlParameter(const std::string& value, const std::string& key) {
    optionalUrlParameters_.set(key, value);
}
