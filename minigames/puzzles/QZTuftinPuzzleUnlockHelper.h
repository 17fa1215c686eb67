#pragma once

// QZTuftinPuzzleUnlockHelper: this product's unlock rules over the character status: an unlock
// costs 2 toothpastes per hidden part (free with unlimited toothpaste), child mode hides UNLOCK
// when the toothpaste does not suffice, and UNLOCK ALL needs the unlock-all pack in the pack
// table. The unlock-all purchase runs through the store's purchase screen. It retains the status.
// Main thread only.

#include "minigames/puzzles/QZPuzzleUnlockHelper.h"

#include <memory>
#include <string>

class MinigameStatus;

class QZTuftinPuzzleUnlockHelper : public QZPuzzleUnlockHelper {
public:
    static constexpr const char* kUnlockAllProductPhone = "com.pelmora.mirrow.unlockallpuzzles";
    static constexpr const char* kUnlockAllProductTablet = "com.pelmora.mirrowipad.unlockallpuzzles";

    static std::shared_ptr<QZTuftinPuzzleUnlockHelper> initWithCharacterStatus(std::shared_ptr<MinigameStatus> status);
    std::string className() const override { return "QZTuftinPuzzleUnlockHelper"; }

    std::shared_ptr<QZPuzzleUnlockPopup> createPopupWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                                 const std::string& analyticsId) override;
    bool canShowUnlockButtonOnPuzzle(unsigned index) override;
    // Presents the purchase screen buying the unlock-all pack; when its close has dismissed it,
    // the completion gets whether the status holds the unlock-all pack.
    void buyUnlockAllPuzzlesPurchasePack(PurchaseCompletion completion,
                                         const std::shared_ptr<QZViewController>& viewController) override;
    bool canShowUnlockAllButtonOnPuzzle(unsigned index) override;

    // Compared as signed numbers: a count made negative by a returned free pack never suffices.
    bool hasEnoughToothpastesForPuzzleUnlock() const;
    unsigned calculateToothpastesForPuzzleUnlock() const { return 2 * countHiddenParts(); }

    const std::shared_ptr<MinigameStatus>& characterStatus() const { return status_; }

    // The device's unlock-all product id.
    static std::string unlockAllProductId();

private:
    std::shared_ptr<MinigameStatus> status_;
};
