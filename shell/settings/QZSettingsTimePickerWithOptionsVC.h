#pragma once

// QZSettingsTimePickerWithOptionsVC: the allowed values of a minutes-and-seconds setting as a
// grouped list ("00:45", "01:00"...). A tap stores that value (posting the change) and the list
// stays open; the user goes back with the navigation bar. Main thread only.

#include "shell/QZViewController.h"

#include "platform/ui/views/TableView.h"

#include <memory>

class QZSettingsItemTimeInMinutes;

class QZSettingsTimePickerWithOptionsVC : public QZViewController,
                                          public platform::TableViewDataSource,
                                          public platform::TableViewDelegate {
public:
    QZSettingsTimePickerWithOptionsVC() = default;
    static std::shared_ptr<QZSettingsTimePickerWithOptionsVC>
    create(std::shared_ptr<QZSettingsItemTimeInMinutes> item);

    const std::shared_ptr<QZSettingsItemTimeInMinutes>& item() const { return item_; }
    std::shared_ptr<platform::TableView> tableView();

    void loadView() override;

    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

private:
    std::shared_ptr<QZSettingsItemTimeInMinutes> item_;
};
