/*
 * Records which offers the user opened and turns the service's list of completed installs into
 * credited reward packs. The cookie timestamp ties the two ends together: openOfferUrl puts it in
 * the URL and in the install set, and flurryInstallsAPICallback credits an install when the
 * timestamp it carries is still in that set. Entries leave the set when they are credited, removed
 * by a caller or found to be older than a day. The character status must be set before an install
 * answer arrives, because the credit goes through it.
 */
#include "store/offers/AppCircleOffers.h"

#include "store/offers/AppCircleOffer.h"
#include "store/status/CharacterStatus.h"
#include "store/StoreDevice.h"

#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZJSONArrayExt.h"
#include "shell/net/QZURLUtils.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/ui/app/Application.h"

#include <cstdlib>

namespace {

// Reserved characters a query may carry as they are. "#" would end the query and "%" start an
// escape, so both are escaped with everything a URL does not allow.
constexpr char kQueryKeeps[] = "!$&'()*+,/:;=?@";

std::string escapedForQuery(const platform::Value& value) {
    return platform::Url::percentEncode(platform::format("%@", value), kQueryKeeps);
}

// The value of the cookie object named name, "" when absent.
std::string cookieValue(const platform::Array& cookies, const std::string& name) {
    // The first cookie with the name wins, and a cookie without a value reads the same as a
    // missing one.
    for (const auto& cookie : cookies) {
        if (QZJSONArrayExt::getStringFromJSONDict(cookie, "@name") == name)
            return QZJSONArrayExt::getStringFromJSONDict(cookie, "@value").value_or("");
    }
    return "";
}

} // namespace

// The object is built by make_shared before the check because the request needs shared_from_this,
// which a constructor cannot use. Expired openings are dropped first, so a set holding just old
// entries causes no request.
std::shared_ptr<AppCircleOffers> AppCircleOffers::initWithInstallSet(std::optional<std::set<std::string>> installSet) {
    auto offers = std::make_shared<AppCircleOffers>();
    offers->installTimestampKeys_ = std::move(installSet);
    offers->checkForExpiredInstalls();
    if (offers->installTimestampKeys_ && !offers->installTimestampKeys_->empty())
        offers->checkForNewInstallsOnFlurryServer();
    return offers;
}

void AppCircleOffers::setInstallTimestampKeys(std::optional<std::set<std::string>> keys) {
    // Unlike in initWithInstallSet, nothing becomes an empty set here, and no install check is
    // started.
    installTimestampKeys_ = keys ? std::move(keys) : std::set<std::string>{};
    checkForExpiredInstalls();
}

void AppCircleOffers::addInstallForTimestamp(const std::string& timestamp) {
    if (!installTimestampKeys_)
        installTimestampKeys_.emplace();
    installTimestampKeys_->insert(timestamp);
}

void AppCircleOffers::removeInstallForTimestamp(const std::string& timestamp) {
    if (installTimestampKeys_)
        installTimestampKeys_->erase(timestamp);
}

void AppCircleOffers::checkForExpiredInstalls() {
    if (!installTimestampKeys_)
        return;
    // The key text is itself the opening time. For "1000.000", the entry stays at 87400, when its
    // age is exactly 86400, and goes at 87401. A key that is not a number parses as 0 and so
    // counts as long expired.
    const double now = platform::Clock::shared().now();
    std::erase_if(*installTimestampKeys_,
                  [now](const std::string& key) { return now - std::strtod(key.c_str(), nullptr) > kInstallLifetime; });
}

void AppCircleOffers::checkForNewInstallsOnFlurryServer() {
    const platform::Dictionary query{
        {"apiAccessCode", kApiAccessCode},
        {"apiKey", apiKey()},
        {"UDID", RiduZoviRido::getDeviceID().value_or("")},
        {"phoneIdPrefix", "IPHONE"},
    };
    // Offline (no address for the service): nothing to ask, the openings wait for a later load.
    const auto address = platform::ServiceEndpoints::address(kEndpoint, kInstallsPath);
    if (!address)
        return;
    auto request = QZAsyncHttpRequest::createWithStringURL(QZURLUtils::urlStringWithParameters(*address, query));
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<AppCircleOffers>()](QZAsyncHttpRequest& r) {
        if (auto self = weak.lock())
            self->flurryInstallsAPICallback(r);
    });
    request->sendRequest();
}

void AppCircleOffers::flurryInstallsAPICallback(QZAsyncHttpRequest& request) {
    auto self = shared_from_this();
    // A failed or unreadable answer changes nothing: the openings stay in the set for a later
    // check.
    if (!request.isHTTPSuccess())
        return;
    const auto answer = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(request.getDataAsString().value_or("")));
    if (!answer || !answer->isDictionary())
        return;
    bool credited = false;
    for (const auto& install : QZJSONArrayExt::getArrayFromJSONDict(*answer, "incentivizedInstall").value_or(platform::Array{})) {
        const auto cookies = QZJSONArrayExt::getArrayFromJSONDict(install, "cookie").value_or(platform::Array{});
        const std::string packId = cookieValue(cookies, "rewardtype");
        // Matched as text against the set, so the service must return the timestamp exactly as it
        // was sent: "700.5" would not find "700.500".
        const std::string timestamp = cookieValue(cookies, "timestamp");
        // Taken out before the credit, so an install named twice is credited once.
        if (!installTimestampKeys_ || !installTimestampKeys_->erase(timestamp))
            continue;
        if (auto status = characterStatus_.lock())
            status->didPurchasePackWithId(packId);
        credited = true;
    }
    // Done once after the loop, so several installs in one answer lead to a single display of
    // pending rewards.
    if (credited) {
        if (auto status = characterStatus_.lock())
            status->checkForPendingRewardsToShowInTopViewController();
    }
}

// The time is taken when the cookies are made, not when the offer is opened, so the one-day
// lifetime counts from here. Cookies used for two openings share one timestamp and leave one entry
// in the set.
platform::Dictionary AppCircleOffers::getUserCookiesForOffer(const std::string& rewardPackId, int amount) {
    return platform::Dictionary{
        {"rewardtype", rewardPackId},
        {"amount", platform::format("%d", amount)},
        {"timestamp", platform::format("%.3f", platform::Clock::shared().now())},
    };
}

// Each call takes a fresh timestamp, and this method does not add it to the install set.
std::string AppCircleOffers::getUserCookiesStringForOffer(const std::string& rewardPackId, int amount) {
    return createCookiesQueryStringFromDict(getUserCookiesForOffer(rewardPackId, amount)).value_or("");
}

// No dictionary gives no string, while an empty dictionary gives an empty one. A pair "amount" and
// "1" becomes "c_amount=1"; the install callback looks the names up without the "c_" prefix.
std::optional<std::string> AppCircleOffers::createCookiesQueryStringFromDict(const std::optional<platform::Dictionary>& cookies) {
    if (!cookies)
        return std::nullopt;
    std::string query;
    for (const auto& [key, value] : *cookies) {
        if (!query.empty())
            query += "&";
        query += platform::format("c_%@=%@", platform::Value(escapedForQuery(platform::Value(key))),
                                  platform::Value(escapedForQuery(value)));
    }
    return query;
}

// For the query "c_amount=1", "offer" becomes "offer?c_amount=1" and "offer?id=3" becomes
// "offer?id=3&c_amount=1".
std::string AppCircleOffers::offerUrlWithCookies(const std::string& referralUrl, const std::string& cookieQuery) {
    // Joined with "&" to a URL without a query, the cookies would name another path and the
    // service would never see them: the install would never be credited.
    return referralUrl + (referralUrl.find('?') == std::string::npos ? "?" : "&") + cookieQuery;
}

void AppCircleOffers::openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const platform::Dictionary& cookies) {
    auto self = shared_from_this();
    if (!offer || !offer->referralUrl)
        return;
    const std::string url = offerUrlWithCookies(*offer->referralUrl, createCookiesQueryStringFromDict(cookies).value_or(""));
    // The timestamp goes into the set before the status is told, so that the status saves a set
    // that already holds this opening, and the URL is opened last because that can send the app to
    // the background. Cookies without a timestamp still open the offer but record nothing to match
    // an install against.
    if (const auto* timestamp = cookies.find("timestamp"))
        addInstallForTimestamp(timestamp->asString());
    if (auto status = characterStatus_.lock())
        status->tapJoyWillOpenUrl();
    platform::Application::shared().openURL(url);
}

void AppCircleOffers::openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const std::string& rewardPackId,
                                   int amount) {
    openOfferUrl(offer, getUserCookiesForOffer(rewardPackId, amount));
}
