#pragma once

// QZSettingsItemTime: a time of day in seconds from midnight, stored as whole seconds (an
// integer) under its key. It is shown in the device's short time style (19:00 or 7:00 PM).

#include "shell/settings/QZSettingsItem.h"

#include "platform/core/Value.h"

class QZSettingsItemTime : public QZSettingsItem {
public:
    QZSettingsItemTime(std::string key, double defaultValue, std::string name);

    static std::shared_ptr<QZSettingsItemTime> settingWithKey(const std::string& key, double defaultValue,
                                                              const std::string& name);

    std::string className() const override { return "QZSettingsItemTime"; }
    std::string getCellReuseKey() const override { return "TimeCell"; }
    std::string getValueString() const override;

    // The stored seconds, or the default while the key was never written.
    double value() const;
    // Stores the value truncated toward zero (90.9 stores 90), then posts the change.
    void setValue(double seconds) { setValue(seconds, true); }
    void setValue(double seconds, bool withChangeEvent);
    // Stores the date's time of day (seconds from midnight in the device's zone), then posts.
    void setValueWithDate(platform::Date date);
    // Today at the stored time of day.
    platform::Date valueAsDate() const;

    double defaultValue() const { return defaultValue_; }
    void setDefaultValue(double seconds) { defaultValue_ = seconds; }

    // Seconds as an int, truncated toward zero. A damaged store may hold anything: values beyond
    // the int range are clamped to it and NaN counts as 0, so the conversion is always defined.
    static int wholeSeconds(double seconds);

protected:
    QZSettingsItemTime(std::string key, double defaultValue, std::string name, QZSettingType type);

private:
    double defaultValue_;
};
