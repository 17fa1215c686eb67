// grid_pages: fetches the grid (or reads the cached one) against a server, waits for the item
// icons and the installed-apps report, and prints the native grid's pages:
//   page 0 group g1 "More kittens" items 4
//   home 0
//   button http://127.0.0.1:PORT/img/btn_120.png
//   icons loaded 15
//
//   grid_pages --home H --server URL [--device iphone|iphone5|ipad] [--retina] [--landscape]
//              [--installed SCHEME,...]
//
// A bad option is one error line and exit 2.

#include "tests/tools/common/GridToolHome.h"
#include "tests/tools/common/GridToolLoad.h"
#include "../common/DeviceOption.h"

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/MarketingConstants.h"
#include "marketing/grid/QZAppsGridGroup.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/RiduZoviRido.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ManualClockScope.h"
#include "platform/testing/ToolArguments.h"
#include "platform/ui/app/Application.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Loads a grid with its icons and prints how it divides into pages. parse() fills Options, and
// main() sets up the home, orientation and installed schemes before tools::loadGridWithIcons()
// does the loading, because these are inputs to it. Everything printed afterwards is read from the
// loaded grid, with one list of items serving both the button and the icon count. Exit status 1
// means the load gave no grid.
struct Options {
    std::string home;
    std::string server;
    std::string device = "iphone5";
    bool retina = false;
    bool landscape = false;
    std::vector<std::string> installed;
};

// Returns nothing on success, otherwise the error text for main() to print. The check for the two
// required options comes after the loop, so an unknown argument is reported first.
std::optional<std::string> parse(int argc, char** argv, Options& o) {
    platform::testing::ToolArguments args(argc, argv);
    std::string value;
    while (args.next()) {
        if (args.option("--home", o.home) || args.option("--server", o.server)) {
        } else if (args.option("--device", value)) {
            // Tested before it is stored, so o.device always holds a known name for
            // tools::deviceKind().
            if (!tools::isDeviceName(value))
                return "bad --device " + value + " (iphone, iphone5 or ipad)";
            o.device = value;
        } else if (args.flag("--retina")) {
            o.retina = true;
        } else if (args.flag("--landscape")) {
            o.landscape = true;
        } else if (args.option("--installed", value)) {
            std::istringstream list(value);
            // Splits at the commas and drops empty pieces: "a,,b" gives a and b, while "," alone
            // gives nothing and is refused below. A repeated --installed adds to the list.
            for (std::string scheme; std::getline(list, scheme, ',');)
                if (!scheme.empty())
                    o.installed.push_back(scheme);
            if (o.installed.empty())
                return "bad --installed " + value + " (SCHEME,...)";
        } else {
            return "unexpected argument " + args.current();
        }
    }
    if (o.home.empty() || o.server.empty())
        return "usage: grid_pages --home H --server URL [--device iphone|iphone5|ipad] [--retina] [--landscape] "
               "[--installed SCHEME,...]";
    // Lets main() dereference serverHostOf() for the same text without a second test.
    if (!tools::serverHostOf(o.server))
        return "bad --server " + o.server;
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "grid_pages: %s\n", error->c_str());
        return 2;
    }
    platform::Log::setWritesToStandardError(false);
    platform::ManualClockScope clock(platform::ManualClockScope::ExecutorKind::Inline, platform::SystemClock().now());
    tools::setUpGridToolHome(options.home, tools::deviceKind(options.device, options.retina), platform::NetworkStatus::Wifi, *tools::serverHostOf(options.server));
    auto& application = platform::Application::shared();
    if (options.landscape)
        application.setStatusBarOrientation(platform::InterfaceOrientation::landscapeRight);
    // Added before the load, because the installed-apps report made during it depends on which
    // schemes the application knows.
    for (const auto& scheme : options.installed)
        application.addInstalledScheme(scheme);

    std::string error;
    // A null grid is the sign of failure, and error then holds the reason to print.
    auto grid = tools::loadGridWithIcons(error);
    if (!grid) {
        std::fprintf(stderr, "grid_pages: %s\n", error.c_str());
        return 1;
    }
    const auto items = grid->getGridItems();

    const int pages = grid->getGroupCount();
    // One page for each group, counted from 0. A group without an id prints "-" and one without a
    // title prints empty quotes, so the line keeps its shape.
    for (int page = 0; page < pages; ++page) {
        const auto group = grid->appsGridGroupForPage(page);
        std::printf("page %d group %s \"%s\" items %zu\n", page, group->groupId().value_or("-").c_str(),
                    group->title().value_or("").c_str(), group->appsGridItems().size());
    }
    std::printf("home %d\n", grid->homeGroup());
    bool disabled = false;
    // Called only for its last argument, which says whether the button is disabled. The returned
    // image is not used.
    grid->getGridItemButtonImage(items, false, &disabled);
    const auto button = grid->gridButtonImageUrl(items);
    // The disabled state wins over any URL. Otherwise a missing URL prints "none", and one that
    // exists goes through getRetinaImageUrl() before it is printed.
    if (disabled)
        std::printf("button disabled\n");
    else
        std::printf("button %s\n", button ? QZAppsGrid::getRetinaImageUrl(*button, false).c_str() : "none");
    // A set, so items that share an icon URL count once: three items with two different URLs give
    // 2.
    std::set<std::string> icons;
    for (const auto& item : items)
        if (item->iconImage() && item->iconURL())
            icons.insert(*item->iconURL());
    std::printf("icons loaded %zu\n", icons.size());
    return 0;
}
