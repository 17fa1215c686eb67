#pragma once

// QZHttpProxyHelper: the switch between the maker's primary server and its fallback host, kept
// in Documents/"hphs.txt" across runs, and the rewrite of URLs that follows it. Every
// QZAsyncHttpRequest passes its URL through getUrl unless told not to. While the fallback is on,
// a ping probes the primary host at most once per grid refresh interval and switches the fallback
// off when it answers.
//
// The three hosts (primary, fallback, development) come from configuration: the program's
// --server URL sets the primary host with its port, tests point them at loopback servers. A host
// not configured keeps a reserved name that never resolves, and requests to it fail at once as
// offline without touching the network.
//
// Class operations, main thread only. Every operation that reads or changes the switch loads the
// state file first when it has not been read in this run; a missing or unreadable file leaves the
// defaults (fallback off, never checked).

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QZAsyncHttpRequest;

class QZHttpProxyHelper : public platform::Object {
public:
    enum class Host { Primary = 0, Fallback = 1, Development = 2 };

    static constexpr const char* kDefaultPrimaryHost = "rest.qzserver.invalid";
    static constexpr const char* kDefaultFallbackHost = "rest2.qzserver.invalid";
    static constexpr const char* kDefaultDevelopmentHost = "devel.qzserver.invalid";
    static constexpr const char* kStateFileName = "hphs.txt";
    static constexpr const char* kPingPath = "/rest/parlane/v1/ping";
    static constexpr const char* kTestPingPath = "/rest/parlane/v1/testPing";

    // Configuration. hostAndPort is "host" or "host:port".
    static void setHost(Host host, std::string hostAndPort);
    // The --server option: the URL's host and port become the primary host. False, with nothing
    // changed, when the text is not an http or https URL with a host.
    static bool setServerUrl(std::string_view url);
    static std::string host(Host host);
    static bool isHostConfigured(Host host);
    // "://<host>/"
    static std::string marker(Host host);
    // True when the URL's host is one of the maker's hosts that no configuration gave.
    static bool isUnconfiguredServerUrl(std::string_view url);

    static std::shared_ptr<QZHttpProxyHelper> sharedProxy();

    // Rewrites: development host while it is used, else fallback host while the fallback is on,
    // else unchanged. Markers are replaced exactly, letter case included.
    static std::string getUrl(std::string_view url);
    static std::string getFallbackUrl(std::string_view url);
    static std::string getDevelGAEUrl(std::string_view url);
    // True for nothing, or for a text holding any of the three markers in any letter case.
    static bool isQZHttpAddress(const std::optional<std::string>& url);
    static bool areUrlsEqual(std::string_view first, std::string_view secondUrl);

    static bool isProxyFallbackActive();
    // Saves the state file.
    static void setProxyFallbackActive(bool active);
    // In memory only, until the next save.
    static void setLastPrimaryPingCheckToNow();
    static double lastPrimaryPingCheck();
    // When the fallback is on and more than the grid refresh interval has passed since the last
    // check: a GET ping to the primary host (never rewritten, JSON off, 60 s), answered by
    // gotPrimaryAddressReachable.
    static void checkIfPrimaryAddressReachable();
    void gotPrimaryAddressReachable(QZAsyncHttpRequest& request);

    // Opens the rewritten URL with the platform's handler; NO when the text is not a URL.
    static bool openUrl(std::string_view url);

    static void enableDevelGAE(bool enable);
    static bool isDevelGAEUsed();

    static void saveProxyState();
    static void loadProxyState();

    std::string className() const override { return "QZHttpProxyHelper"; }

private:
    static void loadIfNeeded();
};
