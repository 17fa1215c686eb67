#pragma once

// QZAppsGridRowCell: one row of a grid page: three tiles (four when made for a phone in
// landscape), each telling the given delegate of its taps. Main thread only.

#include "platform/ui/views/TableViewCell.h"

#include <memory>
#include <vector>

class QZAppsGridItem;
class QZAppsGridItemView;
class QZAppsGridItemViewDelegate;

class QZAppsGridRowCell : public platform::TableViewCell {
public:
    QZAppsGridRowCell(platform::TableViewCellStyle style, std::string reuseIdentifier);
    // initWithStyle:reuseIdentifier:delegate:andHorizontalOrientation:
    static std::shared_ptr<QZAppsGridRowCell> create(platform::TableViewCellStyle style, std::string reuseIdentifier,
                                                     std::weak_ptr<QZAppsGridItemViewDelegate> delegate,
                                                     bool horizontal);
    // 134 on a tablet, else 96.
    static double heightForRow();

    // Tile i shows entry i, or nothing past the end of the list.
    void setItems(const std::vector<std::shared_ptr<QZAppsGridItem>>& items);

    const std::vector<std::shared_ptr<QZAppsGridItemView>>& itemViews() const { return itemViews_; }
    int itemsPerRow() const { return itemsPerRow_; }

    std::string className() const override { return "QZAppsGridRowCell"; }

private:
    std::vector<std::shared_ptr<QZAppsGridItemView>> itemViews_;
    int itemsPerRow_ = 3;
};
