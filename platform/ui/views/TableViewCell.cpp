/*
 * Builds a table row's subviews on demand, arranges them by cell style, paints the selection,
 * separator and built-in accessory, and turns touches into taps for the table. Accessory changes
 * ask for a new layout, while selection and highlight changes ask only for a redraw. Labels and
 * image live in the content view, which ends before the accessory; a custom accessory view is a
 * direct subview of the cell. The weak table_ link gives draw its separator style and touchesEnded
 * the table to tell.
 */
#include "platform/ui/views/TableViewCell.h"

#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/input/Touch.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>

namespace platform {

namespace {
constexpr double kMargin = 15;
constexpr double kAccessoryWidth = 33;
// A title too long for its room shrinks down to this share of its font before it is cut short.
constexpr double kTitleShrinkFloor = 0.7;
// Between the title and a detail on the same line.
constexpr double kTitleDetailGap = 6;
const Color kSelectedBlue = Color::rgba(0.85, 0.9, 1);
const Color kSelectedGray = Color::grey(0.85);
} // namespace

// The starting height of 44 matches the table's default row height.
TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect::make(0, 0, 320, 44)), style_(style), reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(Color::white());
}

std::shared_ptr<TableViewCell> TableViewCell::create(TableViewCellStyle style, std::string reuseIdentifier) {
    return std::make_shared<TableViewCell>(style, std::move(reuseIdentifier));
}

std::shared_ptr<View> TableViewCell::contentView() {
    if (!contentView_) {
        contentView_ = View::create(bounds());
        addSubview(contentView_);
    }
    return contentView_;
}

std::shared_ptr<Label> TableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = Label::create();
        textLabel_->setFont(style_ == TableViewCellStyle::value2 ? Font::boldSystemFont(12)
                                                                 : Font::systemFont(18));
        textLabel_->setAdjustsFontSizeToFitWidth(true);
        // The floor is computed once from the font set here: 18 points gives 12.6, the 12 of
        // value2 gives 8.4. A caller that sets another font later has to set a matching minimum
        // too.
        textLabel_->setMinimumFontSize(textLabel_->font().pointSize() * kTitleShrinkFloor);
        contentView()->addSubview(textLabel_);
    }
    return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
    if (style_ == TableViewCellStyle::defaultStyle)
        return nullptr;
    if (!detailTextLabel_) {
        detailTextLabel_ = Label::create();
        detailTextLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::subtitle ? 12 : 16));
        detailTextLabel_->setTextColor(style_ == TableViewCellStyle::value1 ? Color::grey(0.55)
                                                                            : Color::black());
        if (style_ == TableViewCellStyle::value1)
            detailTextLabel_->setTextAlignment(TextAlignment::right);
        contentView()->addSubview(detailTextLabel_);
    }
    return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = ImageView::create();
        imageView_->setContentMode(ContentMode::center);
        contentView()->addSubview(imageView_);
    }
    return imageView_;
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
    accessoryType_ = type;
    setNeedsLayout();
}

void TableViewCell::setAccessoryView(std::shared_ptr<View> view) {
    // The old view leaves the cell before its pointer is overwritten, or it would stay on screen
    // beside the new one. Passing null just removes it, and the accessory type shows again.
    if (accessoryView_)
        accessoryView_->removeFromSuperview();
    accessoryView_ = std::move(view);
    if (accessoryView_)
        addSubview(accessoryView_);
    setNeedsLayout();
}

void TableViewCell::setSelected(bool selected, bool) {
    selected_ = selected;
    setNeedsDisplay();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    highlighted_ = highlighted;
    setNeedsDisplay();
}

// Goes through the virtual setters, so overrides see the reset. Text, image and accessory keep the
// values of the previous row, so whoever fills the cell must set them again, also to empty.
void TableViewCell::prepareForReuse() {
    setSelected(false);
    setHighlighted(false);
}

void TableViewCell::layoutSubviews() {
    const Rect b = bounds();
    double right = b.size.width;
    if (accessoryView_) {
        const Size s = accessoryView_->bounds().size;
        accessoryView_->setFrame(
            Rect::make(b.size.width - kMargin - s.width, (b.size.height - s.height) / 2, s.width, s.height));
        // The content ends 5 points before the accessory view: in a 320-point cell a 50-point
        // switch sits at 255 and the content stops at 250.
        right = b.size.width - kMargin - s.width - 5;
    } else if (accessoryType_ != TableViewCellAccessoryType::none) {
        right = b.size.width - kAccessoryWidth;
    }
    // The content view starts at the cell's origin, so the x positions below hold in both
    // coordinate systems.
    contentView()->setFrame(Rect::make(0, 0, right, b.size.height));

    double x = kMargin;
    // An image view without an image takes no room, so merely asking for imageView() does not
    // shift the title.
    if (imageView_ && imageView_->image()) {
        const Size s = imageView_->image()->size();
        imageView_->setFrame(Rect::make(kMargin, (b.size.height - s.height) / 2, s.width, s.height));
        x += s.width + kMargin;
    }
    // With a chevron in a 320-point cell, right is 287 and the text gets 287 - 15 - 15 = 257
    // points. The clamp keeps a very narrow cell from giving a negative width.
    const double width = std::max(0.0, right - x - kMargin);
    if (!textLabel_)
        return;
    const double line = textLabel_->font().pointSize() * 1.2;
    switch (style_) {
    case TableViewCellStyle::defaultStyle:
        textLabel_->setFrame(Rect::make(x, 0, width, b.size.height));
        break;
    case TableViewCellStyle::subtitle: {
        const double detail = detailTextLabel_ ? detailTextLabel_->font().pointSize() * 1.2 : 0;
        // Centres both lines as one block: fonts of 18 and 12 give 21.6 + 14.4 = 36, so a 44-point
        // row starts the title at 4 and the detail at 25.6.
        const double top = (b.size.height - line - detail) / 2;
        textLabel_->setFrame(Rect::make(x, top, width, line));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect::make(x, top + line, width, detail));
        break;
    }
    case TableViewCellStyle::value1: {
        // The title has the row up to the detail's text (or up to the accessory when there is no
        // detail); the detail keeps at most the right share it always had.
        double detail = 0;
        if (detailTextLabel_ && !detailTextLabel_->text().empty())
            detail = std::min(width * 0.45, detailTextLabel_->sizeThatFits({0, 0}).width);
        // With 257 points of room and an 80-point detail, the title gets 257 - 80 - 6 = 171. An
        // empty detail takes neither width nor gap.
        const double title = std::max(0.0, width - detail - (detail > 0 ? kTitleDetailGap : 0));
        textLabel_->setFrame(Rect::make(x, 0, title, b.size.height));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect::make(x + width - detail, 0, detail, b.size.height));
        break;
    }
    case TableViewCellStyle::value2: {
        constexpr double split = 0.3;
        textLabel_->setFrame(Rect::make(x, 0, width * split, b.size.height));
        if (detailTextLabel_)
            detailTextLabel_->setFrame(Rect::make(x + width * split, 0, width * (1 - split), b.size.height));
        break;
    }
    }
}

// Treats rect as the whole cell, since the separator and accessory are measured from its edges.
// The selection colour is filled first because it would cover them.
void TableViewCell::draw(Context& context, const Rect& rect) {
    if ((selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::none) {
        context.setFillColor(selectionStyle_ == TableViewCellSelectionStyle::gray ? kSelectedGray
                                                                                  : kSelectedBlue);
        context.fillRect(rect);
    }
    const auto table = table_.lock();
    // A cell without a table still draws its separator; only a table set to none turns it off.
    if (!table || table->separatorStyle() != TableViewCellSeparatorStyle::none) {
        context.setFillColor(Color::grey(0.8));
        context.fillRect(Rect::make(kMargin, rect.maxY() - 0.5, rect.size.width - kMargin, 0.5));
    }
    if (accessoryView_ || accessoryType_ == TableViewCellAccessoryType::none)
        return;
    const double cx = rect.maxX() - kAccessoryWidth / 2 - 4;
    const double cy = rect.midY();
    context.setStrokeColor(accessoryType_ == TableViewCellAccessoryType::checkmark ? Color::rgba(0, 0.478, 1)
                                                                                   : Color::grey(0.7));
    context.setLineWidth(2);
    context.beginPath();
    // Both disclosure types fall to the else branch and share the chevron.
    if (accessoryType_ == TableViewCellAccessoryType::checkmark) {
        context.moveTo({cx - 6, cy});
        context.lineTo({cx - 2, cy + 5});
        context.lineTo({cx + 6, cy - 6});
    } else {
        context.moveTo({cx - 3, cy - 6});
        context.lineTo({cx + 3, cy});
        context.lineTo({cx - 3, cy + 6});
    }
    context.strokePath();
}

void TableViewCell::touchesBegan(const TouchSet&, const Event&) {
    if (selectionStyle_ != TableViewCellSelectionStyle::none)
        setHighlighted(true);
}

void TableViewCell::touchesEnded(const TouchSet& touches, const Event&) {
    // Holds the cell until the end of the call, since the table's reaction to the tap may drop its
    // last other reference.
    const auto self = shared_from_this();
    setHighlighted(false);
    // A finger lifted outside the cell clears the highlight but selects nothing.
    if (touches.empty() || !bounds().contains(touches.front()->locationInView(this)))
        return;
    // Selection style none does not stop this call: it only suppresses the colour, and the table
    // still hears of the tap.
    if (auto table = table_.lock())
        table->cellTapped(*this);
}

void TableViewCell::touchesCancelled(const TouchSet&, const Event&) {
    setHighlighted(false);
}

} // namespace platform
