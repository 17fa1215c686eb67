/*
 * Builds a duration setting and formats its seconds as minutes and seconds; storing and reading
 * are inherited from QZSettingsItemTime.
 */
#include "shell/settings/QZSettingsItemTimeInMinutes.h"

#include "platform/core/Format.h"

QZSettingsItemTimeInMinutes::QZSettingsItemTimeInMinutes(std::string key, double defaultValue,
                                                         std::string name)
    : QZSettingsItemTime(std::move(key), defaultValue, std::move(name), QZSettingType::Time) {}

std::shared_ptr<QZSettingsItemTimeInMinutes>
QZSettingsItemTimeInMinutes::settingWithKey(const std::string& key, double defaultValue,
                                            const std::string& name) {
    return std::make_shared<QZSettingsItemTimeInMinutes>(key, defaultValue, name);
}

std::string QZSettingsItemTimeInMinutes::getStringForValue(double seconds) {
    const int whole = wholeSeconds(seconds);
    // Minutes do not roll over into hours and %02d sets only a least width, so 3600 gives "60:00"
    // and 6000 gives "100:00".
    return platform::format("%02d:%02d", whole / 60, whole % 60);
}
