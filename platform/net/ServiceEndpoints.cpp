#include "platform/net/ServiceEndpoints.h"

#include "platform/foundation/Url.h"

#include <algorithm>
#include <map>

namespace platform {

namespace {

// A reserved top-level domain: a request to it can never reach a real host.
constexpr char kOfflineSuffix[] = ".offline.invalid";

std::map<std::string, std::string, std::less<>>& table() {
    static std::map<std::string, std::string, std::less<>> urls;
    return urls;
}

bool isHttpUrl(std::string_view text) {
    const auto url = Url::parse(text);
    return url && (url->scheme() == "http" || url->scheme() == "https") && !url->host().empty();
}

} // namespace

const std::vector<std::string>& ServiceEndpoints::names() {
    static const std::vector<std::string> known = {
        "offers", // app-install offer service
    };
    return known;
}

bool ServiceEndpoints::isKnown(std::string_view name) {
    const auto& known = names();
    return std::find(known.begin(), known.end(), name) != known.end();
}

bool ServiceEndpoints::set(std::string_view name, std::string_view baseUrl) {
    if (!isKnown(name) || !isHttpUrl(baseUrl))
        return false;
    std::string base(baseUrl);
    while (base.ends_with('/'))
        base.pop_back();
    table()[std::string(name)] = std::move(base);
    return true;
}

std::optional<std::string> ServiceEndpoints::checkOption(std::string_view option) {
    const auto eq = option.find('=');
    if (eq == std::string_view::npos || eq == 0)
        return "--service wants NAME=URL, not '" + std::string(option) + "'";
    const auto name = option.substr(0, eq);
    const auto url = option.substr(eq + 1);
    if (!isKnown(name)) {
        std::string known;
        for (const auto& n : names())
            known += (known.empty() ? "" : ", ") + n;
        return "--service: unknown service '" + std::string(name) + "' (known: " + known + ")";
    }
    if (!isHttpUrl(url))
        return "--service " + std::string(name) + " wants an http:// or https:// address, not '" +
               std::string(url) + "'";
    return std::nullopt;
}

std::optional<std::string> ServiceEndpoints::setFromOption(std::string_view option) {
    if (auto error = checkOption(option))
        return error;
    const auto eq = option.find('=');
    set(option.substr(0, eq), option.substr(eq + 1));
    return std::nullopt;
}

std::optional<std::string> ServiceEndpoints::baseUrl(std::string_view name) {
    const auto found = table().find(name);
    if (found == table().end())
        return std::nullopt;
    return found->second;
}

std::string ServiceEndpoints::url(std::string_view name, std::string_view path) {
    const auto base = baseUrl(name);
    return (base ? *base : "http://" + std::string(name) + kOfflineSuffix) + std::string(path);
}

bool ServiceEndpoints::isOfflineUrl(std::string_view text) {
    const auto url = Url::parse(text);
    return url && url->host().ends_with(kOfflineSuffix);
}

void ServiceEndpoints::resetForTesting() {
    table().clear();
}

} // namespace platform
