#pragma once

// What the grid tools set up before they start a grid, as the application's launch would: a
// worker executor, the home and keychain under H, the generated bundle, the device, a network
// of the given kind and the maker's primary host. Call on the main thread, after the clock.
// The tool's target defines TUFTIN_BUNDLE_DIR.

#include "marketing/grid/AppsGridOffers.h"
#include "marketing/RiduZoviRido.h"

#include "shell/net/QZHttpProxyHelper.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/foundation/data/Url.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tools {

// "host:port" of an http(s) server URL; nothing for anything else.
inline std::optional<std::string> serverHostOf(const std::string& url) {
    const auto parsed = platform::Url::parse(url);
    if (!parsed || (parsed->scheme() != "http" && parsed->scheme() != "https") || parsed->host().empty())
        return std::nullopt;
    return parsed->port() ? parsed->host() + ":" + std::to_string(*parsed->port()) : parsed->host();
}

// As the application's launch makes them: the offers object first, then the application's grid,
// installed as the shared one.
template <class Grid = RiduZoviRido> std::shared_ptr<Grid> makeApplicationGrid() {
    AppsGridOffers::sharedOffers();
    auto grid = std::make_shared<Grid>();
    grid->setUpForApplication();
    QZAppsGrid::setSharedAppsGrid(grid);
    return grid;
}

inline void setUpGridToolHome(const std::string& home, platform::DeviceProfile::Kind device,
                              platform::NetworkStatus network, const std::string& primaryHost) {
    platform::Executor::setShared(std::make_shared<platform::ThreadExecutor>());
    std::filesystem::create_directories(home);
    platform::Sandbox::setHome(home);
    platform::Keychain::setDirectory(home + "/.keychain");
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(device));
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(network));
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, primaryHost);
}

} // namespace tools
