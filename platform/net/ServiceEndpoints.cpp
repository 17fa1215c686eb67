/*
 * Holds one process-wide table from service name to base address and refuses addresses that do not
 * suit the service. Every address goes in through set(), which asks problemWith() first; check()
 * asks the same question and stores nothing, so the two cannot disagree. The option forms split
 * their text and pass the halves on. Readers go through url(), and address() builds on it. Each
 * access to the table holds its mutex.
 */
#include "platform/net/ServiceEndpoints.h"

#include "platform/foundation/data/Url.h"
#include "platform/net/UrlError.h"

#include <arpa/inet.h>

#include <map>
#include <mutex>

namespace platform {

namespace {

// An entry without a url is a known service that is offline, which differs from a name that has no
// entry.
struct Entry {
    bool carriesCredentials = false;
    std::optional<std::string> url;
};

struct Table {
    std::mutex mutex;
    std::map<std::string, Entry> entries{
        // Twitter is where the video host checks the user's signed echo.
        {"twitter.api", {true, {}}},
        {"twitvid.upload", {true, {}}},
        {"twitvid.terms", {false, {}}},
        {"facebook.graph", {true, {}}},
        {"facebook.www", {true, {}}},
        // The Renren sign-in page takes the password and hands the token to the short-link redirect.
        {"renren.login", {true, {}}},
        {"renren.api", {true, {}}},
        {"maker.shortlink", {true, {}}},
        {"offers", {false, {}}}, // the app-install offer service
        {"oauth.accounts", {true, {}}},
        {"youtube.upload", {true, {}}},
        {"youtube.data", {true, {}}},
        {"youtube.mobile", {false, {}}},
    };
};

Table& table() {
    // Built on first use, which the language makes thread-safe, and never destroyed, so code
    // running during static destruction can still use the table.
    static auto* t = new Table();
    return *t;
}

// Only a literal loopback address or the name "localhost": a name that merely starts with "127."
// ("127.0.0.1.nip.io") resolves wherever its owner likes.
bool isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]")
        return true;
    in_addr v4{};
    // inet_pton takes only a full dotted quad, so names and short forms such as "127.1" fail here.
    if (inet_pton(AF_INET, host.c_str(), &v4) != 1)
        return false;
    return (ntohl(v4.s_addr) >> 24) == 127;
}

} // namespace

void ServiceEndpoints::registerService(const std::string& name, bool carriesCredentials) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // operator[] creates a missing entry, offline until set() gives it an address.
    t.entries[name].carriesCredentials = carriesCredentials;
}

bool ServiceEndpoints::isRegistered(const std::string& name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.entries.count(name) > 0;
}

bool ServiceEndpoints::carriesCredentials(const std::string& name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(name);
    return it != t.entries.end() && it->second.carriesCredentials;
}

std::vector<std::string> ServiceEndpoints::names() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    std::vector<std::string> out;
    for (const auto& [name, entry] : t.entries)
        out.push_back(name);
    return out;
}

namespace {

// Answers the complaint, or nothing when the address suits. A null entry stands for an unknown
// name. The entry points into the table, so the caller must hold the mutex throughout.
std::optional<std::string> problemWith(const std::string& name, const std::string& url, const Entry* entry) {
    if (!entry)
        return "unknown service '" + name + "'";
    const auto parsed = Url::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") || parsed->host().empty())
        return "service " + name + " wants an http:// or https:// address, not '" + url + "'";
    if (entry->carriesCredentials && parsed->scheme() == "http" && !isLoopbackHost(parsed->host()))
        return "service " + name + " carries credentials: it takes https, or http to a loopback address only, not '" +
               url + "'";
    return std::nullopt;
}

std::optional<std::pair<std::string, std::string>> splitOption(const std::string& nameEqualsUrl) {
    const auto eq = nameEqualsUrl.find('=');
    if (eq == std::string::npos || eq == 0)
        return std::nullopt;
    return std::pair{nameEqualsUrl.substr(0, eq), nameEqualsUrl.substr(eq + 1)};
}

} // namespace

std::optional<std::string> ServiceEndpoints::check(const std::string& name, const std::string& url) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(name);
    return problemWith(name, url, it == t.entries.end() ? nullptr : &it->second);
}

std::optional<std::string> ServiceEndpoints::set(const std::string& name, const std::string& url) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // find rather than operator[], so that setting an unknown name does not register it. Past the
    // check below, the iterator is known to be valid.
    const auto it = t.entries.find(name);
    if (auto problem = problemWith(name, url, it == t.entries.end() ? nullptr : &it->second))
        return problem;
    std::string base = url;
    while (base.ends_with('/'))
        base.pop_back();
    it->second.url = std::move(base);
    return std::nullopt;
}

std::optional<std::string> ServiceEndpoints::checkOption(const std::string& nameEqualsUrl) {
    const auto split = splitOption(nameEqualsUrl);
    if (!split)
        return "--service wants NAME=URL, not '" + nameEqualsUrl + "'";
    return check(split->first, split->second);
}

std::optional<std::string> ServiceEndpoints::setFromOption(const std::string& nameEqualsUrl) {
    const auto split = splitOption(nameEqualsUrl);
    if (!split)
        return "--service wants NAME=URL, not '" + nameEqualsUrl + "'";
    return set(split->first, split->second);
}

void ServiceEndpoints::clear(const std::string& name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    if (auto it = t.entries.find(name); it != t.entries.end())
        it->second.url.reset();
}

std::optional<std::string> ServiceEndpoints::url(const std::string& name) {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    const auto it = t.entries.find(name);
    if (it == t.entries.end())
        return std::nullopt;
    return it->second.url;
}

std::optional<std::string> ServiceEndpoints::address(const std::string& name, const std::string& path) {
    // url() takes the mutex itself, and it is not recursive, so it must not be held here.
    auto base = url(name);
    if (!base)
        return std::nullopt;
    return *base + path;
}

Error ServiceEndpoints::offlineError(const std::string& name) {
    return UrlError::make(UrlError::NotConnectedToInternet,
                          "The Internet connection appears to be offline (no address for " + name + ").", name);
}

void ServiceEndpoints::resetForTesting() {
    auto& t = table();
    std::lock_guard lock(t.mutex);
    // Only the addresses go; names and their credential flags stay, including those added by
    // registerService().
    for (auto& [name, entry] : t.entries)
        entry.url.reset();
}

} // namespace platform
