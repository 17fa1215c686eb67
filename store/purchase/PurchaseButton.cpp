/*
 * Builds a pack button in layers: background image, price badge, price label, an optional second
 * badge, then whatever a subclass adds in presentItems. Sizes and offsets come in two sets, one
 * for tablets and one for other devices, and positions follow from the loaded images.
 */
#include "store/purchase/PurchaseButton.h"

#include "store/StoreDevice.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

bool PurchaseButton::isPad() { return StoreDevice::isTabletFamily(); }

void PurchaseButton::initWithFrame(const platform::Rect& frame, const std::vector<PurchaseButtonItem>& items,
                                   const std::string& price, int tag, Selected target) {
    setFrame(frame);
    setTag(tag);
    initBasicButtonWithPrice(price, std::move(target));
    // Runs last, so a subclass's views lie above the badges and can be placed against the final
    // frame.
    presentItems(items);
}

void PurchaseButton::initBasicButtonWithPrice(const std::string& price, Selected target) {
    const bool pad = isPad();
    auto background = imageNamed(pad ? "buttonBuyIpad.png" : "buttonBuy.png");
    if (background) {
        // Replaces the frame set by initWithFrame, origin included; that one stays only when the
        // image is missing.
        setFrame({0, 0, background->size().width, background->size().height});
        setImage(background, platform::ControlState::normal);
    }
    if (target) {
        // The button stores this action itself, so a strong reference would keep it alive for
        // good.
        std::weak_ptr<platform::Button> weak = weakAs<platform::Button>();
        addAction(platform::ControlEvent::touchDown, [weak, target] {
            if (auto self = weak.lock())
                target(self);
        });
    }
    auto badge = platform::ImageView::createWithImage(imageNamed(pad ? "badgeIpad.png" : "badge.png"));
    auto frame = badge->frame();
    frame.origin.x += pad ? -100 : -40;
    frame.origin.y += pad ? -20 : 0;
    badge->setFrame(frame);
    addSubview(badge);
    badge_ = badge;

    const double w = pad ? 120 : 60, h = pad ? 40 : 20;
    // Centres the label on the shifted badge in whole points. Off the tablet, an 80 by 40 badge
    // moves to x -40, so the label starts at -40 + 40 - 30 = -30 and 0 + 20 - 10 = 10.
    auto label = platform::Label::create({std::trunc(frame.origin.x + frame.size.width / 2 - w / 2),
                                          std::trunc(frame.origin.y + frame.size.height / 2 - h / 2), w, h});
    label->setFont(platform::Font::boldSystemFont(pad ? 36 : 17));
    label->setBackgroundColor(platform::Color::clear());
    label->setTextAlignment(platform::TextAlignment::center);
    label->setText(price);
    addSubview(label);
    priceLabel_ = label;

    if (showNoAdsBadge()) {
        auto noAds = platform::ImageView::createWithImage(imageNamed(pad ? "BadgeNoAdsIpad.png" : "BadgeNoAds.png"));
        const double inset = pad ? 22 : 11;
        // Top right corner: a 50 wide badge on a 200 wide phone button starts at 200 - 50 - 11 =
        // 139.
        noAds->setFrame({bounds().size.width - noAds->frame().size.width - inset, inset, noAds->frame().size.width,
                         noAds->frame().size.height});
        addSubview(noAds);
        noAdsBadge_ = noAds;
    }
}
