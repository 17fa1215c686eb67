#pragma once

// QZRewardsPurchaseManager: the class of the shared purchase manager. It records each
// transaction's receipt in the character status and credits the pending pack to it. A pack
// without items counts as no pack: crediting it would finish a paid purchase with nothing given,
// so the transaction stays unfinished and is delivered again at the next launch, when the grid
// may have given the pack its items. Main thread only.

#include "store/QZPacksPurchaseManager.h"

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
    // currency log, and drops the pending pack. False without a pack with items, or without a status.
    bool provideContentForProduct(const std::string& productIdentifier) override;
};
