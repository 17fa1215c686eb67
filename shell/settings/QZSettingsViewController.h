#pragma once

// QZSettingsViewController: the settings screen: a grouped table with one section per settings
// group (the group's name as header) and one row per item, each kind with its own cell. Boolean
// rows switch in place; a time row pushes its picker; a button row acts by its key (mail the
// logs, send its action, or confirm clearing the login data). The groups are taken once, when
// the screen is made. Main thread only.
//
//   navigationController->pushViewController(QZSettingsViewController::create(), true);

#include "shell/QZViewController.h"

#include "platform/ui/views/TableView.h"

#include <memory>
#include <vector>

class QZAppLogMailViewController;
class QZSettingsGroup;
class QZSettingsItem;

class QZSettingsViewController : public QZViewController,
                                 public platform::TableViewDataSource,
                                 public platform::TableViewDelegate {
public:
    QZSettingsViewController() = default;
    // Also installs an alert for the button rows' questions when nothing else answers them.
    static std::shared_ptr<QZSettingsViewController> create();
    // The style given is ignored: the table is always grouped.
    static std::shared_ptr<QZSettingsViewController> create(platform::TableViewStyle style);

    const std::vector<std::shared_ptr<QZSettingsGroup>>& settingsGroups() const { return settingsGroups_; }
    // Null for a row outside the groups.
    std::shared_ptr<QZSettingsItem> getSettingAtIndexPath(platform::IndexPath indexPath) const;
    // The screen's view.
    std::shared_ptr<platform::TableView> tableView();
    // The log mailer, held while logs are being mailed.
    const std::shared_ptr<QZAppLogMailViewController>& mail() const { return mail_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(platform::TableView& tableView) override;
    std::optional<std::string> titleForHeaderInSection(platform::TableView& tableView, int section) override;
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

private:
    void buttonRowTapped(const std::shared_ptr<QZSettingsItem>& item);

    std::vector<std::shared_ptr<QZSettingsGroup>> settingsGroups_;
    std::shared_ptr<QZAppLogMailViewController> mail_;
};
