#pragma once

// MediaListTableView: the table of one gallery tab over the very list array of that tab (shared
// with MediaList, so a row removed here is gone from the list too). It is its own data source and
// delegate. Selecting a row starts its player; the selected row survives row removals above it
// but not being scrolled away. The data source and the row removal take the table's lock against
// each other. Main thread only.

#include "sharing/gallery/MediaArray.h"

#include "platform/ui/views/TableView.h"

#include <memory>
#include <mutex>
#include <string>

class MediaInfoTableViewCell;

class MediaListTableView : public platform::TableView,
                           public platform::TableViewDataSource,
                           public platform::TableViewDelegate {
public:
    MediaListTableView(const platform::Rect& frame, platform::TableViewStyle style);
    static std::shared_ptr<MediaListTableView> initWithFrame(const platform::Rect& frame,
                                                             platform::TableViewStyle style,
                                                             SharedMediaArray mediaList);

    const SharedMediaArray& tableData() const { return tableData_; }
    int selectedRow() const { return selectedRow_; }

    // Removes the first row of the video, inside a table update.
    void removeCellById(const std::string& videoId);
    void resetRow(int row);
    void cleanSelectedRow();
    void cancelSelectors();
    std::shared_ptr<MediaInfoTableViewCell> mediaCellAt(int row) const;

    // The table's own answers stay reachable beside the data source's.
    using platform::TableView::cellForRowAtIndexPath;
    using platform::TableView::numberOfRowsInSection;

    // platform::TableViewDataSource, platform::TableViewDelegate
    int numberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                   platform::IndexPath indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& tableView, platform::IndexPath indexPath) override;

    std::string className() const override { return "MediaListTableView"; }

private:
    SharedMediaArray tableData_;
    int selectedRow_ = -1;
    bool isIpad_ = false;
    mutable std::recursive_mutex lock_;
};
