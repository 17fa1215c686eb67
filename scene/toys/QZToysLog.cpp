/*
 * Keeps the time a toy was last heard and reads it back as request parameters. seenToy writes and
 * lastSeenTime reads under one key built from the toy's name, so the switch of names alone decides
 * which indices exist, and an unknown index ends both early. The state lives entirely in the user
 * defaults.
 */
#include "scene/toys/QZToysLog.h"

#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/UserDefaults.h"

std::optional<std::string> QZToysLog::getToyNameForCharacter(int index) {
    switch (index) {
    case 0:
        return "Quillo";
    case 1:
        return "Lorrel";
    case 2:
        return "Tuftin";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> QZToysLog::getToyKeyForCharacter(int index) {
    auto name = getToyNameForCharacter(index);
    if (!name)
        return std::nullopt;
    return platform::format("character_%@", platform::Value(*name));
}

void QZToysLog::seenToy(int index) {
    auto key = getToyKeyForCharacter(index);
    if (!key)
        return;
    // Single precision steps by 128 between 2^30 and 2^31 seconds, where present-day times lie, so
    // a stored time can be up to 64 seconds off.
    const float seconds = float(platform::Clock::shared().date().unixSeconds());
    auto& defaults = platform::UserDefaults::standard();
    defaults.setDouble(*key, double(seconds));
    defaults.synchronize();
}

float QZToysLog::lastSeenTime(int index) {
    auto key = getToyKeyForCharacter(index);
    if (!key)
        return 0;
    return float(platform::UserDefaults::standard().doubleForKey(*key));
}

void QZToysLog::forEachToyUsageParam(
    const std::function<void(const std::string& value, const std::string& name)>& add) {
    for (int index = 0; index < kToyCount; ++index) {
        const float seconds = lastSeenTime(index);
        if (seconds > 0)
            add(platform::format("%.0f", seconds),
                platform::format("toy%@", platform::Value(*getToyNameForCharacter(index))));
    }
}
