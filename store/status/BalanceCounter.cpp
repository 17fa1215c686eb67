/*
 * Builds the coin button and the number label up front and puts them into a view when loadView
 * runs. Both children exist as soon as initAtPosition returns, so setValue may be called before
 * the view is loaded. A touch goes through openPurchaseScreen to a weakly held delegate and does
 * nothing once that delegate is gone.
 */
#include "store/status/BalanceCounter.h"

#include "store/StoreDevice.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/core/Format.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/View.h"

std::shared_ptr<BalanceCounter> BalanceCounter::initAtPosition(platform::Point origin,
                                                               std::weak_ptr<BalanceCounterDelegate> delegate) {
    auto counter = std::make_shared<BalanceCounter>();
    const bool pad = StoreDevice::isTabletFamily();
    auto coin = imageNamed(pad ? "coinStatus-on-item-select-vIpad.png" : "coinStatus-on-item-select-v.png");
    // Without the picture the button and the counter's frame have zero size, while the label keeps
    // its fixed frame.
    const platform::Size size = coin ? coin->size() : platform::Size{};

    counter->counterImg_ = platform::Button::create(platform::ButtonType::custom, {0, 0, size.width, size.height});
    counter->counterImg_->setImage(coin, platform::ControlState::normal);
    // Has to be tested before delegate is moved from below, since a moved-from weak_ptr counts as
    // expired.
    if (!delegate.expired()) {
        // The counter owns the button and the button owns this action, so a strong capture would
        // keep both alive for good.
        std::weak_ptr<BalanceCounter> weak = counter;
        counter->counterImg_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto self = weak.lock())
                self->openPurchaseScreen();
        });
    }
    counter->delegate_ = std::move(delegate);

    // The tablet values are twice the phone's: 26, 4, 105, 21 become 52, 8, 210, 42, and the font
    // goes from 18 to 36.
    const platform::Rect labelFrame = pad ? platform::Rect{52, 8, 210, 42} : platform::Rect{26, 4, 105, 21};
    auto label = platform::Label::create(labelFrame);
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(platform::Color::white());
    label->setFont(platform::Font::boldSystemFont(pad ? 36 : 18));
    label->setTextAlignment(platform::TextAlignment::center);
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({1, 1});
    label->setText("0");
    counter->counterValue_ = std::move(label);
    counter->frame_ = {origin.x, origin.y, size.width, size.height};
    return counter;
}

void BalanceCounter::loadView() {
    auto view = platform::View::create(frame_);
    view->addSubview(counterImg_);
    view->addSubview(counterValue_);
    setView(std::move(view));
}

void BalanceCounter::setValue(int value) {
    counterValue_->setText(platform::format("%d", value));
}

void BalanceCounter::openPurchaseScreen() {
    if (auto delegate = delegate_.lock())
        delegate->showPurchaseGoldenCoins();
}
