#pragma once

// QZAppsGrid: the grid client of the marketing library. So far: the shared object, the seconds
// between grid fetches, the query of the server ping, and the values the about screens read from
// the cached grid document.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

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

    // ---- values of the cached grid document, Documents/"Grid2.json", read when first asked for
    // (and asked again while there is none). A string value that is not a JSON string counts as
    // missing; a link is "0" when missing.
    static std::string dataFilePath();
    // Reads the cached document now; false, with no values, when it is missing or not a JSON object.
    bool loadCachedGrid();
    // "infoShopUrl", the toys shop page.
    std::optional<std::string> infoShopUrl();
    // "infoWebsiteUrl", the maker's website page.
    std::optional<std::string> infoWebsiteUrl();
    // "aboutFBUrl": a link with one "%@" for the social page's identifier.
    std::string aboutFBLink();
    // "aboutTWUrl".
    std::string aboutTWLink();
    // "subscriptionEmail".
    std::optional<std::string> newsletterSubscribeEmail();
    // "promoVideoUrl", the promotional video.
    std::optional<std::string> inAppNewsAlertURL();
    // "promoText", the tell-a-friend message.
    std::optional<std::string> promoText();

    std::string className() const override { return "QZAppsGrid"; }

private:
    std::optional<std::string> stringValue(const char* key);
    std::string linkValue(const char* key);

    double appsGridRefreshInterval_ = kDefaultRefreshInterval;
    std::optional<platform::Dictionary> document_;
};
