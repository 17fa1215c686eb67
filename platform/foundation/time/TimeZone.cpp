/*
 * Finds time zones by name, by fixed offset or from the device's settings, and answers offset
 * questions about them. Named zones are read from the system's zoneinfo folder and their parsed
 * rules are shared through a process-wide cache. The local zone is worked out on first use and
 * kept in the shared environment until it is set or reset. Queries convert a Date to whole Unix
 * seconds and ask the zone's rules; dateForLocalTime goes the other way, from wall time to
 * instant.
 */
#include "platform/foundation/time/TimeZone.h"

#include "platform/foundation/detail/Environment.h"
#include "platform/foundation/detail/ZoneRules.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace platform {

namespace {

const char* kZoneInfoDirectory = "/usr/share/zoneinfo";

// Zone names come from settings and servers: only tzdata's characters, and no way out of the folder.
bool isSafeZoneName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/')
        return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                  c == '_' || c == '-' || c == '+' || c == '.';
        if (!ok)
            return false;
    }
    // The added slashes let one search catch a dot component anywhere, including at either end:
    // ".." becomes "/../". Dots inside a longer component are accepted.
    std::string padded = "/" + std::string(name) + "/";
    return padded.find("/../") == std::string::npos && padded.find("/./") == std::string::npos &&
           padded.find("//") == std::string::npos;
}

std::int64_t unixSeconds(Date at) {
    // Floor rather than a plain cast, which would round towards zero: -0.5 must belong to second
    // -1, before the epoch.
    return static_cast<std::int64_t>(std::floor(at.unixSeconds()));
}

// The transparent comparator lets find() take a string_view without building a string.
struct ZoneCache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const detail::ZoneRules>, std::less<>> zones;
};

ZoneCache& zoneCache() {
    static ZoneCache cache;
    return cache;
}

// Puts the name straight into a file path, so callers must check it with isSafeZoneName first, as
// named() does. Returns null when the file is missing or does not parse.
std::shared_ptr<const detail::ZoneRules> loadRules(std::string_view name) {
    auto& cache = zoneCache();
    {
        std::lock_guard lock(cache.mutex);
        if (auto it = cache.zones.find(name); it != cache.zones.end())
            return it->second;
    }
    std::shared_ptr<const detail::ZoneRules> rules;
    std::ifstream in(std::string(kZoneInfoDirectory) + "/" + std::string(name), std::ios::binary);
    if (in) {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        if (auto parsed = detail::ZoneRules::parseTzif(bytes.str()))
            rules = std::make_shared<const detail::ZoneRules>(std::move(*parsed));
    }
    if (!rules)
        return nullptr; // not cached: a zone file may appear later (tzdata being installed)
    // The file was read without the lock, so another thread may have stored the same zone
    // meanwhile. emplace keeps the existing entry, and both callers share one set of rules.
    std::lock_guard lock(cache.mutex);
    return cache.zones.emplace(std::string(name), rules).first->second;
}

std::string stripZoneInfoPrefix(std::string path) {
    auto at = path.find("zoneinfo/");
    // 9 is the length of "zoneinfo/": "/usr/share/zoneinfo/Europe/Paris" becomes "Europe/Paris".
    // Text without that part is returned as it is.
    return at == std::string::npos ? path : path.substr(at + 9);
}

std::string trim(std::string s) {
    auto start = s.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    return s.substr(start, s.find_last_not_of(" \t\r\n") - start + 1);
}

} // namespace

TimeZone::TimeZone(std::string name, std::shared_ptr<const detail::ZoneRules> rules)
    : name_(std::move(name)), rules_(std::move(rules)) {}

std::optional<TimeZone> TimeZone::named(std::string_view name) {
    if (!isSafeZoneName(name))
        return std::nullopt;
    if (auto rules = loadRules(name))
        return TimeZone(std::string(name), std::move(rules));
    // UTC and GMT work even on a system without zone files.
    if (name == "UTC" || name == "GMT")
        return TimeZone(std::string(name), std::make_shared<const detail::ZoneRules>(
                                               detail::ZoneRules::fixed(0, std::string(name))));
    return std::nullopt;
}

TimeZone TimeZone::utc() {
    static const auto rules = std::make_shared<const detail::ZoneRules>(detail::ZoneRules::fixed(0, "UTC"));
    return TimeZone("UTC", rules);
}

TimeZone TimeZone::fixed(int secondsFromGMT) {
    if (secondsFromGMT == 0)
        return TimeZone("GMT", std::make_shared<const detail::ZoneRules>(detail::ZoneRules::fixed(0, "GMT")));
    // The name is built from whole minutes: 19800 seconds is 330 minutes, giving "GMT+0530".
    // Leftover seconds are missing from the name but kept in the rules' offset. The sign is
    // written separately because the minutes come from the absolute value.
    int minutes = std::abs(secondsFromGMT) / 60;
    char name[16];
    std::snprintf(name, sizeof name, "GMT%c%02d%02d", secondsFromGMT < 0 ? '-' : '+', minutes / 60 % 100,
                  minutes % 60);
    return TimeZone(
        name, std::make_shared<const detail::ZoneRules>(detail::ZoneRules::fixed(secondsFromGMT, name)));
}

TimeZone TimeZone::local() {
    auto& env = detail::environment();
    {
        std::lock_guard lock(env.mutex);
        if (env.localZone)
            return *env.localZone;
    }
    // Loaded outside the lock: reading the zone file may be slow.
    TimeZone zone = named(systemZoneName()).value_or(utc());
    // The lock was released while loading, so look again: a zone stored meanwhile, by setLocal or
    // another thread, takes precedence over the one found here.
    std::lock_guard lock(env.mutex);
    if (!env.localZone)
        env.localZone = zone;
    return *env.localZone;
}

void TimeZone::setLocal(const TimeZone& zone) {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    env.localZone = zone;
}

void TimeZone::resetLocal() {
    auto& env = detail::environment();
    std::lock_guard lock(env.mutex);
    env.localZone.reset();
}

// Tries the TZ variable, then /etc/timezone, then the target of the /etc/localtime link. A name
// counts only if named() can load it; otherwise the next source is tried, with UTC as the last
// resort. Loading it here also fills the cache for local().
std::string TimeZone::systemZoneName() {
    auto known = [](const std::string& name) { return !name.empty() && named(name).has_value(); };
    if (const char* tz = std::getenv("TZ"); tz && *tz) {
        // POSIX lets TZ begin with a colon, which is not part of the name.
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        name = stripZoneInfoPrefix(name);
        if (known(name))
            return name;
    }
    if (std::ifstream in("/etc/timezone"); in) {
        std::string line;
        std::getline(in, line);
        line = trim(line);
        if (known(line))
            return line;
    }
    char target[4096];
    ssize_t n = ::readlink("/etc/localtime", target, sizeof target - 1);
    if (n > 0) {
        // readlink does not terminate its result, so the string is built from the returned length.
        std::string name = stripZoneInfoPrefix(std::string(target, static_cast<std::size_t>(n)));
        if (known(name))
            return name;
    }
    return "UTC";
}

int TimeZone::secondsFromGMT(Date at) const {
    return rules_->typeAt(unixSeconds(at)).offset;
}

std::string TimeZone::abbreviation(Date at) const {
    return rules_->typeAt(unixSeconds(at)).abbreviation;
}

bool TimeZone::isDaylightSavingTime(Date at) const {
    return rules_->typeAt(unixSeconds(at)).isDst;
}

int TimeZone::daylightSavingTimeOffset(Date at) const {
    return rules_->daylightSavingOffsetAt(unixSeconds(at));
}

Date TimeZone::dateForLocalTime(double localSeconds) const {
    // Offsets stay well under a day, so a day either side lies before and after the instant.
    int before = secondsFromGMT(Date{localSeconds - 86400});
    int after = secondsFromGMT(Date{localSeconds + 86400});
    std::optional<double> best;
    for (int offset : {before, after}) {
        double candidate = localSeconds - offset;
        // An offset counts if it is really in force at the instant it produces. When clocks go
        // back in New York, 1:30 fits both -4 h (5:30 UTC) and -5 h (6:30 UTC), and the earlier
        // wins. When they go forward, 2:30 fits neither; the earlier offset, -5 h, then gives 7:30
        // UTC, which reads 3:30.
        if (secondsFromGMT(Date{candidate}) == offset && (!best || candidate < *best))
            best = candidate;
    }
    // In a gap, the offset in force before it carries the wall time past the switch.
    return Date{best.value_or(localSeconds - before)};
}

} // namespace platform
