#pragma once

// The process-wide settings foundation holds for the device: local zone, current locale,
// preferred languages and the main bundle. One place, with one test reset per setting.

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Locale.h"
#include "platform/foundation/time/TimeZone.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::detail {

struct Environment {
    std::mutex mutex;                    // guards the three settings below; the bundle locks itself
    std::optional<TimeZone> localZone;   // unset: the system's zone
    std::optional<Locale> currentLocale; // unset: en_US
    std::vector<std::string> preferredLanguages{"en"};

    Bundle mainBundle{Bundle::defaultMainPath()};
};

Environment& environment();

} // namespace platform::detail
