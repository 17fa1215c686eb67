#pragma once

// runsOnDevice: whether a per-device end-to-end table runs its row for `device` in this run. Every
// row runs when TUFTIN_ALL_DEVICES=1 (the full CI run, scripts/ci-full.sh); otherwise only the row
// of `changeDevice`, the one a change's run keeps, as each row starts the program for minutes.
// Tests only.
//
//   if (!runsOnDevice(GetParam().name, "iphone5"))
//       GTEST_SKIP() << kOtherDevices;

#include <cstdlib>
#include <string_view>

namespace platform::testing {

inline constexpr const char* kOtherDevices = "the other devices run with TUFTIN_ALL_DEVICES=1 (scripts/ci-full.sh)";

inline bool runsOnDevice(std::string_view device, std::string_view changeDevice) {
    const char* all = std::getenv("TUFTIN_ALL_DEVICES");
    return (all && std::string_view(all) == "1") || device == changeDevice;
}

} // namespace platform::testing
