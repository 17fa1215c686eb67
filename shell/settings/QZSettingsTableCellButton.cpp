/*
 * Shows a button item's name in a centred row and keeps the item for the code that handles the
 * tap; nothing here runs the action.
 */
#include "shell/settings/QZSettingsTableCellButton.h"

#include "shell/settings/QZSettingsItemButton.h"

#include "platform/ui/views/Label.h"

QZSettingsTableCellButton::QZSettingsTableCellButton(std::string reuseIdentifier)
    : QZSettingsTableCell(platform::TableViewCellStyle::defaultStyle, std::move(reuseIdentifier)) {}

std::shared_ptr<QZSettingsTableCellButton>
QZSettingsTableCellButton::create(const std::shared_ptr<QZSettingsItemButton>& item) {
    auto cell = std::make_shared<QZSettingsTableCellButton>(item->getCellReuseKey());
    cell->textLabel()->setTextAlignment(platform::TextAlignment::center);
    cell->setSettingsItem(item);
    return cell;
}

void QZSettingsTableCellButton::setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) {
    // The cast gives null for a null item or one of another type, and item() then returns null
    // too.
    item_ = std::dynamic_pointer_cast<QZSettingsItemButton>(item);
    if (item_)
        textLabel()->setText(item_->getSettingName());
}
