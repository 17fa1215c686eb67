#pragma once

// QZSettingsTableCell: the base of the settings screen's cells: a table cell bound to one
// settings item, rebound when the table reuses it for another row.

#include "platform/ui/views/TableViewCell.h"

#include <memory>

class QZSettingsItem;

class QZSettingsTableCell : public platform::TableViewCell {
public:
    using platform::TableViewCell::TableViewCell;
    // Binds the cell to the item and shows its texts (and switch).
    virtual void setSettingsItem(const std::shared_ptr<QZSettingsItem>& item) = 0;
};
