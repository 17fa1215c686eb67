#pragma once

// QZPacksPurchaseManager: buys the product of a PurchasePack and remembers the pack while the
// purchase is under way, so that exactly the pack the user chose (with the amounts shown then)
// is credited, also after a restart. Pending packs are kept by base pack id (a bonus pack
// "<product>-<suffix>" under its product) in Documents/"piap": a keyed archive whose root is the
// dictionary, rewritten whole after every change and read once, when the shared manager is made.
// A "piap" that cannot be read is moved aside as "piap.bad" (earlier copies kept as "piap.bad.1"
// and "piap.bad.2") and logged before anything is saved, so the next save does not destroy the
// packs in it. A failed save is logged;
// the packs stay pending in memory. Main thread only.

#include "store/purchase/PurchasePack.h"
#include "store/purchase/QZPurchaseManager.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

class QZPacksPurchaseManager : public QZPurchaseManager {
public:
    using Packs = std::map<std::string, std::shared_ptr<PurchasePack>>;

    static constexpr const char* kPacksFileName = "piap";
    static constexpr const char* kBadPacksFileName = "piap.bad";

    std::string className() const override { return "QZPacksPurchaseManager"; }

    // The documents path of "piap".
    static std::string packsFilePath();

    void savePendingPacks();
    void loadPendingPacks();
    // False for a null pack or one without base id; else pending under its base id (replacing
    // an earlier pack of the same product) and saved.
    bool addPendingPack(const std::shared_ptr<PurchasePack>& pack);
    // The pending pack of the product, else the shared table's pack with that id, else null.
    std::shared_ptr<PurchasePack> getPendingPack(const std::string& productIdentifier) const;
    // True (and saved) when a pack was pending under the id.
    bool removePendingPack(const std::string& productIdentifier);
    // The pack of a transaction credited in an earlier run is no longer pending.
    void didFinishCreditedTransaction(const std::string& productIdentifier) override {
        removePendingPack(productIdentifier);
    }

    // The price text of the available product with the pack's base id; nothing when it is not
    // available.
    std::optional<std::string> getPriceStringForPack(const std::shared_ptr<PurchasePack>& pack) const;
    bool canPurchaseProductForPack(const std::shared_ptr<PurchasePack>& pack) const;
    // Pending and paid for when the pack's product is available. Otherwise no payment and nothing
    // pending, and "qzpurchaseiapfail" 0.01 s later: the shop already shows the purchase as
    // under way and returns to its list only on a notification.
    void purchaseProductForPack(const std::shared_ptr<PurchasePack>& pack);

    // Nothing until the first pack is added or loaded.
    const std::optional<Packs>& pendingPurchasePacks() const { return pendingPurchasePacks_; }

private:
    std::shared_ptr<platform::StoreProduct> availableProductForPack(const std::shared_ptr<PurchasePack>& pack) const;

    std::optional<Packs> pendingPurchasePacks_;
};
