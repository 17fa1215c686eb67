/*
 * Builds the address of the Renren login page, reads the outcome from the page addresses it
 * redirects to, and keeps or drops the session. The manager has no state of its own: token and
 * expiry live in the shared QZRenrenSessionData, which needToLogin asks, extractAccessToken fills
 * and logout clears.
 */
#include "sharing/QZRenrenSessionManager.h"

#include "sharing/SharingGlobals.h"
#include "sharing/services/renren/QZRenrenHelper.h"
#include "sharing/services/renren/QZRenrenSessionData.h"

#include "shell/foundation/StringExtras.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/net/ServiceEndpoints.h"

#include <algorithm>
#include <cctype>

bool QZRenrenSessionManager::needToLogin() const {
    return !QZRenrenSessionData::instance()->isSessionValidForNext(kSessionMargin);
}

std::string QZRenrenSessionManager::successAddress() {
    return platform::ServiceEndpoints::address("maker.shortlink", kSuccessPath).value_or("");
}

std::string QZRenrenSessionManager::refusalAddress() {
    return platform::ServiceEndpoints::address("maker.shortlink", kRefusalPath).value_or("");
}

std::optional<std::string> QZRenrenSessionManager::createLoginUrl() const {
    const auto endpoint = platform::ServiceEndpoints::address("renren.login", kLoginPath);
    if (!endpoint || successAddress().empty())
        return std::nullopt;
    return *endpoint + "?client_id=" + QZRenrenHelper::kAppKey + "&scope=" + kScope + "&redirect_uri=" +
           successAddress() + "&cancel_url=" + refusalAddress() + "&response_type=token";
}

unsigned QZRenrenSessionManager::checkUrlAndParseLoginData(const std::string& url) const {
    const std::string success = successAddress();
    const std::string refusal = refusalAddress();
    // Every string starts with the empty one, so without the empty test a success address that
    // can't be made would turn each page into a sign-in.
    if (!success.empty() && url.size() >= success.size() && url.starts_with(success)) {
        const auto parsed = platform::Url::parse(url);
        // An address that doesn't parse or has no query is read as an empty string;
        // extractAccessToken still runs and overwrites the stored token and expiry.
        extractAccessToken(queryDictionaryFromFormEncodedString(parsed && parsed->query() ? *parsed->query() : ""));
        return signedIn;
    }
    if (!refusal.empty() && url.size() >= refusal.size() && url.starts_with(refusal))
        return refused;
    return notARedirect;
}

void QZRenrenSessionManager::extractAccessToken(const platform::Dictionary& query) const {
    auto session = QZRenrenSessionData::instance();
    // A redirect without a usable token signs nobody in: the next share offers the page again.
    const std::string token = query.get("access_token").asString();
    session->setAccessToken(hasText(token) ? std::optional<std::string>(token) : std::nullopt);
    // Milliseconds, unlike the other services' seconds.
    const std::int64_t expiresIn = query.get("expires_in").asInt(0);
    // An expires_in of 3600000 puts the expiry 3600 s from now, and 1500 puts it 1.5 s ahead
    // because the division is done in double. A missing value counts as 0, which makes the expiry
    // the present moment.
    session->setExpiryDate(platform::Date{platform::Clock::shared().now() + static_cast<double>(expiresIn) / 1000.0});
    session->saveNow();
}

std::string QZRenrenSessionManager::cookieDomain() {
    const auto base = platform::ServiceEndpoints::url("renren.login");
    const auto parsed = base ? platform::Url::parse(*base) : std::nullopt;
    if (!parsed)
        return {};
    const std::string host = parsed->host();
    // Digits, dots and colons alone mark a numeric host, whose first part must not be cut off. An
    // empty host passes this test too and comes back as "".
    const bool numeric = std::ranges::all_of(host, [](unsigned char c) { return std::isdigit(c) || c == '.' || c == ':'; });
    const auto dot = host.find('.');
    if (numeric || dot == std::string::npos)
        return host;
    // A host "a.b.c" gives "b.c", while one without a dot was returned whole above.
    return host.substr(dot + 1);
}

void QZRenrenSessionManager::logout() {
    ++SharingGlobals::shared().renrenLogouts;
    QZRenrenSessionData::instance()->clearNow();
    // An empty suffix would fit every domain, so without a login host no cookies are deleted.
    if (const std::string domain = cookieDomain(); !domain.empty())
        platform::CookieStore::shared().deleteCookiesWithDomainSuffix(domain);
}
