/*
 * Builds the object from a saved install set and prunes old openings straight away, so a caller of
 * initWithInstallSet starts with current entries.
 */
#include "store/AppCircleOffers.h"

#include "platform/foundation/Clock.h"

#include <cstdlib>

std::shared_ptr<AppCircleOffers> AppCircleOffers::initWithInstallSet(std::optional<std::set<std::string>> installSet) {
    auto offers = std::make_shared<AppCircleOffers>();
    offers->installTimestampKeys_ = std::move(installSet);
    offers->checkForExpiredInstalls();
    return offers;
}

void AppCircleOffers::checkForExpiredInstalls() {
    if (!installTimestampKeys_)
        return;
    const double now = platform::Clock::shared().now();
    // A key that is not a number parses as 0 and goes; one exactly 86400 seconds old stays.
    std::erase_if(*installTimestampKeys_,
                  [now](const std::string& key) { return now - std::strtod(key.c_str(), nullptr) > kInstallLifetime; });
}
