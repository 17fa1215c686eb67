#pragma once

// QZSettingsItemTimeInMinutes: a duration in seconds chosen from a list, shown as "mm:ss".

#include "shell/settings/QZSettingsItemTime.h"

#include <vector>

class QZSettingsItemTimeInMinutes : public QZSettingsItemTime {
public:
    QZSettingsItemTimeInMinutes(std::string key, double defaultValue, std::string name);

    static std::shared_ptr<QZSettingsItemTimeInMinutes>
    settingWithKey(const std::string& key, double defaultValue, const std::string& name);

    std::string className() const override { return "QZSettingsItemTimeInMinutes"; }
    std::string getCellReuseKey() const override { return "TimeInMinutesCell"; }
    std::string getValueString() const override { return getStringForValue(value()); }

    // The allowed values, in seconds.
    const std::vector<int>& optionItems() const { return optionItems_; }
    void setOptionItems(std::vector<int> items) { optionItems_ = std::move(items); }

    // "%02d:%02d" of the whole seconds' minutes and seconds: 90 gives "01:30", 125 "02:05".
    static std::string getStringForValue(double seconds);

private:
    std::vector<int> optionItems_;
};
