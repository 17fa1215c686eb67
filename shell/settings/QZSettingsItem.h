#pragma once

// QZSettingsItem: the description of one setting (key, kind, display texts). The value itself
// lives in the user-defaults store under the key and is read on every access; the kinds
// (QZSettingsItemBool, QZSettingsItemTime, ...) read and write it. Every change made through an
// item posts "qzsettingchanged" with the item as object, after the value is stored.
//
//   auto item = QZSettingsController::settingForKey(kSettingLongerListen);
//   if (auto flag = std::dynamic_pointer_cast<QZSettingsItemBool>(item)) flag->setValue(true);

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

enum class QZSettingType : int { Bool = 0, Time = 1, Button = 2, String = 3, BuildInfo = 4 };

class QZSettingsItem : public platform::Object {
public:
    QZSettingsItem(std::string key, QZSettingType type, std::string name);

    static std::shared_ptr<QZSettingsItem> settingWithKey(const std::string& key, QZSettingType type,
                                                          const std::string& name);

    std::string className() const override { return "QZSettingsItem"; }

    // The very key the item was made with.
    const std::string& settingKey() const { return settKey_; }
    QZSettingType settingType() const { return settType_; }
    const std::string& getSettingName() const { return settName_; }
    // The value as shown in a table cell; empty for kinds without a shown value.
    virtual std::string getValueString() const { return {}; }
    virtual std::string getCellReuseKey() const { return "Cell"; }

    const std::optional<std::string>& subViewTitle() const { return subViewTitle_; }
    void setSubViewTitle(std::optional<std::string> title) { subViewTitle_ = std::move(title); }
    const std::optional<std::string>& questionText() const { return questionText_; }
    void setQuestionText(std::optional<std::string> text) { questionText_ = std::move(text); }
    // The localized "YES" / "NO" while no text of their own is set.
    std::string questionTextYes() const;
    void setQuestionTextYes(std::optional<std::string> text) { questionTextYes_ = std::move(text); }
    std::string questionTextNo() const;
    void setQuestionTextNo(std::optional<std::string> text) { questionTextNo_ = std::move(text); }

    // Posts "qzsettingchanged" with this item, synchronously.
    void invokeChangeEvent();

private:
    std::string settName_;
    std::string settKey_;
    QZSettingType settType_;
    std::optional<std::string> subViewTitle_;
    std::optional<std::string> questionText_;
    std::optional<std::string> questionTextYes_;
    std::optional<std::string> questionTextNo_;
};
