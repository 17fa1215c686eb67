/*
 * Builds one pack button of the store and switches it between content and a busy spinner. The tag
 * drives everything: it selects the texts, the picture and the layout through virtual lookups,
 * which a subclass can override to add or change types. Construction sets the tag, asks for the
 * pack text, creates the views and finally places the unit icon behind the fitted text. A type
 * without text stops before a view is created, so the later updates test their view pointers
 * first.
 */
#include "store/purchase/QZAbstractPurchaseButton.h"

#include "store/purchase/PurchaseButtonItem.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZPacksPurchaseManager.h"
#include "store/purchase/QZPurchaseManager.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZLabel.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/graphics/TextMeasurer.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>

std::string QZAbstractPurchaseButton::localized(const char* key) { return platform::Bundle::main().localizedString(key); }

// The tag has to be set before createWithPack, which reads the type back from tag(). The empty
// frame is what remains if that call finds no text.
void QZAbstractPurchaseButton::initWithPackAndTag(std::shared_ptr<PurchasePack> pack, int type) {
    setFrame({});
    pack_ = std::move(pack);
    setTag(type);
    createWithPack(pack_);
}

// A missing text is the signal that this pack can't be offered: the return comes before any view
// is made, so the frame stays empty and the view members stay null. An empty string, by contrast,
// still builds the button.
void QZAbstractPurchaseButton::createWithPack(const std::shared_ptr<PurchasePack>& pack) {
    const int type = static_cast<int>(tag());
    const auto text = findPackText(type, pack);
    if (!text)
        return;
    const bool pad = isPad();
    auto background = imageNamed(pad ? "purchase_pack_button_background_ipad.png" : "purchase_pack_button_background.png");
    setBackgroundImage(background, platform::ControlState::normal);
    setBackgroundImage(background, platform::ControlState::highlighted);
    // The artwork decides the button's size. This has to come before the text width is worked out
    // from bounds() below.
    if (background)
        setFrame({0, 0, background->size().width, background->size().height});
    setExclusiveTouch(true);

    priceLabel_ = platform::Label::create(pad ? platform::Rect{425, 54, 282, 58} : platform::Rect{166, 23, 129, 28});
    priceLabel_->setBackgroundColor(platform::Color::clear());
    priceLabel_->setTextColor(platform::Color::white());
    priceLabel_->setShadowColor(platform::Color::black());
    priceLabel_->setShadowOffset({1, 1});
    priceLabel_->setTextAlignment(platform::TextAlignment::center);
    priceLabel_->setFont(platform::Font::boldSystemFont(pad ? 38 : 19));
    priceLabel_->setText(findPriceText(type, pack).value_or(""));
    addSubview(priceLabel_);

    // A type unknown to findPackImage throws here, so a subclass that returns text for a new type
    // must supply its picture too.
    packImageView_ = platform::ImageView::createWithImage(findPackImage(type));
    auto picture = packImageView_->frame();
    picture.origin = pad ? platform::Point{27, 27} : platform::Point{8, 8};
    packImageView_->setFrame(picture);
    addSubview(packImageView_);

    auto icon = findUnitIcon();
    const double ih = icon ? icon->size().height : 0, iw = icon ? icon->size().width : 0;
    const double l = priceLabel_->frame().origin.x;
    // Text runs from the price label's left edge to a margin at the right. On a phone with artwork
    // 310 wide, that is 310 - 166 - 10 = 134.
    const double w = bounds().size.width - l - (pad ? 30 : 10);
    const bool twoLines = showDoubleLinedLabel(type);
    const bool noAds = showNoAdsLabel(type);
    // The two-line form uses the full width and extra height, as it has no icon. The other form
    // keeps iw free at the right for the icon, and sits at y 60 instead of 76 on a phone when the
    // no-ads line at y 80 must fit under it.
    if (twoLines)
        packLabel_ = QZLabel::create({l, pad ? 132.0 : 60.0, w, ih + (pad ? 38 : 20)});
    else
        packLabel_ = QZLabel::create({l, noAds ? (pad ? 132.0 : 60.0) : (pad ? 152.0 : 76.0), w - iw, ih});
    packLabel_->setBackgroundColor(platform::Color::clear());
    packLabel_->setTextAlignment(platform::TextAlignment::left);
    packLabel_->setNumberOfLines(0);
    packLabel_->setLineBreakMode(platform::LineBreakMode::wordWrap);
    packLabel_->setFont(platform::Font::boldSystemFont(pad ? 36 : 18));
    addSubview(packLabel_);

    if (noAds) {
        packNoAdsLabel_ = platform::Label::create({l, pad ? 170.0 : 80.0, w, ih});
        packNoAdsLabel_->setBackgroundColor(platform::Color::clear());
        packNoAdsLabel_->setTextAlignment(platform::TextAlignment::left);
        packNoAdsLabel_->setFont(platform::Font::boldSystemFont(pad ? 20 : 10));
        packNoAdsLabel_->setText(platform::format("+ %s", localized("NO ADS").c_str()));
        addSubview(packNoAdsLabel_);
    }
    if (!twoLines) {
        packIconView_ = platform::ImageView::createWithImage(icon);
        addSubview(packIconView_);
    }
    // Comes last because setLabelText also positions the icon, which needs both the label and the
    // icon view to exist.
    setLabelText(text);
}

// Puts the icon directly after the text by measuring it with the label's current font on one line
// height. With the label at x 166 and text 40 wide, the icon goes to x 206, level with the label's
// top. Two-line buttons have no icon view and return at once.
void QZAbstractPurchaseButton::updateImagePosition() {
    if (!packLabel_ || !packIconView_)
        return;
    const auto& font = packLabel_->font();
    const double lineHeight = platform::TextMeasurer::standard().metrics(font).lineHeight;
    const auto size = platform::TextLayout::measure(packLabel_->text(), font,
                                                    {packLabel_->frame().size.width, lineHeight},
                                                    packLabel_->lineBreakMode());
    const auto& label = packLabel_->frame();
    const auto iconSize = packIconView_->frame().size;
    packIconView_->setFrame({label.origin.x + size.width, label.origin.y, iconSize.width, iconSize.height});
}

// The order matters: the font is fitted to the new text first, then the icon is placed from the
// width at that fitted size. Missing text shows as an empty label, and a button that was left
// empty ignores the call.
void QZAbstractPurchaseButton::setLabelText(const std::optional<std::string>& text) {
    if (!packLabel_)
        return;
    packLabel_->setText(text.value_or(""));
    packLabel_->adjustFontSizeToFit();
    updateImagePosition();
}

// The spinner is created on the first switch to busy and kept for later ones. Switching off before
// that creates nothing, but still shows the content and enables the button.
void QZAbstractPurchaseButton::showSpinner(bool on) {
    if (on && !packSpinner_) {
        packSpinner_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
        if (packImageView_)
            packSpinner_->setCenter(packImageView_->center());
        addSubview(packSpinner_);
    }
    if (packSpinner_)
        packSpinner_->setHidden(!on);
    // The price label is not in this list, so the price stays visible while the button is busy.
    // Views that the type doesn't use are null and skipped.
    for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{packImageView_, packLabel_,
                                                                                 packNoAdsLabel_, packIconView_})
        if (view)
            view->setHidden(on);
    if (packSpinner_) {
        if (on)
            packSpinner_->startAnimating();
        else
            packSpinner_->stopAnimating();
        bringSubviewToFront(packSpinner_);
    }
    // Disabled while busy, so that another tap can't start the same action again.
    setEnabled(!on);
}

// Prefers the item's own amount text and falls back to its number: an amount of 20 without text
// gives "20". Later items of the pack are ignored.
std::optional<std::string> QZAbstractPurchaseButton::firstItemAmount(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return std::nullopt;
    auto items = PurchasePacks::sharedPacks()->getPurchaseButtonItemsFromPurchasePack(*pack);
    if (items.empty())
        return std::nullopt;
    if (items.front().amountText())
        return items.front().amountText();
    return platform::format("%d", items.front().amount());
}

// Paid types ask the shared manager, which must be a QZPacksPurchaseManager; with another kind
// there is no price and the label stays empty. Restoring has no price either. Whatever isn't
// listed counts as free, including a type unknown here.
std::optional<std::string> QZAbstractPurchaseButton::findPriceText(int type, const std::shared_ptr<PurchasePack>& pack) {
    switch (type) {
    case kTypeSmall:
    case kTypeMedium:
    case kTypeBig:
    case kTypeUnlockAllPuzzles:
    case kTypeInfinite:
        if (auto manager = std::dynamic_pointer_cast<QZPacksPurchaseManager>(QZPurchaseManager::sharedManager()))
            return manager->getPriceStringForPack(pack);
        return std::nullopt;
    case kTypeRestore:
        return std::nullopt;
    default:
        return localized("FREE");
    }
}

// Returning nothing makes createWithPack leave the button empty, so types that show an amount need
// a pack with at least one item. Unlimited, restore and video don't look at the pack. An invite
// pack with amount 5 reads "5/" followed by the localized word for friend.
std::optional<std::string> QZAbstractPurchaseButton::findPackText(int type, const std::shared_ptr<PurchasePack>& pack) {
    switch (type) {
    case kTypeInfinite:
        return localized("UNLIMITED");
    case kTypeFBInvite:
    case kTypeDailyReminder: {
        auto amount = firstItemAmount(pack);
        if (!amount)
            return std::nullopt;
        return *amount + "/" + localized(type == kTypeFBInvite ? "FRIEND" : "DAY");
    }
    case kTypeRestore: {
        auto text = localized("Restore Purchase");
        // The unsigned char parameter is required: passing a negative char to std::toupper is
        // undefined, and bytes of localized text can be negative.
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
        return text;
    }
    case kTypeVideo:
        return QZAdRewardsController::sharedController()->getAvailableAmountRewardedString();
    default:
        return firstItemAmount(pack);
    }
}

std::shared_ptr<platform::Image> QZAbstractPurchaseButton::findPackImage(int type) {
    const bool pad = isPad();
    // Picks between two explicit file names by device, for pictures whose tablet version is named
    // here. The universal pictures pass a single name instead.
    auto family = [pad](const char* phone, const char* tablet) { return imageNamed(pad ? tablet : phone); };
    switch (type) {
    case kTypeOffer:
        return universalImageNamed("purchase_pack_offerwall.jpg");
    case kTypeSmall:
        return universalImageNamed("purchase_pack_toothpaste_small.jpg");
    case kTypeMedium:
        return universalImageNamed("purchase_pack_toothpaste_medium.jpg");
    case kTypeBig:
        return universalImageNamed("purchase_pack_toothpaste_big.jpg");
    case kTypeInfinite:
        return universalImageNamed("purchase_pack_infinity.jpg");
    case kTypeNewsletter:
        return family("purchase_pack_newsletter.jpg", "purchase_pack_newsletter_ipad.jpg");
    case kTypePushRegister:
        return family("purchase_pack_push_notification.jpg", "purchase_pack_push_notification_ipad.jpg");
    case kTypeFBLike:
        return family("purchase_pack_fblike.jpg", "purchase_pack_fblike_ipad.jpg");
    case kTypeFBInvite:
        return family("purchase_pack_fbinvite.jpg", "purchase_pack_fbinvite_ipad.jpg");
    case kTypeRestore:
        return family("purchase_pack_restore.jpg", "purchase_pack_restore_ipad.jpg");
    case kTypeDailyReminder:
        return universalImageNamed("purchase_pack_time_notification.jpg");
    case kTypeVideo:
        return family("purchase_pack_videoad.jpg", "purchase_pack_videoad_ipad.jpg");
    // kTypeUnlockAllPuzzles also ends here, although findPriceText knows it; a subclass that shows
    // that type must answer its picture itself.
    default:
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       platform::format("Unknown purchase button %d", type));
    }
}

std::shared_ptr<platform::Image> QZAbstractPurchaseButton::findUnitIcon() {
    return universalImageNamed("purchase_pack_unit.png");
}

// True also means that no unit icon is created.
bool QZAbstractPurchaseButton::showDoubleLinedLabel(int type) { return type == kTypeRestore; }

bool QZAbstractPurchaseButton::showNoAdsLabel(int type) { return type == kTypeInfinite; }
