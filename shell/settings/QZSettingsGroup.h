#pragma once

// QZSettingsGroup: a named list of settings items, shown as one table section. The group holds
// the registered items themselves, not copies.

#include "shell/settings/QZSettingsItem.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZSettingsGroup : public platform::Object {
public:
    // No name: the section has no header.
    explicit QZSettingsGroup(std::optional<std::string> name = std::nullopt);

    static std::shared_ptr<QZSettingsGroup> groupWithName(std::optional<std::string> name);

    std::string className() const override { return "QZSettingsGroup"; }

    // A null item is ignored, so a group built from keys that are not registered leaves them out.
    void addItem(std::shared_ptr<QZSettingsItem> item);
    const std::vector<std::shared_ptr<QZSettingsItem>>& items() const { return items_; }
    const std::optional<std::string>& groupName() const { return groupName_; }

private:
    std::vector<std::shared_ptr<QZSettingsItem>> items_;
    std::optional<std::string> groupName_;
};
