#pragma once

// QZCharacterStatusWithRewards: the status that talks to the maker's server: rewards granted to
// this installation, store receipts not yet reported, and the log of every change of the virtual
// currency. The product status supplies the currency's item ids and balance (getVCItemIds,
// getVCBalance). The server requests are recorded in StoreGlobals until the requests are built.
// Writes the archive keys "uops", "recs" and "kTransactionLog" after the base keys.

#include "store/CharacterStatus.h"
#include "store/QZPurchaseTransaction.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZCharacterStatusWithRewards : public CharacterStatus {
public:
    QZCharacterStatusWithRewards();

    std::string className() const override { return "QZCharacterStatusWithRewards"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Registers QZPurchaseTransaction with the class registry.
    static void registerArchiveClasses();

    // At most once until setDidCheckForRewards(false), and only when the grid asks for it:
    // asks the server for rewards. The check counts as done either way.
    void getRewardsFromServer();
    void setDidCheckForRewards(bool checked) { didCheckForRewards_ = checked; }
    bool didCheckForRewards() const { return didCheckForRewards_; }
    // Reports pending receipts and log entries, when there are any.
    void sendReceiptsAndTransactions();

    void addReceipt(const std::string& receipt);
    void removeReceipt(const std::string& receipt);
    const std::vector<std::string>& receipts() const { return receipts_; }

    // Stamps the entry with the current balance of its item, then appends it. No save.
    void addToTransactionLog(const std::shared_ptr<QZPurchaseTransaction>& entry);
    // Removes every entry whose description equals that of a given entry.
    void removeFromTransactionLog(const std::vector<std::shared_ptr<QZPurchaseTransaction>>& entries);
    // One entry per currency item with a non-zero amount in the pack (after the credit).
    void addPurchasePackToTransactionLog(const std::shared_ptr<PurchasePack>& pack);
    // One entry per currency item with the negated amount (before the return).
    void addReturnedPurchasePackToTransactionLog(const std::shared_ptr<PurchasePack>& pack);
    const std::vector<std::shared_ptr<QZPurchaseTransaction>>& transactionLog() const {
        return transactionLog_;
    }

    // The virtual currency's item ids and balances; the product status answers them.
    virtual std::vector<std::string> getVCItemIds() const { return {}; }
    virtual int getVCBalance(const std::string& itemId) const {
        (void)itemId;
        return 0;
    }

    void addToUsedOffersPacks(const std::string& packId);
    bool didUseOfferPackWithId(const std::string& packId) const;
    void clearUsedOfferPacks();
    const std::optional<std::vector<std::string>>& usedOfferPacks() const { return usedOfferPacks_; }
    // Forgets the used offer packs after a fresh grid.
    void didLoadGridUpdateFromServer() override;

private:
    std::optional<std::vector<std::string>> usedOfferPacks_;
    bool didCheckForRewards_ = false;
    std::vector<std::shared_ptr<QZPurchaseTransaction>> transactionLog_;
    std::vector<std::string> receipts_;
};
