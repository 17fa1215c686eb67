#pragma once

// QZRewardsPurchaseManager: the class of the shared purchase manager. It records each
// transaction's receipt in the character status and credits the pending pack to it. A pack whose
// credit is its items counts as no pack without them: crediting it would finish a paid purchase
// with nothing given, so the transaction stays unfinished and is delivered again at the next
// launch, when the grid may have given the pack its items. The unlock-all-puzzles pack gives the
// same whatever its items. Main thread only.

#include "store/purchase/QZPacksPurchaseManager.h"

#include <memory>

class CharacterStatus;

class QZRewardsPurchaseManager : public QZPacksPurchaseManager {
public:
    // A manager with the pending packs read from "piap" (not yet observing the queue).
    static std::shared_ptr<QZRewardsPurchaseManager> create();

    std::string className() const override { return "QZRewardsPurchaseManager"; }

    // The application's character status.
    std::shared_ptr<CharacterStatus> characterStatus() const;
    // The receipt (standard base64) into the status's receipts.
    void recordTransaction(const platform::PaymentTransaction& transaction) override;
    // Credits the pending (or the table's) pack through the status, reports receipts and the
    // currency log, and drops the pending pack. False without a pack, for a pack whose credit is
    // its items when it has none, or without a status.
    bool provideContentForProduct(const std::string& productIdentifier) override;
};
