#pragma once

// QZPurchaseManager: the store side of the currency packs: products requests (one at a time),
// price texts, payments, the payment-queue observer by transaction state, restores, and the
// notifications (StoreConstants.h) and alerts that tell the screens what happened. Providing
// the bought content is the subclass's (provideContentForProduct).
//
// The one shared manager is a QZRewardsPurchaseManager, made at launch right after the character
// status; it observes the default payment queue for the whole run, so transactions left
// unfinished by an earlier run reach it then, after the completion events an earlier run owes
// (see logOwedPurchaseEvents). Main thread only; the store calls it through the
// main run loop.
//
//   QZPurchaseManager::sharedManager()->requestProductData();   // "qzpurchaseproductdatadone"

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/store/PaymentQueue.h"
#include "platform/store/ProductsRequest.h"
#include "platform/store/StoreProduct.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

class CharacterStatus;

class QZPurchaseManager : public platform::Object,
                          public platform::ProductsRequestDelegate,
                          public platform::PaymentTransactionObserver {
public:
    using Products = std::map<std::string, std::shared_ptr<platform::StoreProduct>>;

    static constexpr const char* kErrorDomain = "QZ_PURCHASE_MANAGER_ERROR_DOMAIN";
    static constexpr int kErrorNoProductIdentifiers = -20130705;
    static constexpr int kErrorNoInternet = -20130710;
    // The own errors are reported this much later, as a perform on the main run loop.
    static constexpr double kOwnErrorDelay = 0.01;

    std::string className() const override { return "QZPurchaseManager"; }

    // On first use makes a QZRewardsPurchaseManager (which reads the pending packs) and adds it
    // to the default payment queue as observer. Kept in StoreGlobals.
    static std::shared_ptr<QZPurchaseManager> sharedManager();
    // The product id of the transaction's payment.
    static std::string getProductIdentifierFromTransaction(const platform::PaymentTransaction& transaction);

    void addTransactionObserver();

    void notifiyProductDataRequestSuccess(const Products& products);
    void notifiyProductDataRequestFail(const platform::Error& error);
    void notifyIAPSuccess();
    void notifyIAPFail();
    void notifyFinishedRestoring(int count);
    void notifyFailedRestoring();

    // The price in the product's price locale as a currency; nothing for no product.
    std::optional<std::string> getPriceStringForProduct(const std::shared_ptr<platform::StoreProduct>& product) const;

    // Requests the catalogue's product ids (only store packs the grid gave items); with none,
    // error -20130705 0.01 s later.
    void requestProductData();
    // Nothing while a request runs (its answer reaches every listener); offline, error -20130710
    // 0.01 s later; else a store request.
    void requestProductDataForIdentifiers(const std::set<std::string>& productIdentifiers);
    void requestDidFailWithError(platform::ProductsRequest& request, const platform::Error& error) override;
    void productsRequestDidReceiveResponse(platform::ProductsRequest& request,
                                           const platform::ProductsResponse& response) override;

    void purchaseProduct(const std::shared_ptr<platform::StoreProduct>& product);
    // The alert with the message, then "qzpurchaseiapfail".
    void upgradeDidFailedWithMsg(const std::string& message);

    void paymentQueueUpdatedTransactions(
        platform::PaymentQueue& queue,
        const std::vector<std::shared_ptr<platform::PaymentTransaction>>& transactions) override;
    // A transaction the status already credited (see CharacterStatus::addCreditedTransaction), or
    // that the store delivers marked credited, is finished at once, with no credit, analytics or
    // notification.
    void completeTransaction(const platform::PaymentTransaction& transaction);
    // Finishes it first; a cancelled payment (code 2) only posts the failure, any other code
    // shows its alert too.
    void failedTransaction(const platform::PaymentTransaction& transaction);
    // Provided: marked credited in the store once the credit is saved, then finished,
    // "AdsRemoved" reported, success posted unless restoring. Not provided: left unfinished for
    // the next launch, failure posted unless restoring. logCompleted: a purchase, whose
    // "InAppPurchaseCompleted" is logged after the credit's save, only when provided; it is owed
    // in the status from before the credit until just before it is logged (that save comes
    // first, so a kill never logs it twice).
    void provideContentForTransaction(const platform::PaymentTransaction& transaction,
                                      const std::string& productIdentifier, bool logCompleted = false);
    // Logs the completion events a run credited and saved but was killed before logging, each
    // taken out of the status (saved) just before it is logged. Called as the shared manager is made, before
    // it observes the queue.
    void logOwedPurchaseEvents();
    // Content for the product of the original purchase; counted whether or not provided.
    void restoreTransaction(const platform::PaymentTransaction& transaction);

    void stopRestoringTransactionsIfDone();
    // Nothing while a restore runs; the shop's restore button.
    void startRestoringTransactions();
    void paymentQueueRestoreCompletedTransactionsFinished(platform::PaymentQueue& queue) override;
    void displayErrorAlert(const platform::Error& error);
    void paymentQueueRestoreCompletedTransactionsFailedWithError(platform::PaymentQueue& queue,
                                                                 const platform::Error& error) override;

    // Credits the bought product; raises NSInternalInconsistencyException "Not implemented".
    virtual bool provideContentForProduct(const std::string& productIdentifier);
    // After a transaction credited in an earlier run was finished: what the subclass kept for
    // its credit may go.
    virtual void didFinishCreditedTransaction(const std::string& productIdentifier) {
        (void)productIdentifier;
    }
    virtual void recordTransaction(const platform::PaymentTransaction& transaction) { (void)transaction; }

    bool isRestoring() const { return isRestoring_; }
    int restoredTransactionsCount() const { return restoredTransactionsCount_; }
    bool requestProductDataInProgress() const { return requestProductDataInProgress_; }
    void setRequestProductDataInProgress(bool inProgress) { requestProductDataInProgress_ = inProgress; }
    // The products of the last successful request; nothing before one.
    const std::optional<Products>& availableProducts() const { return availableProducts_; }
    void setAvailableProducts(std::optional<Products> products) { availableProducts_ = std::move(products); }

    // The alert texts of failed payments by store error code; nothing for a cancelled one.
    static std::optional<std::string> failureMessageForCode(std::int64_t code);
    static constexpr const char* kCannotConnectMessage = "Cannot connect to iTunes App Store";

protected:
    // The status credits are recorded in: the application delegate's.
    static std::shared_ptr<CharacterStatus> creditedStatus();
    // Reports one of the own errors 0.01 s later.
    void reportOwnErrorLater(int code);
    static void showAlert(const std::string& message);
    // "InAppPurchaseCompleted" {"purchaseItem": the product id}.
    static void logCompletedPurchase(const std::string& productIdentifier);

private:
    bool isRestoring_ = false;
    int restoredTransactionsCount_ = 0;
    bool requestProductDataInProgress_ = false;
    std::optional<Products> availableProducts_;
    std::shared_ptr<platform::ProductsRequest> productsRequest_;
};
