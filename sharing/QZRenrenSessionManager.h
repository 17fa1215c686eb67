#pragma once

// QZRenrenSessionManager: the Renren sign-in rules. A session is needed unless the stored one stays
// valid for the next 90 s (there is no refresh). The login page is "renren.login" +
// "/mlogin/auth/auth" with the app key, the scope and the two redirect addresses on
// "maker.shortlink" ("/renren_login_ok", "/renren_login_not_ok") put in as they are; a page address
// beginning with the success address carries the token ("expires_in" in milliseconds; without a
// token, or with a blank one, nobody is signed in), one beginning with the refusal address is the
// user's no. logout forgets the session and Renren's
// cookies (those whose domain ends with the login host less its first label). Main thread only.

#include "platform/core/Value.h"

#include <optional>
#include <string>

class QZRenrenSessionManager {
public:
    // User-defaults key of the saved session.
    static constexpr const char* kSessionDataKey = "QZRenrenSessionData";
    static constexpr const char* kLoginPath = "/mlogin/auth/auth";
    static constexpr const char* kScope = "feed.publishFeed,feed.read";
    static constexpr const char* kSuccessPath = "/renren_login_ok";
    static constexpr const char* kRefusalPath = "/renren_login_not_ok";
    static constexpr double kSessionMargin = 90;

    enum LoginCheck : unsigned { notARedirect = 0, signedIn = 1, refused = 2 };

    bool needToLogin() const;
    // Nothing while "renren.login" or "maker.shortlink" has no address.
    std::optional<std::string> createLoginUrl() const;
    static std::string successAddress();
    static std::string refusalAddress();
    unsigned checkUrlAndParseLoginData(const std::string& url) const;
    void extractAccessToken(const platform::Dictionary& query) const;
    // The domain whose cookies are Renren's: the login host without its first label (a numeric
    // host stands for itself); "" while the login service has no address.
    static std::string cookieDomain();

    static void logout();
};
