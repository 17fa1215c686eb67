/*
 * Shows a list of settings groups as a table and turns taps into actions. create() takes the
 * groups, and the table callbacks then use section and row numbers as indices into that one list.
 * Cells and taps share getSettingAtIndexPath for the lookup, and the dynamic type of the item
 * found decides which cell is bound or which action runs. Button items are told apart a second
 * time, by their key, in buttonRowTapped.
 */
#include "shell/settings/QZSettingsViewController.h"

#include "shell/about/QZAppLogMailViewController.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsGroup.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemBuildInfo.h"
#include "shell/settings/QZSettingsItemButton.h"
#include "shell/settings/QZSettingsItemTimeInMinutes.h"
#include "shell/settings/QZSettingsTableCellBool.h"
#include "shell/settings/QZSettingsTableCellBuildInfo.h"
#include "shell/settings/QZSettingsTableCellButton.h"
#include "shell/settings/QZSettingsTableCellTime.h"
#include "shell/settings/QZSettingsTimePickerViewController.h"
#include "shell/settings/QZSettingsTimePickerWithOptionsVC.h"
#include "shell/ShellConstants.h"
#include "shell/detail/AlertSupport.h"

#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kPlainCellIdentifier = "Cell";

// Cell is named by the caller and Item is deduced from the argument. The table hands back a
// base-class cell, so the cast checks its real type; an empty queue or a cell of another type
// falls through to Cell::create.
template <class Cell, class Item>
std::shared_ptr<platform::TableViewCell> boundCell(platform::TableView& table,
                                                   const std::shared_ptr<Item>& item) {
    if (auto reused = std::dynamic_pointer_cast<Cell>(
            table.dequeueReusableCellWithIdentifier(item->getCellReuseKey()))) {
        // A recycled cell may still be bound to the item of another row, so it is rebound before
        // it is returned.
        reused->setSettingsItem(item);
        return reused;
    }
    return Cell::create(item);
}

} // namespace

// The constructor leaves the groups empty, so a screen made without create() reports no sections.
std::shared_ptr<QZSettingsViewController> QZSettingsViewController::create() {
    shell::detail::installAlertConfirmationHook();
    auto screen = std::make_shared<QZSettingsViewController>();
    screen->settingsGroups_ = QZSettingsController::getSettingsViewGroups();
    return screen;
}

std::shared_ptr<QZSettingsViewController> QZSettingsViewController::create(platform::TableViewStyle) {
    return create();
}

// Negative indices are refused before the cast to size_t, which would turn -1 into a huge index.
// With groups of 3 and 2 items, section 1 row 1 is the last valid path; section 1 row 2 gives
// null.
std::shared_ptr<QZSettingsItem>
QZSettingsViewController::getSettingAtIndexPath(platform::IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= static_cast<int>(settingsGroups_.size()))
        return nullptr;
    const auto& items = settingsGroups_[static_cast<std::size_t>(indexPath.section)]->items();
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(indexPath.row)];
}

// The cast succeeds because loadView installs a TableView as the view. viewWillAppear uses the
// result without a null check, so the root view has to stay a TableView.
std::shared_ptr<platform::TableView> QZSettingsViewController::tableView() {
    return std::dynamic_pointer_cast<platform::TableView>(view());
}

void QZSettingsViewController::loadView() {
    auto table = platform::TableView::create(platform::Screen::mainScreen().bounds(),
                                             platform::TableViewStyle::grouped);
    // shared_from_this needs a shared_ptr that already owns the screen, so this cannot run from
    // the constructor. The cast back to the concrete class lets one pointer serve as both data
    // source and delegate.
    auto self = std::static_pointer_cast<QZSettingsViewController>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setTableDelegate(self);
    setView(table);
}

void QZSettingsViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // Coming back from a sub-screen leaves no row selected.
    auto table = tableView();
    if (auto selected = table->indexPathForSelectedRow())
        table->deselectRowAtIndexPath(*selected, animated);
}

int QZSettingsViewController::numberOfSectionsInTableView(platform::TableView&) {
    return static_cast<int>(settingsGroups_.size());
}

std::optional<std::string> QZSettingsViewController::titleForHeaderInSection(platform::TableView&,
                                                                             int section) {
    if (section < 0 || section >= static_cast<int>(settingsGroups_.size()))
        return std::nullopt;
    return settingsGroups_[static_cast<std::size_t>(section)]->groupName();
}

// The counts come from the same list that getSettingAtIndexPath reads, so each row reported here
// has an item behind it as long as the groups keep their items.
int QZSettingsViewController::numberOfRowsInSection(platform::TableView&, int section) {
    if (section < 0 || section >= static_cast<int>(settingsGroups_.size()))
        return 0;
    return static_cast<int>(settingsGroups_[static_cast<std::size_t>(section)]->items().size());
}

std::shared_ptr<platform::TableViewCell>
QZSettingsViewController::cellForRowAtIndexPath(platform::TableView& tableView,
                                                platform::IndexPath indexPath) {
    auto item = getSettingAtIndexPath(indexPath);
    if (auto flag = std::dynamic_pointer_cast<QZSettingsItemBool>(item))
        return boundCell<QZSettingsTableCellBool>(tableView, flag);
    if (auto time = std::dynamic_pointer_cast<QZSettingsItemTime>(item))
        return boundCell<QZSettingsTableCellTime>(tableView, time);
    if (auto button = std::dynamic_pointer_cast<QZSettingsItemButton>(item))
        return boundCell<QZSettingsTableCellButton>(tableView, button);
    if (auto info = std::dynamic_pointer_cast<QZSettingsItemBuildInfo>(item))
        return boundCell<QZSettingsTableCellBuildInfo>(tableView, info);
    // An item of no known kind, or no item at all, still gets a cell, since the table needs one
    // for each row it asks about. Nothing here writes to a plain cell, so a reused one needs no
    // reset.
    if (auto reused = tableView.dequeueReusableCellWithIdentifier(kPlainCellIdentifier))
        return reused;
    return platform::TableViewCell::create(platform::TableViewCellStyle::value1, kPlainCellIdentifier);
}

void QZSettingsViewController::didSelectRowAtIndexPath(platform::TableView& tableView,
                                                       platform::IndexPath indexPath) {
    // Holds the screen for the whole handler, so it outlives whatever a push or a button action
    // does to the navigation stack.
    auto self = shared_from_this();
    auto item = getSettingAtIndexPath(indexPath);
    auto navigation = navigationController();
    // The narrower type is tested first: an item that is also a QZSettingsItemTime would match the
    // next test too and open the other picker. The row stays selected under the pushed picker, and
    // viewWillAppear clears it on return.
    if (auto minutes = std::dynamic_pointer_cast<QZSettingsItemTimeInMinutes>(item)) {
        if (navigation)
            navigation->pushViewController(QZSettingsTimePickerWithOptionsVC::create(minutes), true);
        return;
    }
    if (auto time = std::dynamic_pointer_cast<QZSettingsItemTime>(item)) {
        if (navigation)
            navigation->pushViewController(QZSettingsTimePickerViewController::create(time), true);
        return;
    }
    // A button row need not push a screen, so viewWillAppear may not run to clear the selection;
    // it is cleared here instead.
    if (std::dynamic_pointer_cast<QZSettingsItemButton>(item)) {
        buttonRowTapped(item);
        tableView.deselectRowAtIndexPath(indexPath, true);
    }
}

// The unchecked cast relies on the caller having tested the type. A key that matches none of the
// three does nothing.
void QZSettingsViewController::buttonRowTapped(const std::shared_ptr<QZSettingsItem>& item) {
    auto button = std::static_pointer_cast<QZSettingsItemButton>(item);
    const auto& key = button->settingKey();
    if (key == kSettingSendDevelLogs) {
        // The member keeps the mailer alive after this method returns, and a later tap replaces
        // it. The mailer gets only a weak reference to the screen, so the two do not own each
        // other.
        mail_ = QZAppLogMailViewController::create(weakAs<platform::ViewController>());
        mail_->emailLogs();
    } else if (key == kSettingClickableButton) {
        button->sendAction();
    } else if (key == kSettingClearLoginData) {
        button->showConfirmationDialog();
    }
}
