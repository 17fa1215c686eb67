/*
 * Keeps a time of day as whole seconds in the user defaults and converts between that number, a
 * date and a display text. Writing goes from a date or a double through wholeSeconds into the
 * store; reading goes back through value() to a date and from there to the text. The default is
 * held in memory and stands in while the key has no stored object.
 */
#include "shell/settings/QZSettingsItemTime.h"

#include "shell/foundation/QZDateLib.h"

#include "platform/foundation/time/DateFormatter.h"
#include "platform/foundation/time/Locale.h"
#include "platform/foundation/files/UserDefaults.h"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace {

// The platform's short time style: a 12-hour clock in the regions that use one, else 24 hours.
std::string shortTimeFormat() {
    const platform::Locale locale = platform::Locale::current();
    const std::string country = locale.countryCode();
    // Without a region the language decides: English gives 7:00 PM, another language 19:00.
    if (country.empty())
        return locale.languageCode() == "en" ? "h:mm a" : "HH:mm";
    constexpr std::array<std::string_view, 8> twelveHour{"US", "CA", "AU", "NZ", "IN", "PH", "PK", "EG"};
    for (const auto code : twelveHour)
        if (country == code)
            return "h:mm a";
    return "HH:mm";
}

} // namespace

QZSettingsItemTime::QZSettingsItemTime(std::string key, double defaultValue, std::string name)
    : QZSettingsItemTime(std::move(key), defaultValue, std::move(name), QZSettingType::Time) {}

QZSettingsItemTime::QZSettingsItemTime(std::string key, double defaultValue, std::string name,
                                       QZSettingType type)
    : QZSettingsItem(std::move(key), type, std::move(name)), defaultValue_(defaultValue) {}

std::shared_ptr<QZSettingsItemTime>
QZSettingsItemTime::settingWithKey(const std::string& key, double defaultValue, const std::string& name) {
    return std::make_shared<QZSettingsItemTime>(key, defaultValue, name);
}

int QZSettingsItemTime::wholeSeconds(double seconds) {
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(seconds))
        return 0;
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    // The limits are tested before the cast, since converting a double outside the int range is
    // undefined: 3e9 gives 2147483647.
    if (seconds <= lowest)
        return std::numeric_limits<int>::min();
    if (seconds >= highest)
        return std::numeric_limits<int>::max();
    return static_cast<int>(seconds);
}

double QZSettingsItemTime::value() const {
    const auto stored = platform::UserDefaults::standard().objectForKey(settingKey());
    // A stored number is returned unclamped; valueAsDate does the clamping.
    return stored ? stored->asDouble() : defaultValue_;
}

void QZSettingsItemTime::setValue(double seconds, bool withChangeEvent) {
    platform::UserDefaults::standard().setInteger(settingKey(), wholeSeconds(seconds));
    if (withChangeEvent)
        invokeChangeEvent();
}

void QZSettingsItemTime::setValueWithDate(platform::Date date) {
    // If the date yields no seconds, midnight (0) is stored and the change is still posted.
    setValue(static_cast<double>(QZDateLib::getSecondsFromMidnight(date).value_or(0)));
}

platform::Date QZSettingsItemTime::valueAsDate() const {
    return QZDateLib::getDateFromMidnightSecondsOffset(wholeSeconds(value()));
}

std::string QZSettingsItemTime::getValueString() const {
    return platform::DateFormatter(shortTimeFormat()).stringFromDate(valueAsDate());
}
