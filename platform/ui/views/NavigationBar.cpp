/*
 * Turns a navigation item into a title label and up to two side views, and keeps them current.
 * show() stores the item and the fallback texts and installs a change handler on the item; both
 * show() and that handler end in rebuild(), which makes the buttons afresh and requests layout.
 * layoutSubviews() then places the sides first, because the title gets the room they leave.
 */
#include "platform/ui/views/NavigationBar.h"

#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/NavigationItem.h"

#include <algorithm>

namespace platform {

namespace {

// Makes a button sized for its title but parked at the origin; layoutSubviews() later keeps the
// width and sets the position and height.
std::shared_ptr<Button> barButton(const std::string& title, bool bold, std::function<void()> action,
                                  bool enabled) {
    auto button = Button::create(ButtonType::roundedRect);
    button->setTitle(title, ControlState::normal);
    button->titleLabel()->setFont(bold ? Font::boldSystemFont(17) : Font::systemFont(17));
    button->setEnabled(enabled);
    if (action)
        button->addAction(ControlEvent::touchUpInside, std::move(action));
    button->sizeToFit();
    const Rect f = button->frame();
    // Adds 16 points around the title and keeps at least 44 to touch: a fitted width of 20 becomes
    // 44, one of 60 becomes 76.
    button->setFrame(Rect::make(0, 0, std::max(f.size.width + 16, 44.0), NavigationBar::kHeight));
    return button;
}

} // namespace

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::rgb255(247, 247, 247));
}

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    return std::make_shared<NavigationBar>(frame);
}

void NavigationBar::show(const std::shared_ptr<NavigationItem>& item, std::string title,
                         std::string backTitle, std::function<void()> back) {
    // The item being replaced must lose its handler, or its later changes would still rebuild this
    // bar.
    if (item_ && item_ != item)
        item_->setChangeHandler({});
    item_ = item;
    title_ = std::move(title);
    backTitle_ = std::move(backTitle);
    back_ = std::move(back);
    if (item_) {
        // The bar owns the item and the item owns this handler, so a strong capture would make a
        // cycle that keeps both alive.
        item_->setChangeHandler([weak = weakAs<NavigationBar>()] {
            if (auto self = weak.lock())
                self->rebuild();
        });
    }
    rebuild();
}

// Buttons are thrown away and made again on each call, so pointers from leftButton() or
// rightButton() go stale; the title label is made once and kept.
void NavigationBar::rebuild() {
    for (auto* button : {&left_, &right_}) {
        if (*button)
            (*button)->removeFromSuperview();
        button->reset();
    }
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        titleLabel_->setFont(Font::boldSystemFont(17));
        titleLabel_->setTextAlignment(TextAlignment::center);
        // Our bold face is wider than the platform's: a title between two bar buttons shrinks to
        // fit rather than losing its end.
        titleLabel_->setAdjustsFontSizeToFitWidth(true);
        titleLabel_->setMinimumFontSize(11);
        addSubview(titleLabel_);
    }
    // A title set on the item wins even when it is an empty string; only an unset one falls back
    // to title_.
    titleLabel_->setText(item_ && item_->title() ? *item_->title() : title_);

    if (leftCustom_)
        leftCustom_->removeFromSuperview();
    leftCustom_.reset();
    // The left side goes to the first that applies: the item's custom view, its bar button, then
    // the back button, which needs a non-empty back title and an item that does not hide it.
    if (item_ && item_->leftBarButtonItem() && item_->leftBarButtonItem()->customView()) {
        leftCustom_ = item_->leftBarButtonItem()->customView();
        addSubview(leftCustom_);
    } else if (item_ && item_->leftBarButtonItem()) {
        const auto bar = item_->leftBarButtonItem();
        // Title, style and enabled state are copied now, but the action is looked up at the tap,
        // so a replaced action takes effect without a rebuild. The weak capture makes a tap do
        // nothing once the item is gone.
        left_ = barButton(
            bar->title(), bar->style() == BarButtonItemStyle::done,
            [weak = std::weak_ptr<BarButtonItem>(bar)] {
                if (auto b = weak.lock(); b && b->action())
                    b->action()();
            },
            bar->isEnabled());
    } else if (!backTitle_.empty() && !(item_ && item_->hidesBackButton())) {
        left_ = barButton(backTitle_, false, back_, true);
    }
    if (item_ && item_->rightBarButtonItem()) {
        const auto bar = item_->rightBarButtonItem();
        right_ = barButton(
            bar->title(), bar->style() == BarButtonItemStyle::done,
            [weak = std::weak_ptr<BarButtonItem>(bar)] {
                if (auto b = weak.lock(); b && b->action())
                    b->action()();
            },
            bar->isEnabled());
    }
    if (left_)
        addSubview(left_);
    if (right_)
        addSubview(right_);
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    double leftEdge = 0;
    double rightEdge = b.size.width;
    if (left_) {
        const double w = left_->frame().size.width;
        left_->setFrame(Rect::make(0, 0, w, b.size.height));
        leftEdge = w;
    }
    if (leftCustom_) {
        const Rect f = leftCustom_->frame();
        // A custom view keeps its own size and is centred vertically, with 8 points to its left
        // and 8 more kept free to its right.
        leftCustom_->setFrame(Rect::make(8, (b.size.height - f.size.height) / 2, f.size.width, f.size.height));
        leftEdge = 16 + f.size.width;
    }
    if (right_) {
        const double w = right_->frame().size.width;
        right_->setFrame(Rect::make(b.size.width - w, 0, w, b.size.height));
        rightEdge = b.size.width - w;
    }
    if (titleLabel_) {
        // Centred on the bar, narrowed to stay clear of the buttons.
        const double half =
            std::max(0.0, std::min(b.size.width / 2 - leftEdge, rightEdge - b.size.width / 2) - 4);
        titleLabel_->setFrame(Rect::make(b.size.width / 2 - half, 0, half * 2, b.size.height));
    }
}

} // namespace platform
