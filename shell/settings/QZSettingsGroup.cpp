/*
 * Collects shared settings items in the order they are added, which items() preserves; nothing is
 * sorted, and adding an item twice lists it twice.
 */
#include "shell/settings/QZSettingsGroup.h"

QZSettingsGroup::QZSettingsGroup(std::optional<std::string> name) : groupName_(std::move(name)) {}

std::shared_ptr<QZSettingsGroup> QZSettingsGroup::groupWithName(std::optional<std::string> name) {
    return std::make_shared<QZSettingsGroup>(std::move(name));
}

void QZSettingsGroup::addItem(std::shared_ptr<QZSettingsItem> item) {
    if (!item)
        return;
    if (items_.empty())
        items_.reserve(3);
    items_.push_back(std::move(item));
}
