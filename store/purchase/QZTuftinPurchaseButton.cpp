/*
 * Adapts the general pack button to this product according to the button type. Each override
 * answers for the few types it knows and passes the others to QZAbstractPurchaseButton, so a new
 * type gets the general look until a case is added here. The type given to initWithPack is handed
 * on as the tag.
 */
#include "store/purchase/QZTuftinPurchaseButton.h"

#include "shell/foundation/ImageExtras.h"

std::shared_ptr<QZTuftinPurchaseButton> QZTuftinPurchaseButton::initWithPack(std::shared_ptr<PurchasePack> pack,
                                                                             int type) {
    auto button = std::make_shared<QZTuftinPurchaseButton>();
    button->initWithPackAndTag(std::move(pack), type);
    return button;
}

// The unlock text does not read the pack, so that case works with a null one.
std::optional<std::string> QZTuftinPurchaseButton::findPackText(int type, const std::shared_ptr<PurchasePack>& pack) {
    if (type == kTypeUnlockAllPuzzles)
        return localized("UNLOCK ALL PUZZLES");
    return QZAbstractPurchaseButton::findPackText(type, pack);
}

std::shared_ptr<platform::Image> QZTuftinPurchaseButton::findPackImage(int type) {
    if (type == kTypeUnlockAllPuzzles)
        return universalImageNamed("purchase_pack_unlock_all_puzzles.jpg");
    if (type == kTypePushRegister)
        return universalImageNamed("purchase_pack_push_notification.jpg");
    return QZAbstractPurchaseButton::findPackImage(type);
}

bool QZTuftinPurchaseButton::showDoubleLinedLabel(int type) {
    if (type == kTypeUnlockAllPuzzles)
        return true;
    return QZAbstractPurchaseButton::showDoubleLinedLabel(type);
}

// Only these three types are decided here; the unlock-all-puzzles type gets the base class's
// answer.
bool QZTuftinPurchaseButton::showNoAdsLabel(int type) {
    if (type == kTypeSmall || type == kTypeMedium || type == kTypeBig)
        return true;
    return QZAbstractPurchaseButton::showNoAdsLabel(type);
}
