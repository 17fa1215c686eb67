#pragma once

// Purchase: the store engine of the no-ads upgrade screen: the product request and payment of the
// upgrade, restore, transaction handling and the failure texts. It records every bought or
// restored upgrade as an UpgradePacket (with its receipt) in the application's settings record and
// saves it, and reports success or failure to its delegate, the upgrade screen; it shows no alert
// itself in that flow.
//
// The pack managers observe the same payment queue. The engine handles only transactions of the
// upgrade (for a restored one, of the purchase it restores): a toothpaste purchase the pack
// managers left unfinished for a retry is delivered again when the screen adds this observer, and
// finishing it here would lose the pack the user paid for. A restored transaction of another
// product still counts for the restore's outcome.
//
// The owner adds it to the default payment queue as observer and removes it again. The delegate
// is not retained. Main thread only; the store calls it through the main run loop.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"

#include <memory>
#include <optional>
#include <string>

class PurchaseDelegate {
public:
    virtual ~PurchaseDelegate() = default;
    // Optional messages: the defaults answer false, "not implemented".
    virtual bool upgradeDidFinished() { return false; }
    virtual bool upgradeDidFailedWithMsg(const std::string& message) {
        (void)message;
        return false;
    }
};

class Purchase : public platform::Object,
                 public platform::ProductsRequestDelegate,
                 public platform::PaymentTransactionObserver {
public:
    static constexpr const char* kNoUpgradeAvailable = "No upgrade available";
    static constexpr const char* kNothingToRestore = "You have not bought this purchase yet.";
    static constexpr const char* kCannotConnect = "Cannot connect to iTunes App Store";

    static std::shared_ptr<Purchase> create() { return std::make_shared<Purchase>(); }

    std::string className() const override { return "Purchase"; }

    // Starts a user restore: count 0, restoring, the upgrade id; then asks the queue.
    void restorePurchsases();
    // Starts a purchase: a products request for the upgrade id (the device's when none is set).
    void requestProductData();
    // Pays for the upgrade when the store offers it, else "No upgrade available".
    void productsRequestDidReceiveResponse(platform::ProductsRequest& request,
                                           const platform::ProductsResponse& response) override;
    // A request the store could not answer reports the store's error text: without it the screen
    // would wait for good.
    void requestDidFailWithError(platform::ProductsRequest& request, const platform::Error& error) override;
    // To the delegate, when it implements it.
    void upgradeDidFailedWithMsg(const std::string& message);
    void stopRestoringTransactionsIfDone();
    void noTransactionsWereRestored();

    void paymentQueueUpdatedTransactions(
        platform::PaymentQueue& queue,
        const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override;
    void completeTransaction(const platform::PaymentTransaction& transaction);
    void restoreTransaction(const platform::PaymentTransaction& transaction);
    // The text by error code, localized, to the delegate; then the transaction is finished.
    void failedTransaction(const platform::PaymentTransaction& transaction);
    // A packet with the transaction's receipt into the settings record, which is saved.
    void recordTransaction(const platform::PaymentTransaction& transaction);
    // Reports a finished upgrade unless a restore runs.
    void provideContent(const std::string& productIdentifier);
    void upgradeFinished();
    // Restores without counting, as a restore run by someone else.
    void checkIfAnyTransactionCanBeRestored();
    void paymentQueueRestoreCompletedTransactionsFinished(platform::PaymentQueue& queue) override;
    // An alert with the error's text; the upgrade flow does not use it.
    void displayErrorAlert(const platform::Error& error);
    void paymentQueueRestoreCompletedTransactionsFailedWithError(platform::PaymentQueue& queue,
                                                                 const platform::Error& error) override;

    std::shared_ptr<PurchaseDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PurchaseDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::optional<std::string>& upgradeIdentifier() const { return upgradeIdentifier_; }
    void setUpgradeIdentifier(std::optional<std::string> id) { upgradeIdentifier_ = std::move(id); }
    bool inRestoreProcess() const { return inRestoreProcess_; }
    bool isRestoring() const { return isRestoring_; }
    int restoredTransactionsCount() const { return restoredTransactionsCount_; }

    // The upgrade's product id for the device family.
    static std::string getUpgradeIdentifier();
    // The product id of the transaction's payment; for a restored one, of the payment it restores.
    static std::string getProductIdentifierFromTransaction(const platform::PaymentTransaction& transaction);
    // The failure text of a payment by store error code (English; localized when reported).
    static std::string failureTextForCode(std::int64_t code);

private:
    // Whether the transaction is this engine's: its product is the upgrade.
    bool isUpgrade(const platform::PaymentTransaction& transaction) const;

    std::weak_ptr<PurchaseDelegate> delegate_;
    bool inRestoreProcess_ = false;
    std::optional<std::string> upgradeIdentifier_;
    bool isRestoring_ = false;
    int restoredTransactionsCount_ = 0;
    std::shared_ptr<platform::ProductsRequest> request_;
};
