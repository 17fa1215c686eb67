/*
 * Drives the upgrade through the payment queue. A purchase goes from product request to payment to
 * the queue's transaction updates, where the upgrade is recorded, reported and finished. A restore
 * sends its transactions through the same updates but holds back the success report until the
 * queue says the restore is over. Two flags steer this: inRestoreProcess_ silences the report per
 * transaction, while isRestoring_ marks a restore the user asked for, whose outcome must be
 * reported.
 */
#include "store/purchase/Purchase.h"

#include "store/Settings.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"
#include "store/upgrade/UpgradePacket.h"
#include "shell/VessioAppDelegate.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/store/StoreErrors.h"
#include "platform/ui/views/AlertView.h"

using platform::PaymentTransaction;
using platform::PaymentTransactionState;

std::string Purchase::getUpgradeIdentifier() {
    return UpgradePacket::getUpgradeIdentifier();
}

std::string Purchase::getProductIdentifierFromTransaction(const PaymentTransaction& transaction) {
    // A restored transaction without an original falls back to its own payment's product.
    if (transaction.transactionState() == PaymentTransactionState::Restored && transaction.originalTransaction())
        return transaction.originalTransaction()->payment().productIdentifier;
    return transaction.payment().productIdentifier;
}

// The English text is also the key that failedTransaction looks up for the localized one, so
// rewording it here needs the same change in the string tables.
std::string Purchase::failureTextForCode(std::int64_t code) {
    using platform::StoreErrorCode;
    switch (static_cast<StoreErrorCode>(code)) {
    case StoreErrorCode::ClientInvalid:
        return "Client is not allowed to issue the request.";
    case StoreErrorCode::PaymentCancelled:
        return "Upgrade payment was canceled.";
    case StoreErrorCode::PaymentInvalid:
        return "Purchase identifier was invalid.";
    case StoreErrorCode::PaymentNotAllowed:
        return "This device is not allowed to make the payment.";
    default:
        return "Transaction cannot be completed.";
    }
}

bool Purchase::isUpgrade(const PaymentTransaction& transaction) const {
    // The fallback covers transactions the queue delivers before any purchase or restore has set
    // the identifier.
    return getProductIdentifierFromTransaction(transaction) == upgradeIdentifier_.value_or(getUpgradeIdentifier());
}

void Purchase::restorePurchsases() {
    // The state is set before the queue is asked, so the count covers this restore alone and its
    // transactions find the flags in place.
    restoredTransactionsCount_ = 0;
    isRestoring_ = true;
    inRestoreProcess_ = true;
    upgradeIdentifier_ = getUpgradeIdentifier();
    platform::PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void Purchase::requestProductData() {
    if (!upgradeIdentifier_)
        upgradeIdentifier_ = getUpgradeIdentifier();
    // An earlier restore may have left this flag set; with it, provideContent would not report the
    // coming payment.
    inRestoreProcess_ = false;
    // Held in request_ until the answer or the failure resets it.
    request_ = platform::ProductsRequest::create({*upgradeIdentifier_});
    request_->setDelegate(weakAs<Purchase>());
    request_->start();
}

void Purchase::productsRequestDidReceiveResponse(platform::ProductsRequest& request,
                                                 const platform::ProductsResponse& response) {
    (void)request;
    // The delegate may release the engine while it handles the message; this reference keeps it
    // alive until the method returns.
    const auto self = shared_from_this();
    request_.reset();
    // Null products are skipped, and an unset identifier equals no product, so the dereference
    // below is reached only with a value.
    for (const auto& product : response.products)
        if (product && product->productIdentifier() == upgradeIdentifier_) {
            platform::PaymentQueue::defaultQueue().addPayment({*upgradeIdentifier_});
            return;
        }
    upgradeDidFailedWithMsg(kNoUpgradeAvailable);
}

void Purchase::requestDidFailWithError(platform::ProductsRequest& request, const platform::Error& error) {
    (void)request;
    const auto self = shared_from_this();
    request_.reset();
    upgradeDidFailedWithMsg(error.localizedDescription());
}

void Purchase::upgradeDidFailedWithMsg(const std::string& message) {
    if (auto d = delegate())
        d->upgradeDidFailedWithMsg(message);
}

void Purchase::noTransactionsWereRestored() {
    upgradeDidFailedWithMsg(platform::Bundle::main().localizedString(kNothingToRestore));
}

void Purchase::stopRestoringTransactionsIfDone() {
    // A restore started by checkIfAnyTransactionCanBeRestored leaves isRestoring_ false and ends
    // here without a report.
    if (!isRestoring_)
        return;
    // Cleared before the delegate is told, so a repeated finish message returns above and reports
    // nothing twice.
    isRestoring_ = false;
    inRestoreProcess_ = false;
    if (restoredTransactionsCount_ == 0) {
        noTransactionsWereRestored();
        return;
    }
    // The count includes other products, so it does not prove the upgrade was restored; the
    // settings record decides. With two restored packs and no upgrade the count is 2, the packet
    // is inactive, and a purchase of the upgrade starts.
    const auto settings = VessioAppDelegate::getDelegate()->settings();
    if (settings && settings->isUpgradePacketActive(upgradeIdentifier_.value_or(getUpgradeIdentifier())))
        upgradeFinished();
    else
        requestProductData();
}

void Purchase::paymentQueueUpdatedTransactions(platform::PaymentQueue& queue,
                                               const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) {
    (void)queue;
    const auto self = shared_from_this();
    for (const auto& transaction : transactions) {
        switch (transaction->transactionState()) {
        case PaymentTransactionState::Purchased:
            if (isUpgrade(*transaction))
                completeTransaction(*transaction);
            break;
        case PaymentTransactionState::Restored:
            // Not filtered by product here, unlike the other cases, because restoreTransaction
            // must count other products too.
            restoreTransaction(*transaction);
            break;
        case PaymentTransactionState::Failed:
            if (isUpgrade(*transaction))
                failedTransaction(*transaction);
            break;
        case PaymentTransactionState::Purchasing:
            break;
        }
    }
}

void Purchase::completeTransaction(const PaymentTransaction& transaction) {
    // Recorded and saved before it is finished: the queue does not deliver a finished transaction
    // again, so the receipt has to be stored first.
    recordTransaction(transaction);
    provideContent(transaction.payment().productIdentifier);
    platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
}

void Purchase::restoreTransaction(const PaymentTransaction& transaction) {
    // Another product's restore is the pack managers'; it still counts as restored.
    if (isUpgrade(transaction)) {
        recordTransaction(transaction);
        provideContent(getProductIdentifierFromTransaction(transaction));
        platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
    }
    ++restoredTransactionsCount_;
}

void Purchase::failedTransaction(const PaymentTransaction& transaction) {
    // A transaction that carries no error is looked up as code 0.
    const std::int64_t code = transaction.error() ? transaction.error()->code : 0;
    upgradeDidFailedWithMsg(platform::Bundle::main().localizedString(failureTextForCode(code)));
    platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
}

void Purchase::recordTransaction(const PaymentTransaction& transaction) {
    const auto& host = StoreGlobals::shared().host;
    // For a restored transaction the packet pairs the original purchase's product id with the
    // receipt of the transaction passed in. stopRestoringTransactionsIfDone later asks the same
    // settings whether that packet is active.
    if (const auto settings = VessioAppDelegate::getDelegate()->settings())
        settings->addUpgradePacket(std::make_shared<UpgradePacket>(getProductIdentifierFromTransaction(transaction),
                                                                   transaction.transactionReceipt()));
    host->saveSettings();
}

void Purchase::provideContent(const std::string& productIdentifier) {
    (void)productIdentifier;
    // During a user restore, stopRestoringTransactionsIfDone reports success once at the end
    // instead.
    if (!inRestoreProcess_)
        upgradeFinished();
}

void Purchase::upgradeFinished() {
    if (auto d = delegate())
        d->upgradeDidFinished();
}

void Purchase::checkIfAnyTransactionCanBeRestored() {
    inRestoreProcess_ = true;
    platform::PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void Purchase::paymentQueueRestoreCompletedTransactionsFinished(platform::PaymentQueue& queue) {
    (void)queue;
    stopRestoringTransactionsIfDone();
}

void Purchase::displayErrorAlert(const platform::Error& error) {
    platform::AlertView::create("", error.localizedDescription(), {}, std::string("OK"))->show();
}

void Purchase::paymentQueueRestoreCompletedTransactionsFailedWithError(platform::PaymentQueue& queue,
                                                                      const platform::Error& error) {
    (void)queue;
    // A failed user restore reports the queue's own error text and does not go on to a purchase.
    if (isRestoring_) {
        isRestoring_ = false;
        upgradeDidFailedWithMsg(error.localizedDescription());
        return;
    }
    // A restore this engine did not start through restorePurchsases.
    if (error.code == static_cast<std::int64_t>(platform::StoreErrorCode::PaymentCancelled))
        upgradeDidFailedWithMsg(platform::Bundle::main().localizedString(kCannotConnect));
    else
        requestProductData();
}
