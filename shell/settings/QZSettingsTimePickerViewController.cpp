/*
 * Puts a time picker above an empty table and writes the picked time to the setting. loadView sets
 * the picker from the item; the way back is saveNewTime, reached from viewWillDisappear when not
 * modal and from the Save button when modal. In modal mode the delegate then hears of Save or
 * Cancel, and nothing here closes the screen.
 */
#include "shell/settings/QZSettingsTimePickerViewController.h"

#include "shell/settings/QZSettingsItemTime.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/DatePicker.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/views/NavigationItem.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

// The picker's root: the background table runs from the picker's bottom edge to the root's own
// bottom, whatever size its container gives it (a tablet's form sheet is smaller than the screen).
class PickerRootView final : public platform::View {
public:
    using platform::View::View;
    // The parts are held weakly, as the root already owns both as its subviews.
    void setParts(std::weak_ptr<platform::View> picker, std::weak_ptr<platform::View> background) {
        picker_ = std::move(picker);
        background_ = std::move(background);
    }
    void layoutSubviews() override {
        auto picker = picker_.lock();
        auto background = background_.lock();
        // Before setParts has run there is nothing to place.
        if (!picker || !background)
            return;
        const auto size = bounds().size;
        const double below = picker->frame().origin.y + picker->frame().size.height;
        // A root 620 high with a picker 520 high leaves the table 100; a root shorter than the
        // picker gives 0, not a negative height.
        background->setFrame({0, below, size.width, std::max(0.0, size.height - below)});
    }

private:
    std::weak_ptr<platform::View> picker_;
    std::weak_ptr<platform::View> background_;
};

} // namespace

std::shared_ptr<QZSettingsTimePickerViewController>
QZSettingsTimePickerViewController::create(std::shared_ptr<QZSettingsItemTime> item) {
    auto screen = std::make_shared<QZSettingsTimePickerViewController>();
    screen->item_ = std::move(item);
    return screen;
}

void QZSettingsTimePickerViewController::loadView() {
    const auto bounds = platform::Screen::mainScreen().bounds();
    auto root = std::make_shared<PickerRootView>(bounds);
    if (item_ && item_->subViewTitle())
        setTitle(*item_->subViewTitle());

    const auto size = shell::detail::byFamily(kTabletPickerSize, kPhonePickerSize);
    picker_ = platform::DatePicker::create({0, 0, size.width, size.height});
    picker_->setDatePickerMode(platform::DatePickerMode::time);
    picker_->setBackgroundColor(platform::Color::white());
    if (item_)
        picker_->setDate(item_->valueAsDate());

    // Only a first frame, taken from the screen's size: 568 high with the phone picker's 380
    // leaves 188. PickerRootView fits the table again at layout.
    const double below = size.height;
    background_ =
        platform::TableView::create({0, below, bounds.size.width, std::max(0.0, bounds.size.height - below)},
                                    platform::TableViewStyle::grouped);
    background_->setDataSource(weakAs<platform::TableViewDataSource>());
    root->addSubview(picker_);
    root->addSubview(background_);
    root->setParts(picker_, background_);
    setView(root);

    // Both conditions are checked only while the view loads, so the mode must be set and the
    // screen placed in its navigation controller before that for the buttons to appear.
    if (isModalMode_ && navigationController()) {
        auto weak = weakAs<QZSettingsTimePickerViewController>();
        navigationItem()->setLeftBarButtonItem(
            platform::BarButtonItem::createSystem(platform::BarButtonSystemItem::cancel, [weak] {
                if (auto self = weak.lock())
                    self->touchCancel();
            }));
        navigationItem()->setRightBarButtonItem(
            platform::BarButtonItem::createSystem(platform::BarButtonSystemItem::save, [weak] {
                if (auto self = weak.lock())
                    self->touchSave();
            }));
    }
}

void QZSettingsTimePickerViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    // In modal mode leaving must not store, or Cancel would save the time as well.
    if (!isModalMode_)
        saveNewTime();
}

void QZSettingsTimePickerViewController::saveNewTime() {
    // picker_ is null until the view has been loaded.
    if (item_ && picker_)
        item_->setValueWithDate(picker_->date());
}

void QZSettingsTimePickerViewController::touchSave() {
    // Keeps the screen alive to the end of the method, even if the delegate drops the last other
    // reference to it.
    auto self = shared_from_this();
    saveNewTime();
    // Told after the store, so the delegate already finds the new time in the item.
    if (auto delegate = delegate_.lock())
        delegate->dailyReminderTimeDialogSave();
}

void QZSettingsTimePickerViewController::touchCancel() {
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->dailyReminderTimeDialogCancel();
}

int QZSettingsTimePickerViewController::numberOfRowsInSection(platform::TableView&, int) {
    return 0;
}

std::shared_ptr<platform::TableViewCell>
QZSettingsTimePickerViewController::cellForRowAtIndexPath(platform::TableView&, platform::IndexPath) {
    return nullptr;
}
