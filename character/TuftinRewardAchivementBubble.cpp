/*
 * Builds the popup for credited toothpaste and takes it down again. The creating function sizes
 * the button from its picture, and showRewards places the labels and the icon relative to those
 * bounds, so the size must be right before it is called. Showing ends with registration at the
 * shared manager; a touch leads to closing, which undoes this in turn: unregister, leave the view,
 * then tell the host. The bubble must be owned by a shared_ptr, since both showing and closing
 * call shared_from_this.
 */
#include "character/TuftinRewardAchivementBubble.h"

#include "shell/widgets/WidgetArt.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"
#include "scene/RewardsBubbleManager.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

namespace {

using shell::art::byFamily;

constexpr platform::Color kTextColor = platform::Color::rgb255(17, 55, 73);
constexpr char kBubbleFont[] = "GROBOLD";

void styleText(QZLabel& label, double fontSize) {
    label.setWesternLanguageFont(platform::Font::withName(kBubbleFont, fontSize),
                                 platform::Font::boldSystemFont(fontSize));
    label.setBackgroundColor(platform::Color::clear());
    label.setTextColor(kTextColor);
    label.setShadowColor(platform::Color::white());
    label.setShadowOffset({0, 1});
}

} // namespace

TuftinRewardAchivementBubble::TuftinRewardAchivementBubble() : Button(platform::ButtonType::custom) {}

std::shared_ptr<TuftinRewardAchivementBubble>
TuftinRewardAchivementBubble::create(const std::shared_ptr<platform::Object>& delegate) {
    auto bubble = std::make_shared<TuftinRewardAchivementBubble>();
    auto picture = imageNamed(byFamily<std::string_view>("general_popup_ipad.png", "general_popup.png"));
    bubble->setImage(picture, platform::ControlState::normal);
    const platform::Size size = picture ? picture->size() : platform::Size{};
    bubble->setFrame(platform::Rect::make(0, 0, size.width, size.height));
    bubble->setUserInteractionEnabled(true);
    bubble->setDelegate(delegate);
    // The bubble owns this action, so a strong hold in it would form a cycle and the bubble would
    // never be freed.
    bubble->addAction(platform::ControlEvent::touchDown, [weak = bubble->weak_from_this()] {
        if (auto self = std::static_pointer_cast<TuftinRewardAchivementBubble>(weak.lock()))
            self->closeRewardsBubble();
    });
    return bubble;
}

// Can be called again on the same bubble: the old content is taken out of the view first. The
// "FREE" label is also reset, because unlike the other two it may not be made anew. Just the first
// reward's amount is shown.
void TuftinRewardAchivementBubble::showRewards(const std::vector<AppCircleReward>& rewards) {
    for (auto* view :
         {static_cast<platform::View*>(amountLabel_.get()), static_cast<platform::View*>(iconView_.get()),
          static_cast<platform::View*>(freeLabel_.get())})
        if (view)
            view->removeFromSuperview();
    freeLabel_.reset();
    const int amount = rewards.empty() ? 0 : rewards.front().amount;
    // The amount and the icon move down by half the "FREE" line's height to make room for it.
    const double shift = showFreeLabel_ ? byFamily(70.0, 35.0) / 2 : 0;
    // With the "FREE" line the shift is 35 points on a tablet and 17.5 on a phone; without it, 0.
    makeAmountLabel(amount, shift);
    makeIcon(shift);
    if (showFreeLabel_)
        makeFreeLabel();
    resumeAutoHide();
    RewardsBubbleManager::sharedManager()->addRewardsBubble(shared_from_this());
}

// The label ends at the bubble's middle: on a phone with a 400-point picture it starts at 40 and
// is 160 wide, so its right-aligned text ends at 200. The icon then starts at 215.
void TuftinRewardAchivementBubble::makeAmountLabel(int amount, double shift) {
    const platform::Size size = bounds().size;
    const double side = byFamily(80.0, 40.0);
    amountLabel_ = QZLabel::create(
        platform::Rect::make(side, shift + (size.height - side) / 2, size.width / 2 - side, side));
    amountLabel_->setTextAlignment(platform::TextAlignment::right);
    amountLabel_->setNumberOfLines(0);
    amountLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    styleText(*amountLabel_, byFamily(65.0, 30.0));
    // A plus sign is put before positive amounts only: 5 gives "+5", 0 gives "0" and -5 gives
    // "-5".
    amountLabel_->setText(platform::format(amount > 0 ? "+%d" : "%d", amount));
    // Comes after the text is set, as the fitting size depends on it.
    amountLabel_->adjustFontSizeToFit();
    addSubview(amountLabel_);
}

void TuftinRewardAchivementBubble::makeIcon(double shift) {
    const platform::Size size = bounds().size;
    auto icon = imageNamed(byFamily<std::string_view>("toothpaste_icon_ipad.png", "toothpaste_icon.png"));
    const platform::Size iconSize = icon ? icon->size() : platform::Size{};
    iconView_ = platform::ImageView::createWithImage(icon);
    // Truncated to whole points so the icon isn't smeared across pixel edges. A missing picture
    // gives a frame of zero size.
    iconView_->setFrame(platform::Rect::make(std::trunc(size.width / 2 + byFamily(30.0, 15.0)),
                                             std::trunc(shift + (size.height - iconSize.height) / 2),
                                             std::trunc(iconSize.width), std::trunc(iconSize.height)));
    addSubview(iconView_);
}

// Placed at a fixed height from the top, not from the centre: on a phone it covers 45 to 80
// points.
void TuftinRewardAchivementBubble::makeFreeLabel() {
    freeLabel_ = QZLabel::create(
        platform::Rect::make(0, byFamily(90.0, 45.0), bounds().size.width, byFamily(70.0, 35.0)));
    freeLabel_->setTextAlignment(platform::TextAlignment::center);
    styleText(*freeLabel_, byFamily(45.0, 26.0));
    freeLabel_->setText(platform::Bundle::main().localizedString("FREE"));
    freeLabel_->adjustFontSizeToFit();
    addSubview(freeLabel_);
}

void TuftinRewardAchivementBubble::cancelAutoHide() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

// The superview test must come before removeFromSuperview; after it the bubble would never have a
// view, and the delegate would never be told.
void TuftinRewardAchivementBubble::closeRewardsBubble() {
    cancelAutoHide();
    // Leaving the view may release the last other hold on the bubble.
    const auto self = shared_from_this();
    // A bubble already out of its view was closed by code: nobody is told.
    if (!superview())
        delegate_.reset();
    RewardsBubbleManager::sharedManager()->removeRewardsBubble(self);
    removeFromSuperview();
    // The host is told last, when the bubble is already unregistered and out of the view, so it
    // may show another one from this call. A delegate that is gone or isn't a RewardsBubbleHost is
    // skipped.
    if (auto delegate = delegate_.lock())
        if (auto* host = dynamic_cast<RewardsBubbleHost*>(delegate.get()))
            host->didHideRewardsBubble();
}
