#pragma once

// TableView: a scrolling list of rows in sections, asked of its data source, with cells reused
// by identifier: only the rows in view have cells; a cell scrolled out goes to the reuse pool
// and comes back through dequeueReusableCellWithIdentifier. The data source is asked when the
// table lays itself out (after reloadData, on the next layout pass or layoutIfNeeded).
//
// The grouped style sets the sections apart on a grey background, each under its header title;
// the plain style stacks them with small header bars. A tap on a row selects it (the previous
// selection is cleared) and tells the delegate.

#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableViewCell.h"

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Label;
class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    friend auto operator<=>(const IndexPath&, const IndexPath&) = default;
};

enum class TableViewStyle { plain = 0, grouped = 1 };
enum class TableViewCellSeparatorStyle { none = 0, singleLine = 1 };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView) {
        (void)tableView;
        return 1;
    }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView,
                                                                 IndexPath indexPath) = 0;
    virtual std::optional<std::string> titleForHeaderInSection(TableView& tableView, int section) {
        (void)tableView, (void)section;
        return std::nullopt;
    }
    virtual std::optional<std::string> titleForFooterInSection(TableView& tableView, int section) {
        (void)tableView, (void)section;
        return std::nullopt;
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual std::optional<double> heightForRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
        (void)tableView, (void)indexPath;
        return std::nullopt;
    }
    virtual void willDisplayCell(TableView& tableView, TableViewCell& cell, IndexPath indexPath) {
        (void)tableView, (void)cell, (void)indexPath;
    }
    virtual void didSelectRowAtIndexPath(TableView& tableView, IndexPath indexPath) {
        (void)tableView, (void)indexPath;
    }
    virtual std::optional<double> heightForHeaderInSection(TableView& tableView, int section) {
        (void)tableView, (void)section;
        return std::nullopt;
    }
    virtual std::shared_ptr<View> viewForHeaderInSection(TableView& tableView, int section) {
        (void)tableView, (void)section;
        return nullptr;
    }
};

class TableView : public ScrollView {
public:
    explicit TableView(const Rect& frame = {}, TableViewStyle style = TableViewStyle::plain);
    static std::shared_ptr<TableView> create(const Rect& frame = {},
                                             TableViewStyle style = TableViewStyle::plain);

    TableViewStyle style() const { return style_; }
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
    std::shared_ptr<TableViewDelegate> tableDelegate() const { return tableDelegate_.lock(); }
    // Also the scroll view's delegate.
    void setTableDelegate(const std::shared_ptr<TableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    // The thin line under each cell; none leaves the rows unseparated.
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

    // Forgets the rows and their cells; the data source is asked again at the next layout.
    void reloadData();
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);

    int numberOfSections();
    int numberOfRowsInSection(int section);
    Rect rectForRowAtIndexPath(IndexPath indexPath);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    // The cell of a row in view, else null.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(IndexPath indexPath) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells() const;

    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPath(IndexPath indexPath, bool animated);
    void deselectRowAtIndexPath(IndexPath indexPath, bool animated);
    void scrollToRowAtIndexPath(IndexPath indexPath, bool animated);

    // Row deletion. Between beginUpdates and endUpdates the data source has already dropped the
    // rows; endUpdates takes them out of the table: their cells go to the reuse pool, the rows
    // below (their cells and the selection) move up, and the geometry is asked again. Pairs nest;
    // a deletion outside a pair is applied at once. Animation is not drawn.
    void beginUpdates();
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, bool animated);
    void endUpdates();

    void layoutSubviews() override;

private:
    friend class TableViewCell;

    struct Section {
        double top = 0;
        double headerHeight = 0;
        std::optional<std::string> header;
        std::vector<double> rowTops;
        std::vector<double> rowHeights;
        double footerHeight = 0;
    };
    void buildGeometry();
    void placeCells();
    void cellTapped(TableViewCell& cell);
    void recycle(const std::shared_ptr<TableViewCell>& cell);
    void applyDeletions();

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> tableDelegate_;
    double rowHeight_ = 44;
    bool allowsSelection_ = true;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::singleLine;
    bool geometryValid_ = false;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<int, std::shared_ptr<View>> headers_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
    std::optional<IndexPath> selected_;
    int updateDepth_ = 0;
    std::vector<IndexPath> pendingDeletions_;
};

} // namespace platform
