#pragma once

// TableViewCell: one row of a table. Its content view holds an image view and a text label, and
// a detail label in the value-1 (detail right-aligned on the right), value-2 and subtitle (detail
// under the text) styles. An accessory (a disclosure chevron, a checkmark, or any view such as a
// switch) sits on the right. A tap highlights the row and, on lift, selects it in its table; a
// cancelled touch (the table started to scroll) does not.

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class ImageView;
class Label;
class TableView;

enum class TableViewCellStyle { defaultStyle = 0, value1 = 1, value2 = 2, subtitle = 3 };
enum class TableViewCellAccessoryType {
    none = 0,
    disclosureIndicator = 1,
    detailDisclosureButton = 2,
    checkmark = 3
};
enum class TableViewCellSelectionStyle { none = 0, blue = 1, gray = 2 };

class TableViewCell : public View {
public:
    TableViewCell(TableViewCellStyle style, std::string reuseIdentifier);
    static std::shared_ptr<TableViewCell> create(TableViewCellStyle style, std::string reuseIdentifier);

    TableViewCellStyle style() const { return style_; }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }

    // Made on first use.
    std::shared_ptr<View> contentView();
    std::shared_ptr<Label> textLabel();
    // Null in the default style.
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    TableViewCellAccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(TableViewCellAccessoryType type);
    // Shown instead of the accessory type.
    const std::shared_ptr<View>& accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    TableViewCellSelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(TableViewCellSelectionStyle style) { selectionStyle_ = style; }

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Called when the cell is taken from the reuse pool.
    virtual void prepareForReuse();

    void layoutSubviews() override;
    void draw(Context& context, const Rect& rect) override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

private:
    friend class TableView;

    TableViewCellStyle style_;
    std::string reuseIdentifier_;
    std::shared_ptr<View> contentView_;
    std::shared_ptr<Label> textLabel_;
    std::shared_ptr<Label> detailTextLabel_;
    std::shared_ptr<ImageView> imageView_;
    TableViewCellAccessoryType accessoryType_ = TableViewCellAccessoryType::none;
    std::shared_ptr<View> accessoryView_;
    TableViewCellSelectionStyle selectionStyle_ = TableViewCellSelectionStyle::blue;
    bool selected_ = false;
    bool highlighted_ = false;
    std::weak_ptr<TableView> table_;
};

} // namespace platform
