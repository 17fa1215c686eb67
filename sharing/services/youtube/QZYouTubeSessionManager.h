#pragma once

// QZYouTubeSessionManager: the YouTube sign-in rules over the shared QZYouTubeSessionData. A
// session counts as valid only while it stays valid for the next 90 s; past that a held refresh
// token asks for a refresh, else for a new sign-in. The sign-in is OAuth 2.0 with an authorization
// code: the login page at "oauth.accounts" + "/o/oauth2/auth" redirects to the redirect address
// "http://localhost" (never fetched: the page checks each address first), and the code and the
// refresh token are turned into tokens at "/o/oauth2/token". The exchange and the refresh block
// the caller until the reply (their feedback hears everything within the call). Tokens never go
// into a log line or an error. logout forgets the session and the cookies whose domain is the
// accounts host exactly. Main thread only.

#include "sharing/services/youtube/QZYouTubeSessionManagerLoginData.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class QZTaskFeedback;

class QZYouTubeSessionManager : public platform::Object {
public:
    // User-defaults key of the saved session.
    static constexpr const char* kSessionDataKey = "QZYouTubeSessionData";
    // Service names (ServiceEndpoints) and the provider's fixed addresses.
    static constexpr const char* kAccountsService = "oauth.accounts";
    static constexpr const char* kUploadService = "youtube.upload";
    static constexpr const char* kDataService = "youtube.data";
    static constexpr const char* kMobileService = "youtube.mobile";
    static constexpr const char* kClientIdDomain = "oauthclients.yt.test";
    static constexpr const char* kAuthorizationPath = "/o/oauth2/auth";
    static constexpr const char* kTokenPath = "/o/oauth2/token";
    static constexpr const char* kRedirectUri = "http://localhost";
    static constexpr const char* kScopeYouTube = "https://www.yt.test/auth/youtube";
    static constexpr const char* kScopeUpload = "https://www.yt.test/auth/youtube.upload";
    static constexpr const char* kPhoneClientId = "406351937260";
    static constexpr const char* kTabletClientId = "406351937260-qbzy8wtr2hxk5cfd7egm3pslo9jnav4u";
    static constexpr const char* kPhoneClientSecret = "Tq3Lw9_hYe-RpN2cVb8xGk5D";
    static constexpr const char* kTabletClientSecret = "Hn4Ws7pQzE2jVt9RcLm6Ya8F";
    static constexpr double kSessionMargin = 90;
    static constexpr const char* kGetTokenErrorDomain = "could not get access token";
    static constexpr const char* kRefreshErrorDomain = "could not refresh access token";

    static std::shared_ptr<QZYouTubeSessionManager> create() { return std::make_shared<QZYouTubeSessionManager>(); }
    std::string className() const override { return "QZYouTubeSessionManager"; }

    // The device family's client id ("<id>.apps.<domain>") and secret.
    static std::string clientId();
    static std::string clientSecret();

    bool needToLogin() const;
    bool needToRefreshToken() const;
    bool needToLinkAccount() const;
    void setAccountLinked();
    static void logout();

    // Nothing while "oauth.accounts" has no address.
    std::optional<std::string> createLoginUrl() const;
    std::shared_ptr<QZYouTubeSessionManagerLoginData> checkUrlAndParseLoginData(const std::string& url) const;
    // Blocking; the feedback hears onStart, then onFinish (null) or onError.
    void requestAccessTokenForAuthorizationCode(const std::string& code, const std::shared_ptr<QZTaskFeedback>& delegate);
    void refreshAccessTokenWithDelegate(const std::shared_ptr<QZTaskFeedback>& delegate);
    // Stores the reply's tokens and expiry; false, storing nothing, when a needed field is missing.
    bool extractAndSaveAccessToken(const platform::Data& reply, bool expectRefreshToken);

private:
    void postTokenRequest(const platform::Dictionary& form, const std::shared_ptr<QZTaskFeedback>& delegate,
                          bool expectRefreshToken);
};
