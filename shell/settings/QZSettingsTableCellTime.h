#pragma once

// QZSettingsTableCellTime: a time row (also the minutes-and-seconds kind): the item's name with
// its value shown under it and a disclosure chevron. From the moment it is made until it is
// destroyed it watches "qzsettingchanged" and rebinds itself when its own item changed, so the
// row shows a value stored by a sub-screen at once.

#include "shell/settings/QZSettingsTableCell.h"

#include "platform/foundation/NotificationCenter.h"

#include <memory>

class QZSettingsItemTime;

class QZSettingsTableCellTime : public QZSettingsTableCell {
public:
    explicit QZSettingsTableCellTime(std::string reuseIdentifier);
    ~QZSettingsTableCellTime() override;
    static std::shared_ptr<QZSettingsTableCellTime> create(const std::shared_ptr<QZSettingsItemTime>& item);

    void setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) override;
    const std::shared_ptr<QZSettingsItemTime>& item() const { return item_; }

private:
    void setUp();

    std::shared_ptr<QZSettingsItemTime> item_;
    platform::NotificationCenter::Token observer_ = 0;
};
