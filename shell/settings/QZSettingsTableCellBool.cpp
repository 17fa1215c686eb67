/*
 * Ties a switch to a yes/no setting in both directions: binding copies the item's value to the
 * switch, and a flip goes to switchChanged. That method stores the value or, when turning on needs
 * a question, opens an alert whose answer arrives in clickedButtonAtIndex. askedItem_ carries the
 * item from one to the other.
 */
#include "shell/settings/QZSettingsTableCellBool.h"

#include "shell/settings/QZSettingsItemBool.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/views/Switch.h"

#include <utility>

QZSettingsTableCellBool::QZSettingsTableCellBool(std::string reuseIdentifier)
    : QZSettingsTableCell(platform::TableViewCellStyle::value1, std::move(reuseIdentifier)) {}

std::shared_ptr<QZSettingsTableCellBool>
QZSettingsTableCellBool::create(const std::shared_ptr<QZSettingsItemBool>& item) {
    auto cell = std::make_shared<QZSettingsTableCellBool>(item->getCellReuseKey());
    // Must precede the binding, which already uses sw_.
    cell->setUp();
    cell->setSettingsItem(item);
    return cell;
}

void QZSettingsTableCellBool::setUp() {
    setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    sw_ = platform::Switch::create();
    // The cell owns the switch and the switch keeps this action, so a strong capture would keep
    // both alive for good.
    sw_->addAction(platform::ControlEvent::valueChanged, [weak = weakAs<QZSettingsTableCellBool>()] {
        if (auto self = weak.lock())
            self->switchChanged();
    });
    setAccessoryView(sw_);
}

void QZSettingsTableCellBool::setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) {
    item_ = std::dynamic_pointer_cast<QZSettingsItemBool>(item);
    if (!item_)
        return;
    textLabel()->setText(item_->getSettingName());
    sw_->setOn(item_->value());
}

void QZSettingsTableCellBool::switchChanged() {
    if (!item_)
        return;
    if (item_->questionText() && sw_->isOn()) {
        askedItem_ = item_;
        platform::AlertView::create("", *item_->questionText(), weakAs<QZSettingsTableCellBool>(),
                                    item_->questionTextNo(), {item_->questionTextYes()})
            ->show();
        return;
    }
    item_->setValue(sw_->isOn());
}

void QZSettingsTableCellBool::clickedButtonAtIndex(platform::AlertView&, int index) {
    // Taken and cleared in one step, so a repeated answer stores nothing.
    auto asked = std::exchange(askedItem_, nullptr);
    if (!asked)
        return;
    if (index != 0) {
        asked->setValue(true);
        return;
    }
    // After a rebinding the switch belongs to another item and is left alone.
    if (asked == item_)
        sw_->setOn(false, true);
}
