#pragma once

// CookieStore: the cookies of the run, shared by every URL load (web views included). Answers'
// "Set-Cookie" headers go in; a request gets back the cookies whose domain, path and secure flag
// match its address. A cookie without a Domain attribute belongs to its host alone; one with a
// Domain also to that domain's sub-hosts. Kept in memory only, never written to disk: a sign-in
// cookie must not outlive the run in a file. Thread-safe.
//
// Bounded as browsers bound theirs, so no server (nor every page a run visits) can make it grow
// without end: a cookie whose name, value, domain and path together pass kMaximumCookieLength
// bytes is refused; past kMaximumCookiesPerDomain cookies of one domain, or kMaximumCookies in
// all, the least recently used goes (set or sent with a request counts as a use).

#include "platform/net/UrlRequest.h"

#include <cstddef>
#include <cstdint>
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
    static constexpr std::size_t kMaximumCookieLength = 4096;
    static constexpr std::size_t kMaximumCookiesPerDomain = 50;
    static constexpr std::size_t kMaximumCookies = 3000;

    static CookieStore& shared();

    // Takes every "Set-Cookie" header of an answer from `url`. A cookie for another domain than
    // the address's is refused; "Max-Age" of 0 or less removes the cookie.
    void setCookiesFromHeaders(const HttpHeaders& headers, const std::string& url);
    // Replaces the cookie of the same name, domain and path, or adds it (evicting as above).
    // False, with the store unchanged, for a cookie longer than kMaximumCookieLength.
    bool setCookie(HttpCookie cookie);
    // "a=1; b=2" for the cookies that go to `url`; "" when none does. Both count as a use of
    // the cookies they answer.
    std::string cookieHeaderForUrl(const std::string& url) const;
    std::vector<HttpCookie> cookiesForUrl(const std::string& url) const;
    // Every cookie, oldest first (in the order they were added).
    std::vector<HttpCookie> cookies() const;

    // Removes the cookies whose domain is exactly `domain`.
    void deleteCookiesForDomain(const std::string& domain);
    // Removes the cookies whose domain ends with `suffix` ("renren.test" takes "m.renren.test").
    void deleteCookiesWithDomainSuffix(const std::string& suffix);
    void clear();

private:
    struct Kept {
        HttpCookie cookie;
        mutable std::uint64_t lastUse = 0; // from useCounter_; sending a cookie is a use
    };
    // With mutex_ held: drops the least recently used of `domain` past its cap, then of all.
    void evictLocked(const std::string& domain);

    mutable std::mutex mutex_;
    std::vector<Kept> cookies_;
    mutable std::uint64_t useCounter_ = 0;
};

} // namespace platform
