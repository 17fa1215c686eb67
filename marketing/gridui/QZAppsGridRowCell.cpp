/*
 * Lays out a fixed row of tiles and hands each its entry, so a reused row is refilled without
 * rebuilding it.
 */
#include "marketing/gridui/QZAppsGridRowCell.h"

#include "marketing/gridui/QZAppsGridItemView.h"
#include "marketing/detail/GridScreenSupport.h"

#include <cmath>

using marketing::detail::isPadIdiom;

QZAppsGridRowCell::QZAppsGridRowCell(platform::TableViewCellStyle style, std::string reuseIdentifier)
    : platform::TableViewCell(style, std::move(reuseIdentifier)) {}

std::shared_ptr<QZAppsGridRowCell> QZAppsGridRowCell::create(platform::TableViewCellStyle style,
                                                             std::string reuseIdentifier,
                                                             std::weak_ptr<QZAppsGridItemViewDelegate> delegate,
                                                             bool horizontal) {
    auto cell = std::make_shared<QZAppsGridRowCell>(style, std::move(reuseIdentifier));
    cell->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::none);
    const bool pad = isPadIdiom();
    cell->itemsPerRow_ = horizontal && !pad ? 4 : 3;
    // In phone landscape the fractional step is truncated per tile, giving x positions 0, 100, 201
    // and 301. Four tiles of 100 points then end at 401.
    const double step = pad ? 180 : horizontal ? 100.5 : 94;
    const double width = pad ? 180 : horizontal ? 100 : 94;
    auto content = cell->contentView();
    content->setBackgroundColor(platform::Color::clear());
    for (int i = 0; i < cell->itemsPerRow_; ++i) {
        auto tile = QZAppsGridItemView::create({std::trunc(step * i), 0, width, heightForRow()});
        tile->setDelegate(delegate);
        content->addSubview(tile);
        cell->itemViews_.push_back(tile);
    }
    return cell;
}

double QZAppsGridRowCell::heightForRow() { return isPadIdiom() ? 134 : 96; }

// Every tile is set on each call, because a reused cell still shows its former entries. With two
// entries and three tiles the third gets null and hides; entries beyond the last tile are ignored.
void QZAppsGridRowCell::setItems(const std::vector<std::shared_ptr<QZAppsGridItem>>& items) {
    for (std::size_t i = 0; i < itemViews_.size(); ++i)
        itemViews_[i]->setGridItem(i < items.size() ? items[i] : nullptr);
}
