/*
 * Stacks the data source's sections and rows down a scroll view and keeps cells just for the rows
 * that cross the visible part. Reloads and deletions mark the geometry stale and request layout;
 * buildGeometry then measures the rows again, and placeCells recycles cells that left and asks for
 * those that came in. Scrolling requests layout too, so it follows the same path. Code that reads
 * sections_ must have buildGeometry run first, while visible_, headers_ and selected_ are keyed by
 * the current numbering and must change along with it.
 */
#include "platform/ui/views/TableView.h"

#include "platform/ui/views/Label.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kGroupedHeader = 38;
constexpr double kGroupedGap = 20;
constexpr double kPlainHeader = 22;
} // namespace

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setBackgroundColor(style_ == TableViewStyle::grouped ? Color::rgb255(239, 239, 244) : Color::white());
    setAlwaysBounceVertical(true);
}

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    return std::make_shared<TableView>(frame, style);
}

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
    dataSource_ = std::move(dataSource);
    reloadData();
}

// The base class gets the same object, so one delegate hears both scrolling and table events.
void TableView::setTableDelegate(const std::shared_ptr<TableViewDelegate>& delegate) {
    tableDelegate_ = delegate;
    setDelegate(delegate);
    reloadData();
}

void TableView::setRowHeight(double height) {
    rowHeight_ = height;
    reloadData();
}

// Leaves visible_ alone because callers are iterating over it; they drop the entry themselves. A
// cell without an identifier is not pooled, since no lookup could ask for it.
void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->table_.reset();
    if (!cell->reuseIdentifier().empty())
        pool_[cell->reuseIdentifier()].push_back(cell);
}

// Asks the data source nothing yet: the new counts are read at the next layout or query. The
// selection is dropped, as its path may mean another row afterwards.
void TableView::reloadData() {
    for (const auto& [path, cell] : visible_)
        recycle(cell);
    visible_.clear();
    for (const auto& [section, header] : headers_)
        header->removeFromSuperview();
    headers_.clear();
    geometryValid_ = false;
    selected_.reset();
    setNeedsLayout();
}

// Null tells the caller to make a new cell. A pooled cell leaves the pool here, so it cannot be
// handed out twice.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = pool_.find(identifier);
    if (it == pool_.end() || it->second.empty())
        return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void TableView::buildGeometry() {
    if (geometryValid_)
        return;
    // Set before the data source and delegate are asked, so a query they make on the table returns
    // early instead of recursing.
    geometryValid_ = true;
    sections_.clear();
    const auto source = dataSource();
    const auto delegate = tableDelegate();
    // A missing data source or a negative count gives an empty table.
    const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    const bool grouped = style_ == TableViewStyle::grouped;
    double y = 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        section.top = y;
        section.header = source->titleForHeaderInSection(*this, s);
        const auto custom = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        // The delegate's height wins. Otherwise a grouped table gives 48 to a titled first
        // section, 38 to later titled ones and 20 to untitled ones; a plain table gives 22 or 0.
        section.headerHeight = custom    ? *custom
                               : grouped ? (section.header ? kGroupedHeader + (s == 0 ? 10 : 0) : kGroupedGap)
                                         : (section.header ? kPlainHeader : 0);
        y += section.headerHeight;
        const int rows = std::max(0, source->numberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            const auto h = delegate ? delegate->heightForRowAtIndexPath(*this, {s, r}) : std::nullopt;
            section.rowTops.push_back(y);
            section.rowHeights.push_back(h.value_or(rowHeight_));
            y += section.rowHeights.back();
        }
        // Only the last grouped section has space below it; the others are parted by the next
        // header.
        section.footerHeight = grouped && s == count - 1 ? kGroupedGap : 0;
        y += section.footerHeight;
        sections_.push_back(std::move(section));
    }
    setContentSize({bounds().size.width, y});
    // Fewer rows than before must not leave the view scrolled past them.
    const Point max = maximumContentOffset();
    if (contentOffset().y > max.y)
        setContentOffset({contentOffset().x, max.y});
}

int TableView::numberOfSections() {
    buildGeometry();
    return static_cast<int>(sections_.size());
}

int TableView::numberOfRowsInSection(int section) {
    buildGeometry();
    // Returning 0 for a bad section lets rectForRowAtIndexPath reject it with its row check alone.
    if (section < 0 || section >= static_cast<int>(sections_.size()))
        return 0;
    return static_cast<int>(sections_[static_cast<std::size_t>(section)].rowTops.size());
}

Rect TableView::rectForRowAtIndexPath(IndexPath ip) {
    // The count call also builds the geometry, so it must come before sections_ is indexed.
    if (ip.row < 0 || ip.row >= numberOfRowsInSection(ip.section))
        return Rect::null();
    const Section& s = sections_[static_cast<std::size_t>(ip.section)];
    return Rect::make(0, s.rowTops[static_cast<std::size_t>(ip.row)], bounds().size.width,
                      s.rowHeights[static_cast<std::size_t>(ip.row)]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
    buildGeometry();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            // The lower border belongs to the next row: with rows 44 high from 0, y = 44 is row 1.
            // Points in headers or gaps match no row, and x is not looked at.
            if (p.y >= section.rowTops[r] && p.y < section.rowTops[r] + section.rowHeights[r])
                return IndexPath{static_cast<int>(s), static_cast<int>(r)};
        }
    }
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, shown] : visible_) {
        if (shown.get() == &cell)
            return path;
    }
    return std::nullopt;
}

// Looks among the cells on show and never asks the data source for one.
std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(IndexPath ip) const {
    auto it = visible_.find(ip);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> cells;
    for (const auto& [path, cell] : visible_)
        cells.push_back(cell);
    return cells;
}

void TableView::layoutSubviews() {
    ScrollView::layoutSubviews();
    // Must come before placeCells, because it may pull the offset back and placeCells reads the
    // offset at its start.
    buildGeometry();
    placeCells();
}

void TableView::placeCells() {
    const auto source = dataSource();
    const double top = contentOffset().y;
    const double bottom = top + bounds().size.height;
    const double width = bounds().size.width;

    // Cells that left the view go back to the pool first, so the data source can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const Rect r = rectForRowAtIndexPath(it->first);
        // A row that merely touches an edge counts as out. The row loop below uses the same test,
        // so a cell is not recycled and fetched again in one pass.
        if (r.isNull() || r.maxY() <= top || r.minY() >= bottom) {
            recycle(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // The data source and delegate calls below may release the table.
    const auto self = shared_from_this();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const int si = static_cast<int>(s);
        // Header.
        const bool headerShown =
            section.headerHeight > 0 && section.top < bottom && section.top + section.headerHeight > top;
        auto header = headers_.find(si);
        if (headerShown && header == headers_.end()) {
            auto delegate = tableDelegate();
            // The delegate's own view comes first, then a label made from the title. With neither,
            // the header's space stays empty.
            std::shared_ptr<View> view = delegate ? delegate->viewForHeaderInSection(*this, si) : nullptr;
            if (!view && section.header) {
                auto label = Label::create();
                label->setText(style_ == TableViewStyle::grouped ? "  " + *section.header
                                                                 : " " + *section.header);
                label->setFont(style_ == TableViewStyle::grouped ? Font::systemFont(14)
                                                                 : Font::boldSystemFont(16));
                label->setTextColor(style_ == TableViewStyle::grouped ? Color::grey(0.43) : Color::black());
                if (style_ == TableViewStyle::plain)
                    label->setBackgroundColor(Color::grey(0.93));
                view = label;
            }
            if (view) {
                // A titled grouped header is 30 high at the bottom of its space: in a first
                // section of 48 it starts 18 below the section's top.
                const double h =
                    style_ == TableViewStyle::grouped && section.header ? 30 : section.headerHeight;
                view->setFrame(Rect::make(0, section.top + section.headerHeight - h, width, h));
                addSubview(view);
                headers_[si] = view;
            }
        } else if (!headerShown && header != headers_.end()) {
            header->second->removeFromSuperview();
            headers_.erase(header);
        }
        // Rows in view.
        for (std::size_t r = 0; r < section.rowTops.size(); ++r) {
            const double y = section.rowTops[r];
            const double h = section.rowHeights[r];
            if (y + h <= top || y >= bottom)
                continue;
            const IndexPath ip{si, static_cast<int>(r)};
            auto cell = cellForRowAtIndexPath(ip);
            if (!cell) {
                if (!source)
                    continue;
                cell = source->cellForRowAtIndexPath(*this, ip);
                // Without a cell the row's space stays blank, and the next layout asks again.
                if (!cell)
                    continue;
                cell->table_ = weakAs<TableView>();
                // The table holds the selection, so it survives a row scrolling away and replaces
                // whatever state a reused cell carried.
                cell->setSelected(selected_ == ip);
                // Recorded before willDisplayCell, so the delegate can already look the cell up by
                // path.
                visible_[ip] = cell;
                // Index 0 puts cells behind the headers, which addSubview places in front.
                insertSubview(cell, 0);
                if (auto delegate = tableDelegate())
                    delegate->willDisplayCell(*this, *cell, ip);
            }
            // Done for kept cells too, so they follow when rows above go away or the width
            // changes.
            cell->setFrame(Rect::make(0, y, width, h));
        }
    }
}

// At most one row is selected, so the old one is cleared first. The delegate hears nothing from
// here. A row out of view is just recorded, and placeCells marks its cell when it appears.
void TableView::selectRowAtIndexPath(IndexPath ip, bool animated) {
    if (selected_ && *selected_ != ip)
        deselectRowAtIndexPath(*selected_, animated);
    selected_ = ip;
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(IndexPath ip, bool animated) {
    // Deselecting some other row leaves the current selection as it is.
    if (selected_ == ip)
        selected_.reset();
    if (auto cell = cellForRowAtIndexPath(ip))
        cell->setSelected(false, animated);
}

void TableView::scrollToRowAtIndexPath(IndexPath ip, bool animated) {
    const Rect r = rectForRowAtIndexPath(ip);
    if (!r.isNull())
        scrollRectToVisible(r, animated);
}

void TableView::beginUpdates() {
    ++updateDepth_;
}

// Paths use the numbering from before the deletion. Outside an update block this lays out at once,
// so the data source must already have dropped the rows.
void TableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, bool) {
    pendingDeletions_.insert(pendingDeletions_.end(), indexPaths.begin(), indexPaths.end());
    if (updateDepth_ == 0)
        applyDeletions();
}

void TableView::endUpdates() {
    // Nested blocks apply their deletions when the outermost one ends; a call without a matching
    // beginUpdates does nothing.
    if (updateDepth_ > 0 && --updateDepth_ == 0)
        applyDeletions();
}

void TableView::applyDeletions() {
    if (pendingDeletions_.empty())
        return;
    // Emptied before layout runs, so deletions requested from a callback start a new list.
    auto deleted = std::move(pendingDeletions_);
    pendingDeletions_.clear();
    std::sort(deleted.begin(), deleted.end());
    // A path given twice would otherwise be counted twice when later rows move up.
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    // Where a row of the old numbering ends up, or nothing when it was deleted.
    const auto moved = [&](IndexPath ip) -> std::optional<IndexPath> {
        // With rows 1 and 3 deleted, row 0 stays, row 2 becomes 1, row 4 becomes 2 and row 3 gives
        // nothing. Other sections keep their numbers.
        int above = 0;
        for (const auto& d : deleted) {
            if (d.section != ip.section || d.row > ip.row)
                continue;
            if (d.row == ip.row)
                return std::nullopt;
            ++above;
        }
        return IndexPath{ip.section, ip.row - above};
    };
    // Built apart from visible_, since renumbering in place could overwrite a cell that has not
    // moved yet. Kept cells are not asked for again.
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (const auto& [path, cell] : visible_) {
        if (auto to = moved(path))
            kept[*to] = cell;
        else
            recycle(cell);
    }
    visible_ = std::move(kept);
    // The selection follows its row and is cleared if that row was deleted.
    if (selected_)
        selected_ = moved(*selected_);
    geometryValid_ = false;
    setNeedsLayout();
    // Lays out now rather than later, so cells and frames match the new rows on return. The
    // renumbering above has to be finished, as placeCells finds cells by path.
    layoutIfNeeded();
}

void TableView::cellTapped(TableViewCell& cell) {
    const auto ip = indexPathForCell(cell);
    if (!ip || !allowsSelection_)
        return;
    const auto self = shared_from_this();
    // Selecting before the delegate call lets didSelectRowAtIndexPath deselect the row again.
    // Tapping a row that is already selected reports it once more.
    selectRowAtIndexPath(*ip, false);
    if (auto delegate = tableDelegate())
        delegate->didSelectRowAtIndexPath(*this, *ip);
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (const auto& [path, cell] : visible_)
        cell->setNeedsDisplay();
}

} // namespace platform
