#pragma once

// FacebookSession: our client's session with the social network. Made with the app id and the
// permissions; a token cached by an earlier run (in the Keychain, with its expiry: it is a secret,
// so never in the user defaults) loads it in the "token loaded" state, and open() then opens it at
// once. Otherwise open() leaves the app for the sign-on address (Application::openURL) and waits:
// the reply comes at a later launch as a URL "fb<app id>://authorize#access_token=...&expires_in=N".
// The new process puts its session back into the opening state (reopenForReply) and completes it
// from the reply (handleOpenURL), caching the token. Main thread only.

#include "platform/core/Value.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

class FacebookSession {
public:
    enum class State { created, createdTokenLoaded, createdOpening, open, closed };

    // Where signing on leaves the app for; one address, so a service table can take it over.
    static constexpr const char* kSignOnAddress = "https://signon.social.invalid/dialog/oauth";
    // The Keychain item of the cached token.
    static constexpr const char* kKeychainService = "tuftin.social.session";

    struct TokenData {
        std::string accessToken;
        std::optional<Date> expirationDate;
    };

    FacebookSession(std::string appId, std::vector<std::string> permissions);

    const std::string& appId() const { return appId_; }
    const std::vector<std::string>& permissions() const { return permissions_; }
    State state() const { return state_; }
    const std::optional<TokenData>& tokenData() const { return token_; }
    // "fb<app id>://authorize".
    std::string returnAddress() const;
    // The sign-on address with the app id, the permissions and the return address.
    std::string signOnUrl() const;

    // From the loaded token: open at once. Else asks the platform to open the sign-on address and
    // waits in the opening state.
    void open();
    // Back into the opening state with no token, after the app was started anew; false when the
    // session is already open.
    bool reopenForReply();
    // Completes an opening session from a reply carrying an access token (any "fb..." address),
    // with the expiry of "expires_in" when given; answers whether it did.
    bool handleOpenURL(const std::string& url);
    // Closed, its cached token gone.
    void closeAndClearTokenInformation();

private:
    void saveToken() const;

    std::string appId_;
    std::vector<std::string> permissions_;
    State state_ = State::created;
    std::optional<TokenData> token_;
};

} // namespace platform
