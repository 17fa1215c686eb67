#pragma once

// QZSettingsTimePickerViewController: a time-of-day picker for a time setting, above an empty
// grouped table. Pushed from the settings screen it stores the shown time whenever it is about
// to disappear (leaving it stores even an untouched time). In modal mode, inside a navigation
// controller, it shows Cancel and Save instead and tells its delegate; it never dismisses itself.
// Main thread only.
//
//   auto picker = QZSettingsTimePickerViewController::create(reminderTime);
//   picker->setIsModalMode(true);
//   picker->setDelegate(weakSelf);
//   presentViewController(QZUINavigationController::create(picker), true);

#include "shell/QZViewController.h"

#include "platform/ui/views/TableView.h"

#include <memory>

class QZSettingsItemTime;

namespace platform {
class DatePicker;
} // namespace platform

// Both optional: answer false ("not implemented") to be left alone.
class QZSettingsTimePickerDelegate {
public:
    virtual ~QZSettingsTimePickerDelegate() = default;
    // After Save stored the time.
    virtual bool dailyReminderTimeDialogSave() { return false; }
    virtual bool dailyReminderTimeDialogCancel() { return false; }
};

class QZSettingsTimePickerViewController : public QZViewController, public platform::TableViewDataSource {
public:
    static constexpr platform::Size kPhonePickerSize{320, 380};
    static constexpr platform::Size kTabletPickerSize{540, 520};

    QZSettingsTimePickerViewController() = default;
    static std::shared_ptr<QZSettingsTimePickerViewController>
    create(std::shared_ptr<QZSettingsItemTime> item);

    const std::shared_ptr<QZSettingsItemTime>& item() const { return item_; }
    // Made with the view.
    const std::shared_ptr<platform::DatePicker>& picker() const { return picker_; }
    bool isModalMode() const { return isModalMode_; }
    void setIsModalMode(bool modal) { isModalMode_ = modal; }
    std::shared_ptr<QZSettingsTimePickerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZSettingsTimePickerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    // The picker's time into the item (posts the change).
    void saveNewTime();
    void touchSave();
    void touchCancel();

    void loadView() override;
    void viewWillDisappear(bool animated) override;

    // The table below the picker is only a background: it has no rows.
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;

private:
    std::shared_ptr<QZSettingsItemTime> item_;
    std::shared_ptr<platform::DatePicker> picker_;
    std::shared_ptr<platform::TableView> background_;
    bool isModalMode_ = false;
    std::weak_ptr<QZSettingsTimePickerDelegate> delegate_;
};
