#pragma once

// QZTuftinPuzzleUnlockPopup: the product's unlock popup. It asks the toothpaste price; YES pays it
// and logs "UnlockPuzzle", or, when the toothpaste does not suffice, opens the store's purchase
// screen over the popup (an alert instead when offline). When the purchase screen closes, the
// popup closes and reports 2 when the unlock-all pack is owned, 1 when the toothpaste now pays for
// the unlock, else 0, after the screen's dismissal. The helper is not retained. Main thread only.

#include "minigames/puzzles/QZPuzzleUnlockPopup.h"

#include <memory>
#include <string>

class QZTuftinPurchaseViewController;
class QZTuftinPuzzleUnlockHelper;
class TuftinPurchaseWithOffers;

class QZTuftinPuzzleUnlockPopup : public QZPuzzleUnlockPopup {
public:
    static constexpr const char* kPricedQuestion = "Unlock this puzzle for %d toothpastes?";
    static constexpr const char* kAnalyticsEvent = "UnlockPuzzle";
    static constexpr const char* kNoInternetTitle = "No internet connection";
    static constexpr const char* kNoInternetMessage =
        "You cannot make a purchase because you are currently not connected to the internet. Please make sure you "
        "have an internet connection and try again.";

    static std::shared_ptr<QZTuftinPuzzleUnlockPopup> initWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                                       const std::string& analyticsId);
    std::string className() const override { return "QZTuftinPuzzleUnlockPopup"; }

    std::string createText() override;
    void onYesPress() override;
    void openPurchase();
    void afterPurchase(const std::shared_ptr<QZTuftinPurchaseViewController>& screen);
    void logAnalyticsEventToothpastesUsed(unsigned count);

    std::shared_ptr<QZTuftinPuzzleUnlockHelper> helper() const { return helper_.lock(); }
    void setHelper(std::weak_ptr<QZTuftinPuzzleUnlockHelper> helper) { helper_ = std::move(helper); }

    // The shop panel of the unlock screens: the main type, enough coins, the unlock-all pack first.
    static std::shared_ptr<TuftinPurchaseWithOffers> makePurchasePanel();

private:
    // Pays the price (nothing with unlimited toothpaste) and logs it.
    void payForUnlock();

    std::weak_ptr<QZTuftinPuzzleUnlockHelper> helper_;
    bool purchaseOpen_ = false;
};
