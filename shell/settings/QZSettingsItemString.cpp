/*
 * Reads and writes a setting's object straight in the standard user defaults. The object is not
 * cached here, so each read sees what the store holds now.
 */
#include "shell/settings/QZSettingsItemString.h"

#include "platform/foundation/files/UserDefaults.h"

QZSettingsItemString::QZSettingsItemString(std::string key, platform::Value defaultValue, std::string name)
    : QZSettingsItem(std::move(key), QZSettingType::String, std::move(name)),
      defaultValue_(std::move(defaultValue)) {}

std::shared_ptr<QZSettingsItemString> QZSettingsItemString::settingWithKey(const std::string& key,
                                                                           platform::Value defaultValue,
                                                                           const std::string& name) {
    return std::make_shared<QZSettingsItemString>(key, std::move(defaultValue), name);
}

platform::Value QZSettingsItemString::value() const {
    // The default only stands in for reading and is not written to the store.
    return platform::UserDefaults::standard().objectForKey(settingKey()).value_or(defaultValue_);
}

void QZSettingsItemString::setValue(platform::Value value) {
    // Stored before the event, so an observer that calls value() gets the new object.
    platform::UserDefaults::standard().setObject(settingKey(), std::move(value));
    invokeChangeEvent();
}
