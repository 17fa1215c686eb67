#pragma once

// LinuxReachabilityBackend: the status from the kernel's IPv4 default route, read through
// rtnetlink at each question: no default route is none, one through a "wwan" interface is
// cellular, any other counts as Wi-Fi (every network that is not cellular is reported so). With
// several default routes the one the kernel prefers (lowest metric) decides. While it has
// listeners a thread watches an rtnetlink socket for route, address and link changes.

#include "platform/net/ReachabilityBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class LinuxReachabilityBackend final : public ReachabilityBackend {
public:
    struct DefaultRoute {
        std::string interfaceName;
        std::uint32_t metric = 0;
    };

    LinuxReachabilityBackend();
    ~LinuxReachabilityBackend() override;

    NetworkStatus currentStatus() override;

    // The IPv4 default routes of the main table; nothing when the kernel cannot be asked.
    static std::optional<std::vector<DefaultRoute>> defaultRoutes();
    // The status the routes give.
    static NetworkStatus statusForRoutes(const std::vector<DefaultRoute>& routes);

protected:
    void startWatching() override;
    void stopWatching() override;

private:
    struct Watcher;
    std::unique_ptr<Watcher> watcher_;
};

} // namespace platform
