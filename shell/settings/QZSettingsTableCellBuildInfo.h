#pragma once

// QZSettingsTableCellBuildInfo: the build row: the item's name with its revision under it, both
// shrinking their font to fit the width. It cannot be selected.

#include "shell/settings/QZSettingsTableCell.h"

#include <memory>

class QZSettingsItemBuildInfo;

class QZSettingsTableCellBuildInfo : public QZSettingsTableCell {
public:
    explicit QZSettingsTableCellBuildInfo(std::string reuseIdentifier);
    static std::shared_ptr<QZSettingsTableCellBuildInfo>
    create(const std::shared_ptr<QZSettingsItemBuildInfo>& item);

    void setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) override;
};
