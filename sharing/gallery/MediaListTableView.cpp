/*
 * Shows one list of videos as rows and keeps at most one row selected, whose cell runs the player.
 * Rows are read from the shared array on demand, and cells are reused as they scroll. Selecting a
 * row closes the previous player before opening the next. Removing a video changes the array, the
 * selected index and the visible rows together, which must stay in step.
 */
#include "sharing/gallery/MediaListTableView.h"

#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MediaInfoTableViewCell.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/views/ImageView.h"

MediaListTableView::MediaListTableView(const platform::Rect& frame, platform::TableViewStyle style)
    : TableView(frame, style) {}

std::shared_ptr<MediaListTableView> MediaListTableView::initWithFrame(const platform::Rect& frame,
                                                                      platform::TableViewStyle style,
                                                                      SharedMediaArray mediaList) {
    auto table = std::make_shared<MediaListTableView>(frame, style);
    table->isIpad_ =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    // A null list is replaced by an empty one, since the other methods use tableData_ without a
    // check.
    table->tableData_ = mediaList ? std::move(mediaList) : std::make_shared<MediaArray>();
    table->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(table));
    table->setTableDelegate(std::static_pointer_cast<platform::TableViewDelegate>(table));
    table->setRowHeight(table->isIpad_ ? 320 : 120);
    return table;
}

// This asks the table itself for a cell through the one-argument overload, not the data source
// below, so no cell is made or repopulated by this class. The result may be null.
std::shared_ptr<MediaInfoTableViewCell> MediaListTableView::mediaCellAt(int row) const {
    return std::dynamic_pointer_cast<MediaInfoTableViewCell>(cellForRowAtIndexPath({0, row}));
}

int MediaListTableView::numberOfRowsInSection(platform::TableView&, int) {
    std::lock_guard guard(lock_);
    return static_cast<int>(tableData_->size());
}

std::shared_ptr<platform::TableViewCell> MediaListTableView::cellForRowAtIndexPath(platform::TableView&,
                                                                                   platform::IndexPath indexPath) {
    // The lock is recursive because removeCellById holds it while the table may ask for counts and
    // cells on the same thread.
    std::lock_guard guard(lock_);
    const int row = indexPath.row;
    if (row < 0 || row >= static_cast<int>(tableData_->size()))
        return nullptr;
    const auto& info = (*tableData_)[static_cast<std::size_t>(row)];
    auto cell = std::dynamic_pointer_cast<MediaInfoTableViewCell>(
        dequeueReusableCellWithIdentifier(MediaInfoTableViewCell::kReuseIdentifier));
    if (cell) {
        // The selection does not survive scrolling away.
        if (row == selectedRow_)
            selectedRow_ = -1;
        // The reused cell may come from a selected row and still carry its highlight.
        cell->showSelectedBackground(false);
        cell->populateCellWithMedia(info);
        return cell;
    }
    cell = MediaInfoTableViewCell::initWithStyle(platform::TableViewCellStyle::defaultStyle,
                                                 MediaInfoTableViewCell::kReuseIdentifier, info);
    auto background = platform::ImageView::createWithImage(
        imageNamed(platform::familyImageName("movie-background.png", isIpad_, "Ipad")));
    background->setFrame(platform::Rect::make(0, 0, bounds().size.width, rowHeight()));
    // Index 0 puts the background behind the cell's content. Reused cells already have it, so it
    // is added only here.
    cell->insertSubview(background, 0);
    cell->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    return cell;
}

// With row 2 selected, a tap on row 5 closes the player in row 2 and starts the one in row 5. A
// second tap on row 5 matches neither branch, so its player is not started again.
void MediaListTableView::didSelectRowAtIndexPath(platform::TableView&, platform::IndexPath indexPath) {
    auto keepAlive = shared_from_this();
    const int row = indexPath.row;
    auto cell = mediaCellAt(row);
    if (selectedRow_ >= 0 && selectedRow_ != row) {
        resetRow(selectedRow_);
        if (cell)
            cell->showEmbeded();
    } else if (selectedRow_ < 0 && cell) {
        cell->showEmbeded();
    }
    if (cell)
        cell->showSelectedBackground(true);
    selectedRow_ = row;
}

// Closes the row's player and highlight but leaves selectedRow_ as it is; setting it is up to the
// caller.
void MediaListTableView::resetRow(int row) {
    deselectRowAtIndexPath({0, row}, true);
    if (auto cell = mediaCellAt(row)) {
        cell->showSelectedBackground(false);
        cell->hideEmbeded();
    }
}

void MediaListTableView::cleanSelectedRow() {
    if (selectedRow_ >= 0)
        resetRow(selectedRow_);
}

void MediaListTableView::cancelSelectors() {
    if (selectedRow_ < 0)
        return;
    if (auto cell = mediaCellAt(selectedRow_))
        cell->flagTouchCancel();
}

void MediaListTableView::removeCellById(const std::string& videoId) {
    auto keepAlive = shared_from_this();
    std::lock_guard guard(lock_);
    auto& data = *tableData_;
    int index = -1;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i]->videoId == videoId) {
            index = static_cast<int>(i);
            break;
        }
    }
    if (index < 0)
        return;
    // Keeps the selection on the same video: with row 4 selected, removing row 2 makes it 3,
    // removing row 4 clears it, and removing row 6 changes nothing.
    if (index == selectedRow_)
        selectedRow_ = -1;
    else if (index < selectedRow_)
        selectedRow_ -= 1;
    // The cell must be fetched while the index still points at it, before the row is deleted.
    if (auto cell = mediaCellAt(index))
        cell->hideEmbeded();
    // The array shrinks before the table update, so that the row count the table asks for agrees
    // with the deleted row.
    data.erase(data.begin() + index);
    beginUpdates();
    deleteRowsAtIndexPaths({{0, index}}, false);
    endUpdates();
}
