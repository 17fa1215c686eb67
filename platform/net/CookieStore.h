#pragma once

// CookieStore: the cookies of the run, shared by every URL load (web views included). Answers'
// "Set-Cookie" headers go in; a request gets back the cookies whose domain, path and secure flag
// match its address. A cookie without a Domain attribute belongs to its host alone; one with a
// Domain also to that domain's sub-hosts. Kept in memory only, never written to disk: a sign-in
// cookie must not outlive the run in a file. Thread-safe.

#include "platform/net/UrlRequest.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform {

struct HttpCookie {
    std::string name;
    std::string value;
    std::string domain; // lower case, without a leading "."
    std::string path = "/";
    bool secure = false;
    bool hostOnly = true;
};

class CookieStore {
public:
    static CookieStore& shared();

    // Takes every "Set-Cookie" header of an answer from `url`. A cookie for another domain than
    // the address's is refused; "Max-Age" of 0 or less removes the cookie.
    void setCookiesFromHeaders(const HttpHeaders& headers, const std::string& url);
    void setCookie(HttpCookie cookie);
    // "a=1; b=2" for the cookies that go to `url`; "" when none does.
    std::string cookieHeaderForUrl(const std::string& url) const;
    std::vector<HttpCookie> cookiesForUrl(const std::string& url) const;
    std::vector<HttpCookie> cookies() const;

    // Removes the cookies whose domain is exactly `domain`.
    void deleteCookiesForDomain(const std::string& domain);
    // Removes the cookies whose domain ends with `suffix` ("renren.test" takes "m.renren.test").
    void deleteCookiesWithDomainSuffix(const std::string& suffix);
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<HttpCookie> cookies_;
};

} // namespace platform
