#pragma once

// TimeZone: a named zone from tzdata (the TZif files under /usr/share/zoneinfo; the C++ library
// of this system has no zone database), UTC, or a fixed offset. Values are cheap to copy and
// safe to share between threads.
//
// The local zone is the device's: DeviceProfile sets it, so every local date of the system
// (calendars, formatters) follows the device's time-zone setting.

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

namespace detail {
struct ZoneRules;
}

class TimeZone {
public:
    // "Europe/Berlin", "UTC"...; nothing for an unknown name or an unreadable zone file.
    static std::optional<TimeZone> named(std::string_view name);
    static TimeZone utc();
    // Named "GMT+0100" / "GMT-0530" / "GMT" (for 0).
    static TimeZone fixed(int secondsFromGMT);

    // The device's zone (see DeviceProfile); the system's zone until one is set.
    static TimeZone local();
    // Set through DeviceProfile, which keeps it in step with the profile.
    static void setLocal(const TimeZone& zone);
    // Test-only: back to the system's zone.
    static void resetLocal();
    // The zone this machine is set to: $TZ, else /etc/timezone, else the zone /etc/localtime links
    // to, each taken only when it names a known zone; else "UTC".
    static std::string systemZoneName();

    const std::string& name() const { return name_; }
    // Seconds east of UTC at the instant, daylight-saving time included.
    int secondsFromGMT(Date at) const;
    std::string abbreviation(Date at) const;
    bool isDaylightSavingTime(Date at) const;
    // How far daylight-saving time moves the clock at the instant (0 outside it).
    int daylightSavingTimeOffset(Date at) const;

    // The instant at which the zone's clocks show a wall time (given as seconds since 2001 as if
    // the zone were UTC). A wall time skipped by a forward switch moves forward by the gap; one
    // that happens twice at a backward switch gives the first.
    Date dateForLocalTime(double localSeconds) const;

    friend bool operator==(const TimeZone& a, const TimeZone& b) { return a.name_ == b.name_; }

private:
    TimeZone(std::string name, std::shared_ptr<const detail::ZoneRules> rules);

    std::string name_;
    std::shared_ptr<const detail::ZoneRules> rules_;
};

} // namespace platform
