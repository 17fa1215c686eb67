#pragma once

// ServiceEndpoints: the base URLs of the outside services the app reaches over HTTP, by name
// ("offers", ...). The program's --service NAME=URL sets one (tests and tools call set). A name
// without a URL is offline: url() then points at a reserved host that never resolves, and
// QZAsyncHttpRequest fails a request to it at once as offline (-1009), so nothing leaves the
// machine.
//
//   ServiceEndpoints::url("offers", "/appCircle/getRecommendations?...")
//
// Main thread (the program sets the table before launch).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ServiceEndpoints {
public:
    // Every known name, in a fixed order.
    static const std::vector<std::string>& names();
    static bool isKnown(std::string_view name);

    // Nothing when the name is unknown or the text is not an http(s) URL with a host; the base
    // keeps no trailing "/".
    static bool set(std::string_view name, std::string_view baseUrl);
    // "NAME=URL" as the program's option takes it: nothing when it would be set, else one line
    // saying what is wrong. checkOption changes nothing; setFromOption also sets it.
    static std::optional<std::string> checkOption(std::string_view option);
    static std::optional<std::string> setFromOption(std::string_view option);

    // The configured base URL; nothing while offline.
    static std::optional<std::string> baseUrl(std::string_view name);
    // The base URL (or the offline host) followed by path.
    static std::string url(std::string_view name, std::string_view path);
    // True for a URL on the offline host of any name.
    static bool isOfflineUrl(std::string_view url);

    // Test-only: every name offline again.
    static void resetForTesting();
};

} // namespace platform
