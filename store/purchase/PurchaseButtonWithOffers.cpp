/*
 * Adds the subviews for one item of a pack button and returns the item's image view, whose frame
 * tells where the item ended up. The item type picks the layout: an ordinary item sits at the
 * given position with its number centred below, while an offer uses only the position's x and is
 * centred vertically in the button. Nothing is kept between calls, so the caller tracks positions
 * from item to item.
 */
#include "store/purchase/PurchaseButtonWithOffers.h"

#include "store/purchase/PurchaseButtonItem.h"

#include "shell/widgets/BubblePickerNumbers.h"
#include "shell/foundation/ImageExtras.h"

#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <cmath>

std::shared_ptr<platform::ImageView> PurchaseButtonWithOffers::presentItem(const PurchaseButtonItem& item,
                                                                           platform::Point position,
                                                                           const BubblePickerNumbers& numbers,
                                                                           int imgCorrection, int labelCorrection,
                                                                           int previousItemPosition) {
    if (item.type() != PurchaseButtonItem::kAppOfferItemType) {
        auto view = platform::ImageView::createWithImage(item.image() ? imageNamed(*item.image()) : nullptr);
        auto frame = view->frame();
        frame.origin = position;
        view->setFrame(frame);
        addSubview(view);
        // Only an amount of exactly 999999 takes the dotted image; 999998 and 1000000 are drawn as
        // ordinary numbers.
        auto number = platform::ImageView::createWithImage(
            item.amount() == kUnlimitedAmount ? numbers.getImageForNumberWithPlusPrefixAndDotDotDot(item.amount())
                                              : numbers.getImageForNumberWithPlusPrefix(item.amount()));
        const auto size = number->frame().size;
        // Truncation keeps the number on whole coordinates: an item at x 10 with width 60 and a
        // number 25 wide gives 27.5, drawn at 27.
        number->setFrame({std::trunc(frame.origin.x + frame.size.width / 2 - size.width / 2 + imgCorrection),
                          std::trunc(frame.origin.y + frame.size.height + labelCorrection), size.width, size.height});
        addSubview(number);
        return view;
    }
    auto icon = platform::ImageView::createWithImage(item.appImage());
    const auto size = icon->frame().size;
    // The truncation comes before the halving, so y can end in a half: heights 100 and 57 give 43
    // / 2 = 21.5.
    const double y = std::trunc(bounds().size.height - size.height) / 2;
    icon->setFrame({position.x, y, size.width, size.height});
    icon->setClipsToBounds(true);
    icon->setCornerRadius(10);
    icon->setBorderWidth(2);
    icon->setBorderColor(platform::Color::black());
    addSubview(icon);
    auto plus = platform::ImageView::createWithImage(imageNamed(isPad() ? "plusSignIpad.png" : "plusSign.png"));
    const auto plusSize = plus->frame().size;
    // Centres the plus in the gap from previousItemPosition to the icon: with 80, 120 and a plus
    // 15 wide, 25 * 0.5 truncates to 12, so x is 92.
    plus->setFrame({previousItemPosition + std::trunc(std::trunc(position.x - previousItemPosition - plusSize.width) * 0.5),
                    std::trunc(y + size.height / 2 - plusSize.height / 2), plusSize.width, plusSize.height});
    addSubview(plus);
    return icon;
}
