#pragma once

// QZSettingsTableCellBool: a yes/no row: the item's name with a switch as accessory. A flip is
// stored at once, except a switch turned on for an item with a question: then the question is
// asked first, and its cancel button turns the switch back off without storing anything.

#include "shell/settings/QZSettingsTableCell.h"

#include "platform/ui/views/AlertView.h"

#include <memory>

class QZSettingsItemBool;

namespace platform {
class Switch;
} // namespace platform

class QZSettingsTableCellBool : public QZSettingsTableCell, public platform::AlertViewDelegate {
public:
    explicit QZSettingsTableCellBool(std::string reuseIdentifier);
    static std::shared_ptr<QZSettingsTableCellBool> create(const std::shared_ptr<QZSettingsItemBool>& item);

    void setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) override;
    const std::shared_ptr<QZSettingsItemBool>& item() const { return item_; }
    const std::shared_ptr<platform::Switch>& sw() const { return sw_; }

    // The switch's value-changed action.
    void switchChanged();
    // The question's answer: any button but the cancel button stores YES.
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

private:
    void setUp();

    std::shared_ptr<QZSettingsItemBool> item_;
    std::shared_ptr<platform::Switch> sw_;
    // The item the open question is about, so a rebinding meanwhile cannot redirect the answer.
    std::shared_ptr<QZSettingsItemBool> askedItem_;
};
