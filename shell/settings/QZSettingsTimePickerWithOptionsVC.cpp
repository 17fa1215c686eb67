/*
 * Lists a duration setting's allowed values as rows and stores the one that is tapped. The table
 * is the screen's whole view, with the screen as its data source and delegate. A row number is
 * used directly as an index into the item's options, so the table must be reloaded when that list
 * changes.
 */
#include "shell/settings/QZSettingsTimePickerWithOptionsVC.h"

#include "shell/settings/QZSettingsItemTimeInMinutes.h"

#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"

namespace {

constexpr const char* kCellIdentifier = "Cell";

} // namespace

std::shared_ptr<QZSettingsTimePickerWithOptionsVC>
QZSettingsTimePickerWithOptionsVC::create(std::shared_ptr<QZSettingsItemTimeInMinutes> item) {
    auto screen = std::make_shared<QZSettingsTimePickerWithOptionsVC>();
    screen->item_ = std::move(item);
    return screen;
}

std::shared_ptr<platform::TableView> QZSettingsTimePickerWithOptionsVC::tableView() {
    // The table has no member of its own; it is found again by casting the view.
    return std::dynamic_pointer_cast<platform::TableView>(view());
}

void QZSettingsTimePickerWithOptionsVC::loadView() {
    if (item_ && item_->subViewTitle())
        setTitle(*item_->subViewTitle());
    auto table = platform::TableView::create(platform::Screen::mainScreen().bounds(),
                                             platform::TableViewStyle::grouped);
    // shared_from_this needs a screen owned by a shared_ptr, which create provides.
    auto self = std::static_pointer_cast<QZSettingsTimePickerWithOptionsVC>(shared_from_this());
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
    table->setTableDelegate(self);
    setView(table);
}

int QZSettingsTimePickerWithOptionsVC::numberOfRowsInSection(platform::TableView&, int) {
    // Zero rows without an item also keep the table from asking for cells, whose code needs item_.
    return item_ ? static_cast<int>(item_->optionItems().size()) : 0;
}

std::shared_ptr<platform::TableViewCell>
QZSettingsTimePickerWithOptionsVC::cellForRowAtIndexPath(platform::TableView& tableView,
                                                         platform::IndexPath indexPath) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(kCellIdentifier);
    // Style and alignment are the same for each row and are set once on a new cell; the text is
    // set at each reuse.
    if (!cell) {
        cell = platform::TableViewCell::create(platform::TableViewCellStyle::defaultStyle, kCellIdentifier);
        cell->setSelectionStyle(platform::TableViewCellSelectionStyle::blue);
        cell->textLabel()->setTextAlignment(platform::TextAlignment::center);
    }
    const auto& options = item_->optionItems();
    // With the options 60 and 90, row 1 shows "01:30".
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(options.size()))
        cell->textLabel()->setText(
            QZSettingsItemTimeInMinutes::getStringForValue(options[static_cast<std::size_t>(indexPath.row)]));
    return cell;
}

void QZSettingsTimePickerWithOptionsVC::didSelectRowAtIndexPath(platform::TableView&,
                                                                platform::IndexPath indexPath) {
    if (!item_)
        return;
    const auto& options = item_->optionItems();
    // The one-argument setValue also posts the change, so tapping the value already stored posts
    // again.
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(options.size()))
        item_->setValue(options[static_cast<std::size_t>(indexPath.row)]);
}
