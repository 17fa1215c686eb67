#include "platform/net/CookieStore.h"

#include "platform/foundation/data/Url.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

bool domainMatches(const std::string& host, const HttpCookie& cookie) {
    if (host == cookie.domain)
        return true;
    return !cookie.hostOnly && host.size() > cookie.domain.size() && host.ends_with("." + cookie.domain);
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath)
        return true;
    if (!requestPath.starts_with(cookiePath))
        return false;
    return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

std::string defaultPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

} // namespace

CookieStore& CookieStore::shared() {
    static auto* store = new CookieStore();
    return *store;
}

void CookieStore::setCookiesFromHeaders(const HttpHeaders& headers, const std::string& url) {
    const auto parsed = Url::parse(url);
    if (!parsed || parsed->host().empty())
        return;
    const std::string host = lower(parsed->host());
    for (const auto& [field, line] : headers) {
        if (lower(field) != "set-cookie")
            continue;
        std::vector<std::string> parts;
        for (std::size_t start = 0; start <= line.size();) {
            const auto semi = std::min(line.find(';', start), line.size());
            parts.push_back(trim(std::string_view(line).substr(start, semi - start)));
            start = semi + 1;
        }
        const auto eq = parts[0].find('=');
        if (parts[0].empty() || eq == 0 || eq == std::string::npos)
            continue;
        HttpCookie cookie;
        cookie.name = trim(std::string_view(parts[0]).substr(0, eq));
        cookie.value = trim(std::string_view(parts[0]).substr(eq + 1));
        cookie.domain = host;
        cookie.path = defaultPath(parsed->path());
        bool remove = false;
        bool refused = false;
        for (std::size_t i = 1; i < parts.size(); ++i) {
            const auto aeq = parts[i].find('=');
            const std::string key = lower(trim(std::string_view(parts[i]).substr(0, aeq)));
            const std::string value = aeq == std::string::npos ? "" : trim(std::string_view(parts[i]).substr(aeq + 1));
            if (key == "domain" && !value.empty()) {
                std::string domain = lower(value);
                if (domain.starts_with('.'))
                    domain.erase(0, 1);
                if (host != domain && !host.ends_with("." + domain))
                    refused = true;
                cookie.domain = domain;
                cookie.hostOnly = false;
            } else if (key == "path" && value.starts_with('/')) {
                cookie.path = value;
            } else if (key == "secure") {
                cookie.secure = true;
            } else if (key == "max-age") {
                remove = std::atoll(value.c_str()) <= 0;
            }
        }
        if (refused)
            continue;
        if (remove) {
            std::lock_guard lock(mutex_);
            std::erase_if(cookies_, [&](const Kept& k) {
                return k.cookie.name == cookie.name && k.cookie.domain == cookie.domain &&
                       k.cookie.path == cookie.path;
            });
            continue;
        }
        setCookie(std::move(cookie));
    }
}

bool CookieStore::setCookie(HttpCookie cookie) {
    if (cookie.name.size() + cookie.value.size() + cookie.domain.size() + cookie.path.size() >
        kMaximumCookieLength)
        return false;
    std::lock_guard lock(mutex_);
    for (auto& k : cookies_)
        if (k.cookie.name == cookie.name && k.cookie.domain == cookie.domain &&
            k.cookie.path == cookie.path) {
            k.cookie = std::move(cookie);
            k.lastUse = ++useCounter_;
            return true;
        }
    const std::string domain = cookie.domain;
    cookies_.push_back({std::move(cookie), ++useCounter_});
    evictLocked(domain);
    return true;
}

void CookieStore::evictLocked(const std::string& domain) {
    // The newest cookie has the highest use and is never the one to go.
    const auto dropLeastRecentlyUsed = [this](auto&& inScope) {
        auto oldest = cookies_.end();
        for (auto it = cookies_.begin(); it != cookies_.end(); ++it)
            if (inScope(*it) && (oldest == cookies_.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest != cookies_.end())
            cookies_.erase(oldest);
    };
    const auto ofDomain = [&](const Kept& k) { return k.cookie.domain == domain; };
    if (static_cast<std::size_t>(std::ranges::count_if(cookies_, ofDomain)) > kMaximumCookiesPerDomain)
        dropLeastRecentlyUsed(ofDomain);
    if (cookies_.size() > kMaximumCookies)
        dropLeastRecentlyUsed([](const Kept&) { return true; });
}

std::vector<HttpCookie> CookieStore::cookiesForUrl(const std::string& url) const {
    const auto parsed = Url::parse(url);
    if (!parsed || parsed->host().empty())
        return {};
    const std::string host = lower(parsed->host());
    const std::string path = parsed->path().empty() ? "/" : parsed->path();
    const bool secure = parsed->scheme() == "https";
    std::lock_guard lock(mutex_);
    std::vector<HttpCookie> out;
    const std::uint64_t use = ++useCounter_;
    for (const auto& k : cookies_) {
        const HttpCookie& c = k.cookie;
        if (domainMatches(host, c) && pathMatches(path, c.path) && (!c.secure || secure)) {
            out.push_back(c);
            k.lastUse = use;
        }
    }
    // Longer paths first, as browsers send them.
    std::ranges::stable_sort(out, [](const auto& a, const auto& b) { return a.path.size() > b.path.size(); });
    return out;
}

std::string CookieStore::cookieHeaderForUrl(const std::string& url) const {
    std::string header;
    for (const auto& c : cookiesForUrl(url))
        header += (header.empty() ? "" : "; ") + c.name + "=" + c.value;
    return header;
}

std::vector<HttpCookie> CookieStore::cookies() const {
    std::lock_guard lock(mutex_);
    std::vector<HttpCookie> out;
    out.reserve(cookies_.size());
    for (const auto& k : cookies_)
        out.push_back(k.cookie);
    return out;
}

void CookieStore::deleteCookiesForDomain(const std::string& domain) {
    std::string d = lower(domain);
    if (d.starts_with('.'))
        d.erase(0, 1);
    std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const Kept& k) { return k.cookie.domain == d; });
}

void CookieStore::deleteCookiesWithDomainSuffix(const std::string& suffix) {
    const std::string s = lower(suffix);
    std::lock_guard lock(mutex_);
    std::erase_if(cookies_, [&](const Kept& k) { return k.cookie.domain.ends_with(s); });
}

void CookieStore::clear() {
    std::lock_guard lock(mutex_);
    cookies_.clear();
}

} // namespace platform
