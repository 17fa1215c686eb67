/*
 * Fills a two-line row with a build item's name and revision; the look is set once in create, the
 * texts at each binding.
 */
#include "shell/settings/QZSettingsTableCellBuildInfo.h"

#include "shell/settings/QZSettingsItemBuildInfo.h"

#include "platform/ui/views/Label.h"

QZSettingsTableCellBuildInfo::QZSettingsTableCellBuildInfo(std::string reuseIdentifier)
    : QZSettingsTableCell(platform::TableViewCellStyle::subtitle, std::move(reuseIdentifier)) {}

std::shared_ptr<QZSettingsTableCellBuildInfo>
QZSettingsTableCellBuildInfo::create(const std::shared_ptr<QZSettingsItemBuildInfo>& item) {
    auto cell = std::make_shared<QZSettingsTableCellBuildInfo>(item->getCellReuseKey());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    cell->detailTextLabel()->setAdjustsFontSizeToFitWidth(true);
    cell->setSettingsItem(item);
    return cell;
}

void QZSettingsTableCellBuildInfo::setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) {
    // Both labels are written at each binding, if need be with an empty text, so a reused cell
    // keeps nothing of its former row. An item of another type shows its name without a revision.
    textLabel()->setText(item ? item->getSettingName() : std::string());
    auto info = std::dynamic_pointer_cast<QZSettingsItemBuildInfo>(item);
    detailTextLabel()->setText(info ? info->revision() : std::string());
}
