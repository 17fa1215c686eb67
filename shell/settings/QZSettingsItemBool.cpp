/*
 * Reads and writes a Boolean straight through the user-defaults store, keeping only the default in
 * the item, so two items with the same key see the same stored value.
 */
#include "shell/settings/QZSettingsItemBool.h"

#include "platform/foundation/files/UserDefaults.h"

QZSettingsItemBool::QZSettingsItemBool(std::string key, bool defaultValue, std::string name)
    : QZSettingsItem(std::move(key), QZSettingType::Bool, std::move(name)), defaultValue_(defaultValue) {}

std::shared_ptr<QZSettingsItemBool>
QZSettingsItemBool::settingWithKey(const std::string& key, bool defaultValue, const std::string& name) {
    return std::make_shared<QZSettingsItemBool>(key, defaultValue, name);
}

bool QZSettingsItemBool::value() const {
    // Fetched as an object to tell a missing value from a stored false: with default true, nothing
    // stored gives true, a stored false gives false.
    const auto stored = platform::UserDefaults::standard().objectForKey(settingKey());
    return stored ? stored->asBool() : defaultValue_;
}

void QZSettingsItemBool::setValue(bool value, bool withChangeEvent) {
    platform::UserDefaults::standard().setBool(settingKey(), value);
    if (withChangeEvent)
        invokeChangeEvent();
}
