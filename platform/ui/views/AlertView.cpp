/*
 * Builds a modal message box from labels and buttons, shows it in the key window and reports its
 * progress to a delegate. Title, message and button titles are plain strings until show() calls
 * build(), which turns them into views. layoutSubviews() places those views and records box_ and
 * sideBySide_, which draw() reads to paint the box and its hairlines. A tap runs through
 * buttonTapped() into dismissWithClickedButtonIndex(). The flags visible_ and dismissing_ decide
 * which calls take effect, including calls made from inside delegate callbacks.
 */
#include "platform/ui/views/AlertView.h"

#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include "platform/core/Log.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr double kPadding = 16;
constexpr double kButtonHeight = 44;
// Room kept clear on either side of a button's title.
constexpr double kTitleMargin = 8;
// A title that still does not fit its button shrinks, down to this size.
constexpr double kSmallestTitleFont = 12;
const Color kTint = Color::rgba(0, 0.478, 1);
} // namespace

AlertView::AlertView() {
    // This colour is the dimming itself: show() makes the alert as large as the window, and draw()
    // paints only the box.
    setBackgroundColor(Color::black().withAlpha(0.4));
}

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             std::optional<std::string> cancelButtonTitle,
                                             std::vector<std::string> otherButtonTitles) {
    auto alert = std::make_shared<AlertView>();
    alert->title_ = std::move(title);
    alert->message_ = std::move(message);
    alert->delegate_ = std::move(delegate);
    // Cancel is added before the others so that it takes index 0. Without it cancelIndex_ stays
    // -1, which matches no button, and the first other title gets 0.
    if (cancelButtonTitle)
        alert->cancelIndex_ = alert->addButtonWithTitle(std::move(*cancelButtonTitle));
    for (auto& other : otherButtonTitles)
        alert->addButtonWithTitle(std::move(other));
    return alert;
}

void AlertView::setTitle(std::string title) {
    title_ = std::move(title);
    if (titleLabel_)
        titleLabel_->setText(title_);
    setNeedsLayout();
}

void AlertView::setMessage(std::string message) {
    message_ = std::move(message);
    if (messageLabel_)
        messageLabel_->setText(message_);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(std::string title) {
    titles_.push_back(std::move(title));
    // Before show() storing the title is enough, since show() builds the views. While visible, all
    // button views are made anew, so a pointer taken earlier from buttonAtIndex() no longer
    // belongs to the alert.
    if (visible_)
        build();
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfButtons())
        return {};
    return titles_[static_cast<std::size_t>(index)];
}

int AlertView::firstOtherButtonIndex() const {
    // With cancel at 0 and two others this gives 1; with no cancel button it gives 0.
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i != cancelIndex_)
            return i;
    }
    return -1;
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const {
    // Checked against the built views, not the titles, so the result is null until build() has
    // run.
    if (index < 0 || index >= static_cast<int>(buttons_.size()))
        return nullptr;
    return buttons_[static_cast<std::size_t>(index)];
}

void AlertView::build() {
    if (!titleLabel_) {
        titleLabel_ = Label::create();
        titleLabel_->setFont(Font::boldSystemFont(17));
        titleLabel_->setTextAlignment(TextAlignment::center);
        titleLabel_->setNumberOfLines(0);
        addSubview(titleLabel_);
        messageLabel_ = Label::create();
        messageLabel_->setFont(Font::systemFont(13));
        messageLabel_->setTextAlignment(TextAlignment::center);
        messageLabel_->setNumberOfLines(0);
        addSubview(messageLabel_);
    }
    titleLabel_->setText(title_);
    messageLabel_->setText(message_);
    // The labels are kept between builds but the buttons are replaced. They must leave the view
    // tree first, as clearing buttons_ alone would leave the old ones on screen.
    for (const auto& b : buttons_)
        b->removeFromSuperview();
    buttons_.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = Button::create(ButtonType::roundedRect);
        button->setTitle(titles_[static_cast<std::size_t>(i)], ControlState::normal);
        button->titleLabel()->setFont(titleFont(i));
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumFontSize(kSmallestTitleFont);
        button->setContentEdgeInsets({0, kTitleMargin, 0, kTitleMargin});
        button->setTitleColor(kTint, ControlState::normal);
        // The alert owns the button and the button owns this action, so a strong capture would
        // form a cycle and neither would be freed.
        button->addAction(ControlEvent::touchUpInside, [weak = weakAs<AlertView>(), i] {
            if (auto self = weak.lock())
                self->buttonTapped(i);
        });
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setNeedsLayout();
}

Font AlertView::titleFont(int index) const {
    return index == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17);
}

bool AlertView::titlesFitSideBySide() const {
    if (numberOfButtons() != 2)
        return false;
    // 270 / 2 - 2 * 8 = 119, the width a half-box button has left inside the edge insets set in
    // build(). titleFont() serves both places, so the measured font is the one shown.
    const double room = kBoxWidth / 2 - 2 * kTitleMargin;
    for (int i = 0; i < 2; ++i) {
        const auto& title = titles_[static_cast<std::size_t>(i)];
        if (TextLayout::measureLine(title, titleFont(i), uiTextMeasurer()).width > room)
            return false;
    }
    return true;
}

void AlertView::show() {
    if (visible_)
        return;
    auto window = Application::shared().keyWindow();
    if (!window) {
        Log::warning("an alert needs a key window to show in");
        return;
    }
    // Needs the alert to be owned by a shared_ptr, as create() arranges.
    const auto self = shared_from_this();
    build();
    setFrame(window->bounds());
    // Set before the delegate is told, so that a show() from within willPresentAlertView returns
    // at once.
    visible_ = true;
    dismissing_ = false;
    if (auto d = delegate())
        d->willPresentAlertView(*this);
    window->addSubview(std::static_pointer_cast<View>(self));
    // The alert may be dismissed or destroyed before the posted call runs, hence the weak pointer
    // and the second look at visible_.
    RunLoop::main().post([weak = weakAs<AlertView>()] {
        auto alert = weak.lock();
        if (!alert || !alert->visible_)
            return;
        if (auto d = alert->delegate())
            d->didPresentAlertView(*alert);
    });
}

void AlertView::buttonTapped(int index) {
    // A second tap while the first is being handled must not dismiss twice.
    if (!visible_ || dismissing_)
        return;
    const auto self = shared_from_this();
    // The delegate may dismiss the alert itself here; visible_ is then false and the call below
    // does nothing.
    if (auto d = delegate())
        d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
    if (!visible_ || dismissing_)
        return;
    dismissing_ = true;
    // Removal can drop the window's reference, which may be the last one; this keeps the alert
    // alive until the method ends.
    const auto self = shared_from_this();
    if (auto d = delegate())
        d->willDismissWithButtonIndex(*this, index);
    removeFromSuperview();
    // Cleared before didDismiss so that the delegate sees the alert as gone and may call show()
    // again from there.
    visible_ = false;
    if (auto d = delegate())
        d->didDismissWithButtonIndex(*this, index);
    dismissing_ = false;
}

void AlertView::layoutSubviews() {
    if (!titleLabel_)
        return;
    const double inner = kBoxWidth - 2 * kPadding;
    const Size titleSize = titleLabel_->sizeThatFits({inner, 1000});
    const Size messageSize = messageLabel_->sizeThatFits({inner, 1000});
    double y = kPadding + 4;
    // An empty title or message takes no height, and an empty title drops the gap of 4 below it
    // too. With heights 20 and 32, messageTop is 44 and y, where the buttons start, is 92.
    const double titleHeight = title_.empty() ? 0 : titleSize.height;
    const double messageTop = y + titleHeight + (title_.empty() ? 0 : 4);
    const double messageHeight = message_.empty() ? 0 : messageSize.height;
    y = messageTop + messageHeight + kPadding;

    const int count = numberOfButtons();
    // Two buttons share the row only while both titles fit half of it, as the platform's do;
    // otherwise they stack, each as wide as the box.
    const bool sideBySide = titlesFitSideBySide();
    sideBySide_ = sideBySide;
    const double buttonsHeight = sideBySide ? kButtonHeight : kButtonHeight * count;
    const Rect b = bounds();
    const double height = y + buttonsHeight;
    // Centred, then rounded to whole units: in bounds 375 wide, 187.5 - 135 = 52.5 becomes 53.
    box_ = Rect::make(std::round(b.midX() - kBoxWidth / 2), std::round(b.midY() - height / 2), kBoxWidth,
                      height);

    titleLabel_->setFrame(Rect::make(box_.minX() + kPadding, box_.minY() + kPadding + 4, inner, titleHeight));
    messageLabel_->setFrame(
        Rect::make(box_.minX() + kPadding, box_.minY() + messageTop, inner, messageHeight));
    // Order on screen: side by side, cancel on the left; stacked, the others then cancel.
    std::vector<int> order;
    for (int i = 0; i < count; ++i)
        if (i != cancelIndex_)
            order.push_back(i);
    // cancelIndex_ can be set to any number, so one that names no button is left out here.
    if (cancelIndex_ >= 0 && cancelIndex_ < count)
        sideBySide ? (void)order.insert(order.begin(), cancelIndex_) : order.push_back(cancelIndex_);
    for (std::size_t slot = 0; slot < order.size(); ++slot) {
        // slot is the place on screen and order[slot] the button's index: three buttons with
        // cancel 0 give the order 1, 2, 0. build() must have made a view for each title by now.
        const auto& button = buttons_[static_cast<std::size_t>(order[slot])];
        if (sideBySide)
            button->setFrame(Rect::make(box_.minX() + slot * kBoxWidth / 2, box_.minY() + y, kBoxWidth / 2,
                                        kButtonHeight));
        else
            button->setFrame(
                Rect::make(box_.minX(), box_.minY() + y + slot * kButtonHeight, kBoxWidth, kButtonHeight));
    }
}

void AlertView::draw(Context& context, const Rect&) {
    // The box is empty until the first layout has run.
    if (box_.isEmpty())
        return;
    context.setFillColor(Color::grey(0.97, 0.97));
    context.beginPath();
    context.addRoundedRect(box_, 7);
    context.fillPath();
    // Hairlines above and between the buttons.
    const int count = numberOfButtons();
    if (count == 0)
        return;
    // The same height as y in layoutSubviews(), worked out from the bottom. Three stacked buttons
    // get lines at top, top + 44 and top + 88.
    const double top = box_.maxY() - (sideBySide_ ? kButtonHeight : kButtonHeight * count);
    context.setFillColor(Color::grey(0.78));
    for (int i = 0; i < (sideBySide_ ? 1 : count); ++i)
        context.fillRect(Rect::make(box_.minX(), top + i * kButtonHeight, kBoxWidth, 0.5));
    if (sideBySide_)
        context.fillRect(Rect::make(box_.midX(), top, 0.5, kButtonHeight));
}

} // namespace platform
