#pragma once

// What the grid tools set up before they start a grid, as the application's launch would: a
// worker executor, the home and keychain under H, the generated bundle, the device, a network
// of the given kind and the maker's primary host. Call on the main thread, after the clock.
// The tool's target defines TUFTIN_BUNDLE_DIR.

#include "shell/QZHttpProxyHelper.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Executor.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/ThreadExecutor.h"
#include "platform/net/FakeReachabilityBackend.h"
#include "platform/security/Keychain.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tools {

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
