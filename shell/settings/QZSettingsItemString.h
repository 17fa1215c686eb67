#pragma once

// QZSettingsItemString: a setting whose value is an object (a string in practice), stored as itself.

#include "shell/settings/QZSettingsItem.h"

#include "platform/core/Value.h"

class QZSettingsItemString : public QZSettingsItem {
public:
    QZSettingsItemString(std::string key, platform::Value defaultValue, std::string name);

    static std::shared_ptr<QZSettingsItemString>
    settingWithKey(const std::string& key, platform::Value defaultValue, const std::string& name);

    std::string className() const override { return "QZSettingsItemString"; }
    std::string getCellReuseKey() const override { return "StringCell"; }

    // The stored object, or the default while the key was never written.
    platform::Value value() const;
    // Stores the object, then posts the change.
    void setValue(platform::Value value);

    const platform::Value& defaultValue() const { return defaultValue_; }
    void setDefaultValue(platform::Value value) { defaultValue_ = std::move(value); }

private:
    platform::Value defaultValue_;
};
