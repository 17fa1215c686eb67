/*
 * Runs a sign-on session as a small state machine around a token cached in the Keychain under the
 * app id. The constructor loads a usable cached token; open() then accepts it, or sends the user
 * to the sign-on address. handleOpenURL takes a reply only in the opening state, so a newly made
 * session must first pass through open() or reopenForReply(). saveToken writes the JSON that the
 * constructor reads, so the two must change together.
 */
#include "platform/social/FacebookSession.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Url.h"
#include "platform/security/Keychain.h"
#include "platform/ui/app/Application.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

std::string lowercase(std::string s) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The value of `name` in "a=1&b=2" (no decoding beyond what a token needs: none).
std::optional<std::string> parameter(const std::string& text, const std::string& name) {
    std::size_t start = 0;
    while (start <= text.size()) {
        // The last pair has no "&" after it, so the end is clamped to the text's size. For
        // "a=1&b=2" the pairs end at 3 and 7, and start then becomes 8, which ends the loop.
        const auto end = std::min(text.find('&', start), text.size());
        const auto pair = text.substr(start, end - start);
        const auto eq = pair.find('=');
        // The whole name must match, so "token" does not find "access_token"; the first match
        // wins.
        if (eq != std::string::npos && pair.substr(0, eq) == name)
            return Url::percentDecode(pair.substr(eq + 1));
        start = end + 1;
    }
    return std::nullopt;
}

} // namespace

FacebookSession::FacebookSession(std::string appId, std::vector<std::string> permissions)
    : appId_(std::move(appId)), permissions_(std::move(permissions)) {
    const auto cached = Keychain::find(kKeychainService, appId_, {});
    if (!cached)
        return;
    // The last argument turns exceptions off: broken text gives a value that is not an object, and
    // the session stays in the created state.
    const auto json = nlohmann::json::parse(cached->begin(), cached->end(), nullptr, false);
    if (!json.is_object() || !json.contains("accessToken") || !json["accessToken"].is_string())
        return;
    TokenData token{json["accessToken"].get<std::string>(), std::nullopt};
    if (json.contains("expirationDate") && json["expirationDate"].is_number())
        token.expirationDate = Date{json["expirationDate"].get<double>()};
    token_ = std::move(token);
    state_ = State::createdTokenLoaded;
}

std::string FacebookSession::returnAddress() const { return "fb" + appId_ + "://authorize"; }

std::string FacebookSession::signOnUrl() const {
    std::string scope;
    for (const auto& permission : permissions_)
        scope += (scope.empty() ? "" : ",") + permission;
    return std::string(kSignOnAddress) + "?client_id=" + Url::percentEncode(appId_) +
           "&scope=" + Url::percentEncode(scope) + "&redirect_uri=" + Url::percentEncode(returnAddress()) +
           "&response_type=token";
}

void FacebookSession::open() {
    if (state_ == State::createdTokenLoaded) {
        state_ = State::open;
        return;
    }
    if (state_ == State::open)
        return;
    // Set before the app is left, so a reply is accepted as soon as it arrives. A closed session
    // and one already opening also come through here and sign on again.
    state_ = State::createdOpening;
    Application::shared().openURL(signOnUrl());
}

bool FacebookSession::reopenForReply() {
    if (state_ == State::open)
        return false;
    // Only the token in memory goes; the Keychain copy stays until a new reply overwrites it.
    token_.reset();
    state_ = State::createdOpening;
    return true;
}

bool FacebookSession::handleOpenURL(const std::string& url) {
    if (state_ != State::createdOpening || !lowercase(url).starts_with("fb"))
        return false;
    // The reply's values come after "#" (or "?").
    const auto mark = url.find_first_of("#?");
    if (mark == std::string::npos)
        return false;
    const auto values = url.substr(mark + 1);
    const auto accessToken = parameter(values, "access_token");
    // A reply without a token leaves the session opening, so a later one can still complete it.
    if (!accessToken || accessToken->empty())
        return false;
    TokenData token{*accessToken, std::nullopt};
    if (const auto expiresIn = parameter(values, "expires_in")) {
        char* end = nullptr;
        const double seconds = std::strtod(expiresIn->c_str(), &end);
        // The whole text must be a positive number: "3600" expires an hour from now, while
        // "3600s", "0" or an empty value leaves the token without an expiry.
        if (end && *end == '\0' && seconds > 0)
            token.expirationDate = Date{Clock::shared().now() + seconds};
    }
    token_ = std::move(token);
    state_ = State::open;
    saveToken();
    return true;
}

void FacebookSession::closeAndClearTokenInformation() {
    // Without this, the next session made with the same app id would load the old token again.
    Keychain::remove(kKeychainService, appId_, {});
    token_.reset();
    state_ = State::closed;
}

void FacebookSession::saveToken() const {
    if (!token_)
        return;
    nlohmann::json json{{"accessToken", token_->accessToken}};
    // A missing key stands for no known expiry, which is how the constructor reads it back.
    if (token_->expirationDate)
        json["expirationDate"] = token_->expirationDate->seconds;
    const auto text = json.dump();
    Keychain::set(Keychain::Item{kKeychainService, appId_, {}, Data(text.begin(), text.end())});
}

} // namespace platform
