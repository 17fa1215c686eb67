/*
 * Decides whether a share can go ahead, needs a token refresh or needs a sign-in, and turns
 * sign-in results into a saved session. The flow runs from createLoginUrl through
 * checkUrlAndParseLoginData, which picks the code out of the redirect, to
 * requestAccessTokenForAuthorizationCode. The code exchange and the refresh both end in
 * postTokenRequest; they differ in the form they send and in whether the reply must bring a
 * refresh token. The manager holds no state of its own: tokens, expiry and the linked flag live in
 * QZYouTubeSessionData::instance(), so managers share one session.
 */
#include "sharing/services/youtube/QZYouTubeSessionManager.h"

#include "sharing/SharingGlobals.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"

#include "shell/foundation/QZJSONArrayExt.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/StringExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/CookieStore.h"
#include "platform/net/ServiceEndpoints.h"
#include "platform/net/UrlConnection.h"

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// Gives nothing for a value that is not a string or that hasText turns down, so callers treat a
// missing, mistyped or textless field alike.
std::optional<std::string> textOf(const platform::Value& value) {
    const std::string text = value.asString();
    if (!value.isString() || !hasText(text))
        return std::nullopt;
    return text;
}

} // namespace

// The id and clientSecret() hang on the same isTablet() test and must stay a pair, because the
// provider checks the secret against the id it was issued with.
std::string QZYouTubeSessionManager::clientId() {
    return std::string(isTablet() ? kTabletClientId : kPhoneClientId) + ".apps." + kClientIdDomain;
}

std::string QZYouTubeSessionManager::clientSecret() { return isTablet() ? kTabletClientSecret : kPhoneClientSecret; }

// Never true together with needToRefreshToken, and both are false while the session outlasts the
// margin. With 60 s left, under the margin of 90, a held refresh token makes this false and the
// other true; without one it is the reverse.
bool QZYouTubeSessionManager::needToLogin() const {
    auto session = QZYouTubeSessionData::instance();
    return !session->isSessionValidForNext(kSessionMargin) && !session->refreshToken();
}

bool QZYouTubeSessionManager::needToRefreshToken() const {
    auto session = QZYouTubeSessionData::instance();
    return !session->isSessionValidForNext(kSessionMargin) && session->refreshToken().has_value();
}

bool QZYouTubeSessionManager::needToLinkAccount() const { return !QZYouTubeSessionData::instance()->accountLinked(); }

void QZYouTubeSessionManager::setAccountLinked() {
    auto session = QZYouTubeSessionData::instance();
    session->setAccountLinked(true);
    session->saveNow();
}

void QZYouTubeSessionManager::logout() {
    ++SharingGlobals::shared().youTubeLogouts;
    // The session is cleared before the address lookup, so a missing accounts address skips only
    // the cookies.
    QZYouTubeSessionData::instance()->clearNow();
    const auto base = platform::ServiceEndpoints::url(kAccountsService);
    const auto parsed = base ? platform::Url::parse(*base) : std::nullopt;
    // An address that does not parse or has no host deletes no cookies, so the store is not asked
    // about an empty domain.
    if (parsed && !parsed->host().empty())
        platform::CookieStore::shared().deleteCookiesForDomain(parsed->host());
}

std::optional<std::string> QZYouTubeSessionManager::createLoginUrl() const {
    const auto endpoint = platform::ServiceEndpoints::address(kAccountsService, kAuthorizationPath);
    if (!endpoint)
        return std::nullopt;
    // The "code" response type makes the redirect carry the code parameter that
    // checkUrlAndParseLoginData looks for. The two scopes form one space-separated value, as OAuth
    // 2.0 lays down.
    const platform::Dictionary params{{"client_id", clientId()},
                                      {"redirect_uri", kRedirectUri},
                                      {"response_type", "code"},
                                      {"scope", std::string(kScopeYouTube) + " " + kScopeUpload}};
    return QZURLUtils::urlStringWithParameters(*endpoint, params);
}

// Classifies an address in a fixed order: not the redirect, code, error, neither. A redirect with
// "?code=abc" gives success with "abc", "?error=access_denied" gives cancel, and
// "?error=server_error" gives an error of that name with code 0.
std::shared_ptr<QZYouTubeSessionManagerLoginData>
QZYouTubeSessionManager::checkUrlAndParseLoginData(const std::string& url) const {
    if (!url.starts_with(kRedirectUri))
        return QZYouTubeSessionManagerLoginData::dataForNone();
    const auto parsed = platform::Url::parse(url);
    // A redirect without a query, or one that does not parse, is read as empty text and so falls
    // through to the "UNKNOWN" error at the end.
    const auto query = queryDictionaryFromFormEncodedString(parsed && parsed->query() ? *parsed->query() : "");
    if (auto code = textOf(query.get("code")))
        return QZYouTubeSessionManagerLoginData::dataForSuccess(*code);
    if (auto error = textOf(query.get("error"))) {
        // The user refusing access is reported as a cancel, not a failure.
        if (*error == "access_denied")
            return QZYouTubeSessionManagerLoginData::dataForCancel();
        return QZYouTubeSessionManagerLoginData::dataForError(platform::Error{*error, 0, {}});
    }
    return QZYouTubeSessionManagerLoginData::dataForError(platform::Error{"UNKNOWN", 1, {}});
}

void QZYouTubeSessionManager::requestAccessTokenForAuthorizationCode(const std::string& code,
                                                                     const std::shared_ptr<QZTaskFeedback>& delegate) {
    // OAuth 2.0 wants the same redirect_uri here as in the login address, so both take it from
    // kRedirectUri.
    const platform::Dictionary form{{"code", code},
                                    {"client_id", clientId()},
                                    {"client_secret", clientSecret()},
                                    {"redirect_uri", kRedirectUri},
                                    {"grant_type", "authorization_code"}};
    postTokenRequest(form, delegate, true);
}

// Call this when needToRefreshToken() is true; without a stored token the form carries an empty
// refresh_token.
void QZYouTubeSessionManager::refreshAccessTokenWithDelegate(const std::shared_ptr<QZTaskFeedback>& delegate) {
    const platform::Dictionary form{{"client_id", clientId()},
                                    {"client_secret", clientSecret()},
                                    {"refresh_token", QZYouTubeSessionData::instance()->refreshToken().value_or("")},
                                    {"grant_type", "refresh_token"}};
    postTokenRequest(form, delegate, false);
}

// Sends the form and reports to the delegate before returning. After onStart, every path ends in
// exactly one onFinish or onError.
void QZYouTubeSessionManager::postTokenRequest(const platform::Dictionary& form,
                                               const std::shared_ptr<QZTaskFeedback>& delegate,
                                               bool expectRefreshToken) {
    // Keeps the manager alive for the whole call, even if a delegate callback releases the last
    // outside reference.
    auto self = shared_from_this();
    delegate->onStart();
    const auto endpoint = platform::ServiceEndpoints::address(kAccountsService, kTokenPath);
    if (!endpoint) {
        delegate->onError(platform::ServiceEndpoints::offlineError(kAccountsService));
        return;
    }
    platform::UrlRequest request(*endpoint);
    request.httpMethod = "POST";
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    const std::string body = QZURLUtils::createQueryStringFromDict(form);
    request.body.assign(body.begin(), body.end());
    const auto reply = platform::UrlConnection::sendSynchronousRequest(std::move(request));
    // A transport error leaves the stored session alone, so a refresh that failed on the network
    // can be tried again with the same token.
    if (reply.error) {
        delegate->onError(*reply.error);
        return;
    }
    if (extractAndSaveAccessToken(reply.data, expectRefreshToken)) {
        delegate->onFinish(platform::Value());
        return;
    }
    // Only a failed refresh clears the session, and it does so before onError, so the delegate's
    // handler already runs against the cleared session. A failed code exchange leaves the stored
    // data as it was.
    if (!expectRefreshToken) {
        // A refresh token that no longer works sends the next share to the sign-in page.
        QZYouTubeSessionData::instance()->clearNow();
        delegate->onError(platform::Error{kRefreshErrorDomain, 0, {}});
        return;
    }
    delegate->onError(platform::Error{kGetTokenErrorDomain, 0, {}});
}

bool QZYouTubeSessionManager::extractAndSaveAccessToken(const platform::Data& reply, bool expectRefreshToken) {
    const std::string text(reply.begin(), reply.end());
    const auto json = QZJSONArrayExt::getDictionaryFromJSONStr(platform::Value(text));
    if (!json)
        return false;
    const auto accessToken = textOf((*json)["access_token"]);
    const auto refreshToken = textOf((*json)["refresh_token"]);
    const platform::Value& expiresIn = (*json)["expires_in"];
    // All checks come before the first setter, so a rejected reply cannot leave a half-updated
    // session. A refresh reply may lack a refresh token; if it has one, it is not stored and the
    // held one stays.
    if (!accessToken || (expectRefreshToken && !refreshToken) || expiresIn.isNull())
        return false;
    auto session = QZYouTubeSessionData::instance();
    session->setAccessToken(*accessToken);
    if (expectRefreshToken)
        session->setRefreshToken(*refreshToken);
    // expires_in is a lifetime in seconds, turned into a point in time here: 3600 received at
    // clock time 1000 gives 4600. With the 90 s margin the session then counts as valid until
    // about 4510.
    session->setExpiryDate(
        platform::Date{platform::Clock::shared().now() + static_cast<double>(expiresIn.asInt(0))});
    // Saved once, after the tokens and the expiry are all in place, so what is written belongs to
    // one reply.
    session->saveNow();
    return true;
}
