/*
 * Decides which server host a URL goes to by replacing one host marker with another in its text.
 * getUrl asks the development switch first and the stored fallback switch second. While the
 * fallback is on, a ping sent as a QZAsyncHttpRequest tests the primary host, and a 2xx answer
 * reaching gotPrimaryAddressReachable turns the fallback off. Host names, switches and the time of
 * the last ping live in the shared network state.
 */
#include "shell/net/QZHttpProxyHelper.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZURLUtils.h"
#include "shell/ShellHost.h"
#include "shell/detail/NetworkState.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/data/Url.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {

shell::detail::ProxyState& proxy() {
    return shell::detail::networkState().proxy;
}

constexpr QZHttpProxyHelper::Host kHosts[] = {QZHttpProxyHelper::Host::Primary,
                                              QZHttpProxyHelper::Host::Fallback,
                                              QZHttpProxyHelper::Host::Development};

// Replaces from left to right and does not search the inserted text again. The searched text must
// not be empty, or the search would never move on; a marker always holds at least "://" and "/".
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string result;
    std::size_t start = 0;
    for (std::size_t found; (found = text.find(from, start)) != std::string_view::npos;
         start = found + from.size()) {
        result.append(text.substr(start, found - start));
        result.append(to);
    }
    result.append(text.substr(start));
    return result;
}

std::string lowercased(std::string_view text) {
    std::string result(text);
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // above 127 can be as plain char.
    std::ranges::transform(result, result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result;
}

std::string stateFilePath() {
    return (std::filesystem::path(platform::Sandbox::documentsPath()) / QZHttpProxyHelper::kStateFileName)
        .string();
}

} // namespace

void QZHttpProxyHelper::setHost(Host host, std::string hostAndPort) {
    proxy().hosts[static_cast<int>(host)] = {std::move(hostAndPort), true};
}

bool QZHttpProxyHelper::setServerUrl(std::string_view url) {
    auto parsed = platform::Url::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") || parsed->host().empty())
        return false;
    // Only host and port are kept, the port only when the URL names one: host "h" with port 8080
    // gives "h:8080". Scheme and path are dropped, since a rewrite leaves those of the rewritten
    // URL in place.
    std::string hostAndPort = parsed->host();
    if (parsed->port())
        hostAndPort += ":" + std::to_string(*parsed->port());
    setHost(Host::Primary, std::move(hostAndPort));
    return true;
}

std::string QZHttpProxyHelper::host(Host host) {
    return proxy().hosts[static_cast<int>(host)].name;
}

bool QZHttpProxyHelper::isHostConfigured(Host host) {
    return proxy().hosts[static_cast<int>(host)].configured;
}

// The "://" and the slash bound the name, so the marker of "h" is not found in "://h2/". A URL
// that ends right after the host has no slash and is not rewritten.
std::string QZHttpProxyHelper::marker(Host host) {
    return "://" + QZHttpProxyHelper::host(host) + "/";
}

bool QZHttpProxyHelper::isUnconfiguredServerUrl(std::string_view url) {
    auto parsed = platform::Url::parse(url);
    if (!parsed || parsed->host().empty())
        return false;
    // A port named in the URL is part of the comparison, because a host's stored name may carry
    // one.
    std::string hostAndPort = lowercased(parsed->host());
    if (parsed->port())
        hostAndPort += ":" + std::to_string(*parsed->port());
    return std::ranges::any_of(kHosts, [&](Host h) {
        return !isHostConfigured(h) && lowercased(QZHttpProxyHelper::host(h)) == hostAndPort;
    });
}

std::shared_ptr<QZHttpProxyHelper> QZHttpProxyHelper::sharedProxy() {
    auto& shared = proxy().sharedProxy;
    if (!shared)
        shared = std::make_shared<QZHttpProxyHelper>();
    return shared;
}

std::string QZHttpProxyHelper::getUrl(std::string_view url) {
    loadIfNeeded();
    if (isDevelGAEUsed())
        return getDevelGAEUrl(url);
    if (proxy().isActive)
        return getFallbackUrl(url);
    return std::string(url);
}

std::string QZHttpProxyHelper::getFallbackUrl(std::string_view url) {
    return replaceAll(url, marker(Host::Primary), marker(Host::Fallback));
}

std::string QZHttpProxyHelper::getDevelGAEUrl(std::string_view url) {
    return replaceAll(url, marker(Host::Primary), marker(Host::Development));
}

bool QZHttpProxyHelper::isQZHttpAddress(const std::optional<std::string>& url) {
    if (!url)
        return true;
    // Both sides are lowercased here, unlike in the rewrites, and the marker may stand anywhere in
    // the text.
    std::string text = lowercased(*url);
    return std::ranges::any_of(kHosts,
                               [&](Host h) { return text.find(lowercased(marker(h))) != std::string::npos; });
}

// Brings both URLs to the fallback host first, so the primary and the fallback form of one address
// count as equal.
bool QZHttpProxyHelper::areUrlsEqual(std::string_view first, std::string_view secondUrl) {
    return getFallbackUrl(first) == getFallbackUrl(secondUrl);
}

bool QZHttpProxyHelper::isProxyFallbackActive() {
    loadIfNeeded();
    return proxy().isActive;
}

// Loading comes first for two reasons: a later load would put the file's value over the new one,
// and the save writes the last check time as well, which would otherwise lose its stored value.
void QZHttpProxyHelper::setProxyFallbackActive(bool active) {
    loadIfNeeded();
    proxy().isActive = active;
    saveProxyState();
}

void QZHttpProxyHelper::setLastPrimaryPingCheckToNow() {
    loadIfNeeded();
    proxy().lastCheck = platform::Clock::shared().now();
}

double QZHttpProxyHelper::lastPrimaryPingCheck() {
    loadIfNeeded();
    return proxy().lastCheck;
}

void QZHttpProxyHelper::checkIfPrimaryAddressReachable() {
    loadIfNeeded();
    auto& state = proxy();
    if (!state.isActive)
        return;
    double now = platform::Clock::shared().now();
    // The interval must be exceeded, not just reached: with an interval of 3600 and a last check
    // at 1000, nothing is sent at 4600 and a ping goes out at 4601.
    if (!(now - state.lastCheck > ShellHost::shared().appsGridRefreshInterval()))
        return;
    const char* path = ShellHost::shared().newsDebugMode() ? kTestPingPath : kPingPath;
    std::string url = QZURLUtils::urlStringWithParameters("http://" + host(Host::Primary) + path,
                                                          ShellHost::shared().genericProxyPingParams());
    // No rewrite for this request: the fallback is on at this point, so getUrl could send the ping
    // to the fallback host and tell nothing about the primary one.
    auto request = QZAsyncHttpRequest::create(url, "GET", false);
    request->setIsContentTypeJSON(false);
    request->setTimeoutInterval(60);
    auto target = sharedProxy();
    // The request holds the target until the callback has run, so the weak pointer in the lambda
    // can still be locked then.
    request->setCallbackSelector(target,
                                 [weak = std::weak_ptr<QZHttpProxyHelper>(target)](QZAsyncHttpRequest& r) {
                                     if (auto helper = weak.lock())
                                         helper->gotPrimaryAddressReachable(r);
                                 });
    request->sendRequest();
    // Set whatever the ping's result will be, so a primary host that stays down is not asked again
    // before the interval has passed. It reaches the file when the answer is handled.
    state.lastCheck = now;
}

// Both branches write the file: success through setProxyFallbackActive, failure directly, so that
// the time of this check survives a restart.
void QZHttpProxyHelper::gotPrimaryAddressReachable(QZAsyncHttpRequest& request) {
    if (request.isHTTPSuccess())
        setProxyFallbackActive(false);
    else
        saveProxyState();
}

bool QZHttpProxyHelper::openUrl(std::string_view url) {
    auto parsed = platform::Url::parse(getUrl(url));
    if (!parsed || parsed->scheme().empty())
        return false;
    return platform::Application::shared().openURL(parsed->absoluteString());
}

void QZHttpProxyHelper::enableDevelGAE(bool enable) {
    proxy().develSwitchOff = !enable;
}

// Needs both conditions: enableDevelGAE(true) alone does not select the development host unless
// news debug mode is on.
bool QZHttpProxyHelper::isDevelGAEUsed() {
    if (proxy().develSwitchOff)
        return false;
    return ShellHost::shared().newsDebugMode();
}

void QZHttpProxyHelper::saveProxyState() {
    const auto& state = proxy();
    platform::Dictionary file{{"lastCheck", state.lastCheck}, {"isActive", state.isActive}};
    // A state file that cannot be written is not reported: the switch still holds for this run.
    platform::PropertyList::writeFile(stateFilePath(), file, platform::PropertyList::Format::Xml);
}

void QZHttpProxyHelper::loadProxyState() {
    auto& state = proxy();
    // Set before reading, so a missing or unreadable file is tried once and not again on every
    // call. A direct call of this method reads again and replaces the values in memory.
    state.loaded = true;
    auto file = platform::PropertyList::readFile(stateFilePath());
    if (!file || !file->isDictionary())
        return;
    // A key absent from the file gives 0 or false, the same as never checked and fallback off.
    state.lastCheck = (*file)["lastCheck"].asDouble(0);
    state.isActive = (*file)["isActive"].asBool(false);
}

void QZHttpProxyHelper::loadIfNeeded() {
    if (!proxy().loaded)
        loadProxyState();
}
