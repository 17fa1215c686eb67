#pragma once

// QZSettingsTableCellButton: an action row: the item's name centred. The settings screen acts
// when the row is tapped.

#include "shell/settings/QZSettingsTableCell.h"

#include <memory>

class QZSettingsItemButton;

class QZSettingsTableCellButton : public QZSettingsTableCell {
public:
    explicit QZSettingsTableCellButton(std::string reuseIdentifier);
    static std::shared_ptr<QZSettingsTableCellButton>
    create(const std::shared_ptr<QZSettingsItemButton>& item);

    void setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) override;
    const std::shared_ptr<QZSettingsItemButton>& item() const { return item_; }

private:
    std::shared_ptr<QZSettingsItemButton> item_;
};
