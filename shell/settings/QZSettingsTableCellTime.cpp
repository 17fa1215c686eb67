/*
 * Shows a time item's name and formatted value, and refreshes the row by binding the same item
 * again when a change notification names it. The observer is registered in setUp, before the first
 * binding, and removed in the destructor.
 */
#include "shell/settings/QZSettingsTableCellTime.h"

#include "shell/settings/QZSettingsItemTime.h"
#include "shell/ShellConstants.h"

#include "platform/ui/views/Label.h"

QZSettingsTableCellTime::QZSettingsTableCellTime(std::string reuseIdentifier)
    : QZSettingsTableCell(platform::TableViewCellStyle::subtitle, std::move(reuseIdentifier)) {}

QZSettingsTableCellTime::~QZSettingsTableCellTime() {
    platform::NotificationCenter::defaultCenter().removeObserver(observer_);
}

std::shared_ptr<QZSettingsTableCellTime>
QZSettingsTableCellTime::create(const std::shared_ptr<QZSettingsItemTime>& item) {
    auto cell = std::make_shared<QZSettingsTableCellTime>(item->getCellReuseKey());
    cell->setUp();
    cell->setSettingsItem(item);
    return cell;
}

void QZSettingsTableCellTime::setUp() {
    setAccessoryType(platform::TableViewCellAccessoryType::disclosureIndicator);
    // The handler compares the sender with the item bound at that moment, so one registration
    // serves the cell through each reuse.
    observer_ = platform::NotificationCenter::defaultCenter().addObserver(
        weak_from_this(), kQZSettingChangedNotification, nullptr,
        [weak = weakAs<QZSettingsTableCellTime>()](const platform::Notification& notification) {
            // Captured weakly, because a registration that owned the cell would keep the
            // destructor, which removes it, from running.
            auto self = weak.lock();
            if (self && self->item_ && notification.object == self->item_)
                self->setSettingsItem(self->item_);
        });
}

void QZSettingsTableCellTime::setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) {
    item_ = std::dynamic_pointer_cast<QZSettingsItemTime>(item);
    if (!item_)
        return;
    textLabel()->setText(item_->getSettingName());
    detailTextLabel()->setText(item_->getValueString());
    setNeedsLayout();
}
