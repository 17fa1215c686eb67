/*
 * Lays out a button as a row of prefix text, number and coin over a stretched background. create
 * stores the type and builds the subviews; the row is positioned later by setBalance, which
 * measures both texts and places each piece after the one before it. The coin's size and the
 * background's height are taken once in build and reused at every balance change.
 */
#include "shell/widgets/QZWardrobeCategoryBalance.h"

#include "shell/detail/AlertSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/core/Format.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"

#include <cmath>

using shell::detail::byFamily;
using shell::detail::familyImage;

namespace {

std::shared_ptr<platform::Label> makeLabel(double fontSize) {
    auto label = platform::Label::create();
    label->setFont(platform::Font::boldSystemFont(fontSize));
    label->setTextColor(platform::Color::white());
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({0, 1});
    label->setBackgroundColor(platform::Color::clear());
    return label;
}

platform::Size measure(const platform::Label& label, platform::Size box) {
    return platform::TextLayout::measure(label.text(), label.font(), box, platform::LineBreakMode::clip,
                                         platform::uiTextMeasurer());
}

} // namespace

std::shared_ptr<QZWardrobeCategoryBalance> QZWardrobeCategoryBalance::create(const platform::Rect& frame,
                                                                             int type) {
    auto button = std::make_shared<QZWardrobeCategoryBalance>();
    button->setFrame(frame);
    // Must be set before build, which picks the coin and background by it.
    button->styleType_ = type;
    button->build();
    return button;
}

void QZWardrobeCategoryBalance::build() {
    std::shared_ptr<platform::Image> coin;
    std::shared_ptr<platform::Image> background;
    // Types 0 and 2 differ in the coin and share the background; for the rest both pointers stay
    // null.
    if (styleType_ == 0 || styleType_ == 2) {
        coin = styleType_ == 0 ? familyImage("coin_balance_ipad.png", "coin_balance.png")
                               : familyImage("purchase_status_unit_ipad.png", "purchase_status_unit.png");
        if (auto art = familyImage("status_left_ipad.png", "status_left.png"))
            background = art->stretchable(byFamily(38, 19), byFamily(20, 10));
    }
    backgroundHeight_ = shell::detail::sizeOf(background).height;
    // The same background serves all three states, so a press or selection does not swap the
    // picture.
    for (auto state : {platform::ControlState::normal, platform::ControlState::highlighted,
                       platform::ControlState::selected})
        setBackgroundImage(background, state);

    labelPrefix_ = makeLabel(byFamily(22.0, 13.0));
    label_ = makeLabel(byFamily(26.0, 16.0));
    coinImgView_ = platform::ImageView::createWithImage(coin);
    const auto coinSize = shell::detail::sizeOf(coin);
    // setBalance reads the coin's size back from this frame, and keeps that size when it moves the
    // coin.
    coinImgView_->setFrame({0, 0, coinSize.width, coinSize.height});
    addSubview(labelPrefix_);
    addSubview(coinImgView_);
    addSubview(label_);
}

void QZWardrobeCategoryBalance::setBalance(int balance) {
    label_->setText(platform::format("%d", balance));
    labelPrefix_->setText(shell::detail::localized("You have"));

    const double left = byFamily(14.0, 8.0);
    const double prefixTop = byFamily(12.0, 8.0);
    const double gap = byFamily(6.0, 3.0);
    const double numberTop = byFamily(8.0, 5.0);
    const double coinGap = byFamily(2.0, 1.0);
    const double right = styleType_ == 1 ? byFamily(24.0, 8.0) : byFamily(18.0, 8.0);

    const auto coin = coinImgView_->frame().size;
    // Both texts are measured in a box as tall as the coin, 200 points wide on phones and 400 on
    // tablets.
    const platform::Size box{byFamily(400.0, 200.0), coin.height};
    const auto prefix = measure(*labelPrefix_, box);
    const auto number = measure(*label_, box);

    // On a phone, with a prefix 50 wide, a number 30 wide and a coin 20 wide, the number starts at
    // 8 + 50 + 3 = 61 and the coin at 61 + 30 + 1 = 92.
    labelPrefix_->setFrame({left, prefixTop, prefix.width, prefix.height});
    label_->setFrame({left + prefix.width + gap, numberTop, number.width, number.height});
    coinImgView_->setFrame({left + prefix.width + gap + number.width + coinGap, 0, coin.width, coin.height});

    const auto origin = frame().origin;
    // In the same case the width is 8 + 50 + 3 + 20 + 30 + 8 = 119. The coin ends at 112, which
    // leaves 7 points to its right: coinGap comes out of the right margin and is not added to the
    // width.
    setFrame({origin.x, origin.y, std::trunc(left + prefix.width + gap + coin.width + number.width + right),
              backgroundHeight_});
}
