#pragma once

// QZAppsGrid: the grid client of the marketing library. So far: the shared object, the seconds
// between grid fetches, the query of the server ping, the cached grid document Documents/
// "Grid2.json" with the values read from it, the start-up load of that document and the push
// registration (the token is kept and counted; sending it to the push provider comes with the
// grid requests). Main thread only.
//
// Document values follow the grid's conventions: integers are JSON strings ("30"; a JSON number
// counts as missing), Booleans the string "true", arrays a JSON array (a single other value is an
// array of one); a value of the wrong type counts as missing.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAppsGrid : public platform::Object {
public:
    static constexpr double kDefaultRefreshInterval = 86400;

    // Made on first use; the application installs its own subclass with setSharedAppsGrid.
    static std::shared_ptr<QZAppsGrid> sharedAppsGrid();
    static void setSharedAppsGrid(std::shared_ptr<QZAppsGrid> grid);

    double appsGridRefreshInterval() const { return appsGridRefreshInterval_; }
    void setAppsGridRefreshInterval(double seconds) { appsGridRefreshInterval_ = seconds; }

    // {"appname": the app's URL scheme, "v": the bundle version, "dm": "1" in the news debug mode
    // else "0", "uid": the installation id}, all text.
    static platform::Dictionary genericProxyPingParams();
    // Keeps value under key for every later grid request's query; a later value for the same key
    // replaces the earlier one. The pairs kept, in the order their keys were first added.
    void addOptionalUrlParameter(const std::string& value, const std::string& key);
    const platform::Dictionary& optionalUrlParameters() const { return optionalUrlParameters_; }

    std::string className() const override { return "QZAppsGrid"; }

    // ---- the cached document, Documents/"Grid2.json", read when a value is first asked for (and
    // asked again while there is none)
    static std::string dataFilePath();
    // Marks the cached document as old (its date in 2001), so the next check fetches the grid.
    static void invalidateLastCheckDate();
    // Reads the cached document now; false, with no values, when it is missing or not a JSON object.
    bool loadCachedGrid();
    // Loads the cached document when none is read yet, counts one launch and posts
    // "QZGridHasBeenLoaded" (no server update is started from here yet).
    void startUpGridLoadSequence();
    bool didStartWithCachedGrid() const { return didStartWithCachedGrid_; }

    // ---- values
    // "adFullScreenTimespan": seconds between two full-screen ads.
    int fullScreenAdsTimespan();
    // "fullPageAdProviders", "adRewardsProviders": provider names in order.
    std::optional<std::vector<std::string>> fullScreenAdProvidersList();
    std::optional<std::vector<std::string>> adRewardsProvidersList();
    // "subscribed", kept only when it is "true": the user subscribed to the newsletter.
    std::optional<std::string> newsletterSubscriptionCode();
    // "subscriptionEmail".
    std::optional<std::string> newsletterSubscribeEmail();
    // "infoShopUrl", the toys shop page; "infoWebsiteUrl", the maker's website page.
    std::optional<std::string> infoShopUrl();
    std::optional<std::string> infoWebsiteUrl();
    // "aboutFBUrl" (a link with one "%@" for the social page's identifier) and "aboutTWUrl"; "0"
    // when missing.
    std::string aboutFBLink();
    std::string aboutTWLink();
    // "promoVideoUrl", the promotional video; "promoText", the tell-a-friend message.
    std::optional<std::string> inAppNewsAlertURL();
    std::optional<std::string> promoText();
    // "pnp": where push tokens are registered; push registration works only while it is set.
    std::optional<std::string> pushNotificationsURL();
    // "reportingUrl": where telemetry reports go; "reportingId": the telemetry id.
    std::optional<std::string> reportingUrl();
    std::optional<std::string> reportingId();

    // ---- values the main scene's ads, prompts and grid screen read
    // "adProviders": the banner's provider names in order.
    std::optional<std::vector<std::string>> adProvidersList();
    // "childModeAdsEnabled" and "adLabelEnabled" ("true" or "false"); nothing when missing.
    std::optional<bool> childModeAdsEnabled();
    std::optional<bool> qzAdsAdLabelEnabled();
    // "inAppNewsText": the in-app news alert's text.
    std::optional<std::string> inAppNewsText();
    // "apps": the applications the native grid screen lists.
    std::vector<std::string> gridItems();
    // The payload of the push message that opened the app, for the grid requests to report.
    const std::optional<platform::Dictionary>& pushNotificationPayload() const { return pushNotificationPayload_; }
    void setPushNotificationPayload(platform::Dictionary payload) { pushNotificationPayload_ = std::move(payload); }

    bool inAppPurchaseUpgrade() const { return inAppPurchaseUpgrade_; }
    void setInAppPurchaseUpgrade(bool upgraded) { inAppPurchaseUpgrade_ = upgraded; }

    // ---- push registration
    bool arePushNotificationsEnabled() { return pushNotificationsURL().has_value(); }
    // Once per process, while push is enabled: asks the platform for alert, badge and sound and
    // records in the user defaults ("APNRegResp2") that permission was asked.
    void registerForPushNotifications();
    // Keeps the token (upper-case hex) while push is enabled; nothing does nothing.
    void registerPushNotificationsToken(const std::optional<platform::Data>& token);
    const std::optional<std::string>& pushDeviceToken() const { return pushDeviceToken_; }
    // Tokens kept so far in this run.
    int pushTokenRegistrationCount() const { return pushTokenRegistrationCount_; }

protected:
    // The cached document as a value (a null value while there is none), loading it when needed.
    platform::Value gridDocument();

private:
    // A string value of the document, or nothing (a value of another type counts as missing).
    std::optional<std::string> stringValue(const char* key);
    std::string linkValue(const char* key);

    platform::Dictionary optionalUrlParameters_;
    double appsGridRefreshInterval_ = kDefaultRefreshInterval;
    std::optional<platform::Dictionary> document_;
    bool didStartWithCachedGrid_ = false;
    bool inAppPurchaseUpgrade_ = false;
    std::optional<platform::Dictionary> pushNotificationPayload_;
    std::optional<std::string> pushDeviceToken_;
    int pushTokenRegistrationCount_ = 0;
};
