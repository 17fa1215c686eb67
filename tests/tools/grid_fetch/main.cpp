// grid_fetch: runs the grid's start-up sequence against a server on the manual clock until the
// cycle ends (bounded in real time) and prints how it ended:
//   cycle ok first-load=yes via-wifi=yes requests=1
//   no fetch
//   cycle failed reason=grid-load requests=2
//
//   grid_fetch --home H --server URL [--fallback URL] [--device iphone|iphone5|ipad]
//              [--reach wifi|cellular|none] [--force]
//
// A bad option is one error line and exit 2.

#include "tests/tools/common/GridToolHome.h"
#include "marketing/MarketingConstants.h"
#include "marketing/RiduZoviRido.h"

#include "shell/net/QZHttpProxyHelper.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Runs one load cycle of the grid and reports its outcome. parse() fills Options, main() prepares
// the home and makes a ToolGrid the shared grid, and ToolGrid's overrides record the result of the
// cycle that startUpGridLoadSequence() begins. main() then pumps the main loop until the loaded
// notification has come and no extraction is running. A failed cycle is still a valid answer with
// exit status 0, while 1 means the cycle never ended.
struct Options {
    std::string home;
    std::string server;
    std::optional<std::string> fallback;
    platform::DeviceProfile::Kind device = platform::DeviceProfile::Kind::RetinaPhone4Inch;
    platform::NetworkStatus reach = platform::NetworkStatus::Wifi;
    bool force = false;
};

// The app's grid, telling how each cycle ended.
class ToolGrid : public RiduZoviRido {
public:
    // Empty until one of the callbacks below has run, which keeps "not finished" apart from
    // "failed".
    std::optional<bool> succeeded;
    bool firstLoad = false;

protected:
    // The base class goes first so the app's own handling is kept, and the outcome is recorded
    // after it. The failure callback follows the same order.
    void updateGridItemsCallbackSuccess(bool first) override {
        RiduZoviRido::updateGridItemsCallbackSuccess(first);
        succeeded = true;
        firstLoad = first;
    }
    void updateGridItemsCallbackFailed(bool first) override {
        RiduZoviRido::updateGridItemsCallbackFailed(first);
        succeeded = false;
        firstLoad = first;
    }
};

// Returns nothing on success and otherwise the text of the error, which main() prints after the
// tool name.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server)) {
        } else if (args.option("--fallback", value)) {
            // Goes through value because o.fallback is optional: left unset, it tells main() to
            // leave the fallback host alone.
            o.fallback = value;
        } else if (args.option("--device", value)) {
            // All three names map to Retina kinds, so this tool has no separate option for it. An
            // unknown name ends the parse.
            if (value == "iphone")
                o.device = platform::DeviceProfile::Kind::RetinaPhone;
            else if (value == "iphone5")
                o.device = platform::DeviceProfile::Kind::RetinaPhone4Inch;
            else if (value == "ipad")
                o.device = platform::DeviceProfile::Kind::RetinaPad;
            else
                return "bad --device " + value + " (iphone, iphone5 or ipad)";
        } else if (args.option("--reach", value)) {
            if (value == "wifi")
                o.reach = platform::NetworkStatus::Wifi;
            else if (value == "cellular")
                o.reach = platform::NetworkStatus::Cellular;
            else if (value == "none")
                o.reach = platform::NetworkStatus::None;
            else
                return "bad --reach " + value + " (wifi, cellular or none)";
        } else if (args.flag("--force")) {
            o.force = true;
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "usage: grid_fetch --home H --server URL [--fallback URL] [--device iphone|iphone5|ipad] "
               "[--reach wifi|cellular|none] [--force]";
    // Checked here so that main() can dereference serverHostOf() for the same text without testing
    // it again. The fallback is checked for the same reason, but only if one was given.
    if (!tools::serverHostOf(o.server))
        return "bad --server " + o.server;
    if (o.fallback && !tools::serverHostOf(*o.fallback))
        return "bad --fallback " + *o.fallback;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "grid_fetch: %s\n", error->c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    // The manual clock starts at the real current time, so dates the grid handles are close to
    // today's, and from there it moves under the tool's control.
    platform::ManualClockScope clock(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    // The home, device, network state and server host must be in place before the grid is made.
    // The fallback host is set separately, because this call takes only the main one.
    tools::setUpGridToolHome(options.home, options.device, options.reach, *tools::serverHostOf(options.server));
    if (options.fallback)
        QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Fallback, *tools::serverHostOf(*options.fallback));

    auto grid = std::make_shared<ToolGrid>();
    grid->setUpForApplication();
    // Makes the tool's subclass the one that code asking for the shared grid receives, so there is
    // no second grid whose callbacks would go unrecorded.
    QZAppsGrid::setSharedAppsGrid(grid);
    // The flag must be set before the sequence starts, as that is where the decision to fetch is
    // made.
    grid->setForceGridRefreshFlag(options.force);
    int loads = 0;
    // Registered before the sequence starts, so that a notification posted while it is still
    // starting is counted too.
    platform::NotificationCenter::defaultCenter().addObserver(kQZGridHasBeenLoadedNotification, nullptr,
                                                              [&](const platform::Notification&) { ++loads; });
    grid->startUpGridLoadSequence();
    // A count of zero right after the start means no request was made. Waiting would then be
    // pointless, so the run ends here with success.
    if (grid->gridRequestsCounter() == 0) {
        std::printf("no fetch\n");
        return 0;
    }
    // Both conditions are needed: the notification can arrive while extractions are still running,
    // and zero extractions alone is also true before anything has loaded. The 60 limits the wait
    // so that a stuck cycle ends with status 1.
    if (!platform::testing::runMainLoopUntil([&] { return loads > 0 && grid->runningExtractions() == 0; }, 60)) {
        std::fprintf(stderr, "grid_fetch: the cycle did not end\n");
        return 1;
    }
    const int requests = grid->gridRequestsCounter();
    // If neither callback ran, succeeded is empty and counts as a failure. The line below then
    // prints "none" when the grid gives no reason.
    if (grid->succeeded.value_or(false)) {
        std::printf("cycle ok first-load=%s via-wifi=%s requests=%d\n", grid->firstLoad ? "yes" : "no",
                    platform::UserDefaults::standard().boolForKey(QZAppsGrid::kViaWifiKey) ? "yes" : "no", requests);
        return 0;
    }
    std::printf("cycle failed reason=%s requests=%d\n", grid->lastLoadFailureReason().value_or("none").c_str(),
                requests);
    return 0;
}
