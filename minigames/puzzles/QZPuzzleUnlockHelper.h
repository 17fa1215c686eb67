#pragma once

// QZPuzzleUnlockHelper: decides whether a puzzle page may offer UNLOCK (the picture in progress)
// and UNLOCK ALL (a later picture, outside child mode, online, with payments allowed), makes the
// unlock question popup and runs the unlock-all purchase. The base helper's purchase does nothing
// and never calls its completion; the product helper adds the toothpaste price and the store.
// It retains the progress store. Main thread only.

#include "platform/core/Object.h"
#include "platform/graphics/Color.h"

#include <functional>
#include <memory>
#include <string>

class QZPuzzleData;
class QZPuzzleUnlockPopup;
class QZViewController;

class QZPuzzleUnlockHelper : public platform::Object {
public:
    using PurchaseCompletion = std::function<void(bool unlockedAll)>;

    static std::shared_ptr<QZPuzzleUnlockHelper> initWithPuzzleData(std::shared_ptr<QZPuzzleData> data);
    std::string className() const override { return "QZPuzzleUnlockHelper"; }

    // A popup over the whole of the delegate's view; the delegate must adopt
    // QZPuzzleUnlockPopupDelegate. The caller adds it to its view.
    virtual std::shared_ptr<QZPuzzleUnlockPopup> createPopupWithDelegate(const std::shared_ptr<QZViewController>& delegate,
                                                                         const std::string& analyticsId);
    // Only the picture in progress.
    virtual bool canShowUnlockButtonOnPuzzle(unsigned index);
    virtual void buyUnlockAllPuzzlesPurchasePack(PurchaseCompletion completion,
                                                 const std::shared_ptr<QZViewController>& viewController);
    // A picture after the one in progress, child mode off, online, payments allowed; asked in that
    // order, stopping at the first no.
    virtual bool canShowUnlockAllButtonOnPuzzle(unsigned index);
    // 9 less the revealed parts of the picture in progress.
    unsigned countHiddenParts() const;

    const std::shared_ptr<QZPuzzleData>& puzzleData() const { return puzzleData_; }

    // The popup's background: red 13, green 49, blue 82, alpha 190 (of 255).
    static platform::Color popupBackgroundColor();

protected:
    // Lays the popup out over the delegate's view.
    void layOutPopup(const std::shared_ptr<QZPuzzleUnlockPopup>& popup, QZViewController& delegate);

    std::shared_ptr<QZPuzzleData> puzzleData_;
};
