#pragma once

// QZCharacterStatusWithRewards: the status that talks to the maker's server: rewards granted to
// this installation (asked for once per run, credited as free packs and confirmed with a spend),
// store receipts not yet reported, and the log of every change of the virtual currency, reported
// in one signed request. The product status supplies the currency's item ids and balance
// (getVCItemIds, getVCBalance). Writes the archive keys "uops", "recs" and "kTransactionLog" after
// the base keys, then "qzUnspentRewards", "qzRefusedRewards" and "qzCreditOnSpendRewards".
// Spends not yet confirmed are kept in the status itself, each reward's id saved with its credit,
// and sent again before the next reward request, so a reward is never credited twice, even across
// a kill. A spend the server refuses (a 4xx other than 408 and 429) is not sent again, and its ids
// are remembered (the last kMaximumRefusedRewards): a refused id the server offers again is
// spent first and credited only once the server takes that spend (then the refusal is
// forgotten), so a server that keeps refusing gets it credited once, and one that refused it on a
// bad day gives it again later. Such a spend is saved before it is sent and each id leaves the
// record in its own credit's save, so a kill in between neither loses nor doubles it. Lists an
// older version kept in the user default "qzUnspentRewards" are taken over at the next check.
// Requests go to the maker's primary host; other failures are silent. Main thread only.

#include "store/status/CharacterStatus.h"
#include "store/purchase/QZPurchaseTransaction.h"

#include "platform/core/Value.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAsyncHttpRequest;
class HttpRequestData;

class QZCharacterStatusWithRewards : public CharacterStatus {
public:
    QZCharacterStatusWithRewards();

    std::string className() const override { return "QZCharacterStatusWithRewards"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Registers QZPurchaseTransaction with the class registry.
    static void registerArchiveClasses();

    static constexpr const char* kRewardSecret = "Tq4WmZr7HxPn2VbKd9LsYc";
    static constexpr const char* kReportSalt = "Xk5Mq9Wz2Lb-dump-bookkeepingvuh";
    static constexpr const char* kGetRewardPath = "rest/parlane/v1/reward/qz/get-reward/";
    static constexpr const char* kSpendRewardPath = "rest/parlane/v1/reward/qz/spend-reward/";
    static constexpr const char* kReportPath = "rest/parlane/v1/vca/report-transactions/";
    // The status's archive key of the unconfirmed spends, and the older user default.
    static constexpr const char* kUnspentRewardsKey = "qzUnspentRewards";
    static constexpr const char* kRefusedRewardsKey = "qzRefusedRewards";
    static constexpr const char* kCreditOnSpendRewardsKey = "qzCreditOnSpendRewards";
    static constexpr std::size_t kMaximumRefusedRewards = 200;

    // {"uid", "app", "v"} of this installation.
    static platform::Dictionary getStdUrlParams();

    // At most once until setDidCheckForRewards(false), and only when the grid asks for it: first
    // sends again every spend not yet answered (crediting the rewards owed on one it takes), then
    // (once all are taken or refused) asks the server for rewards.
    // The run's check counts as done once it was attempted.
    void getRewardsFromServer();
    // The reward reply: each id of the table (taken exactly) that the server never refused is
    // set free and credited, its id recorded as unspent in the credit's own save; the credited
    // ids are spent. The ids it refused before are recorded (and saved) as owed on a spend, then
    // spent; pending rewards are shown in any case.
    void gotRewardsFromServer(QZAsyncHttpRequest& request);
    // Credited rewards whose spend the server has not confirmed, one list per spend.
    const std::vector<std::vector<std::string>>& unspentRewards() const { return unspentRewards_; }
    // Rewards refused before and offered again, credited once the server takes their spend; one
    // list per spend.
    const std::vector<std::vector<std::string>>& creditOnSpendRewards() const {
        return creditOnSpendRewards_;
    }
    // Reward ids whose spend the server refused, oldest first; credited again only after a spend
    // the server takes.
    const std::vector<std::string>& refusedRewards() const { return refusedRewards_; }
    // Adds the ids (those not there yet), dropping the oldest beyond kMaximumRefusedRewards. No save.
    void rememberRefusedRewards(const std::vector<std::string>& packIds);
    bool wasRewardRefused(const std::string& packId) const;
    void setDidCheckForRewards(bool checked) { didCheckForRewards_ = checked; }
    bool didCheckForRewards() const { return didCheckForRewards_; }
    // Reports pending receipts and log entries, when there are any; a 2xx reply removes what was
    // sent and saves.
    void sendReceiptsAndTransactions();
    void sendReceiptsAndTransactionsCallback(QZAsyncHttpRequest& request, const HttpRequestData& sent);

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
    enum class SpendAnswer { Accepted, Refused, Failed };
    void sendGetRewardRequest();
    // Sends the spend; onAnswer gets the server's answer (Failed: none, or one worth a retry).
    void sendSpend(const std::vector<std::string>& packIds, std::function<void(SpendAnswer)> onAnswer);
    // The bookkeeping of a spend's answer: the unspent list goes once taken or refused (the ids of
    // a refusal remembered); the list owed on a spend is credited once taken, dropped once refused.
    void settleUnspentRewards(const std::vector<std::string>& packIds, SpendAnswer answer);
    void settleCreditOnSpendRewards(const std::vector<std::string>& packIds, SpendAnswer answer);
    // Takes over the lists an older version kept in the user defaults (saved, then removed there).
    void adoptUnspentRewardsFromDefaults();

    std::vector<std::vector<std::string>> unspentRewards_;
    std::vector<std::string> refusedRewards_;
    std::vector<std::vector<std::string>> creditOnSpendRewards_;

    std::optional<std::vector<std::string>> usedOfferPacks_;
    bool didCheckForRewards_ = false;
    std::vector<std::shared_ptr<QZPurchaseTransaction>> transactionLog_;
    std::vector<std::string> receipts_;
};
