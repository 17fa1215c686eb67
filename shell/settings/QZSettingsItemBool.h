#pragma once

// QZSettingsItemBool: a yes/no setting, stored as a Boolean under its key.

#include "shell/settings/QZSettingsItem.h"

class QZSettingsItemBool : public QZSettingsItem {
public:
    QZSettingsItemBool(std::string key, bool defaultValue, std::string name);

    static std::shared_ptr<QZSettingsItemBool> settingWithKey(const std::string& key, bool defaultValue,
                                                              const std::string& name);

    std::string className() const override { return "QZSettingsItemBool"; }
    std::string getCellReuseKey() const override { return "BoolCell"; }

    // The stored Boolean, or the default while the key was never written (reading writes nothing).
    bool value() const;
    // Stores the value, then posts the change (also when the value is unchanged).
    void setValue(bool value) { setValue(value, true); }
    // With post false the write is silent.
    void setValue(bool value, bool withChangeEvent);

    bool defaultValue() const { return defaultValue_; }
    void setDefaultValue(bool value) { defaultValue_ = value; }

private:
    bool defaultValue_;
};
