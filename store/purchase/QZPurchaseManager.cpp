/*
 * Drives purchases from the products request to the credited and finished transaction. Requests
 * fill the list of available products, payments go to the payment queue, and the queue's answers
 * are sorted by transaction state into completing, restoring or failing. Purchases and restores
 * meet in provideContentForTransaction, which surrounds the subclass's credit with marks in the
 * character status and in the store, so that a run cut short at some step neither repeats the
 * credit nor loses the purchase. The order of those steps matters more than the steps themselves.
 * The restoring flag is shared by the whole flow: while it is set, single transactions stay silent
 * and one notification closes the restore.
 */
#include "store/purchase/QZPurchaseManager.h"

#include "marketing/analytics/QZAnalitics.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/VessioAppDelegate.h"

#include "store/status/CharacterStatus.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/QZRewardsPurchaseManager.h"
#include "store/Settings.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"

#include "platform/core/ErrorObject.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/ValueObject.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/time/NumberFormatter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/store/StoreErrors.h"
#include "platform/store/StoreProductDictionary.h"
#include "platform/ui/views/AlertView.h"

using platform::PaymentTransaction;
using platform::PaymentTransactionState;

std::shared_ptr<QZPurchaseManager> QZPurchaseManager::sharedManager() {
    auto& shared = StoreGlobals::shared().purchaseManager;
    if (!shared) {
        // Stored before the two calls below, so code they reach that asks for the shared manager
        // gets this one instead of making a second.
        shared = QZRewardsPurchaseManager::create();
        // Debts of the earlier run are settled before the queue can deliver transactions that add
        // debts of their own.
        shared->logOwedPurchaseEvents();
        shared->addTransactionObserver();
    }
    return shared;
}

std::string QZPurchaseManager::getProductIdentifierFromTransaction(const PaymentTransaction& transaction) {
    return transaction.payment().productIdentifier;
}

void QZPurchaseManager::addTransactionObserver() {
    // The queue gets a weak reference, so the pointer kept in StoreGlobals is what keeps the
    // manager alive.
    platform::PaymentQueue::defaultQueue().addTransactionObserver(weakAs<QZPurchaseManager>());
}

// ---- notifications

void QZPurchaseManager::notifiyProductDataRequestSuccess(const Products& products) {
    // The products travel as the notification's object, which is why the map is wrapped in an
    // object type.
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseProductDataDoneNotification,
                                                       std::make_shared<platform::StoreProductDictionary>(products));
}

void QZPurchaseManager::notifiyProductDataRequestFail(const platform::Error& error) {
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseProductDataFailedNotification,
                                                       platform::ErrorObject::make(error));
}

void QZPurchaseManager::notifyIAPSuccess() {
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseIAPSuccessNotification);
}

void QZPurchaseManager::notifyIAPFail() {
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseIAPFailNotification);
}

void QZPurchaseManager::notifyFinishedRestoring(int count) {
    platform::Dictionary info;
    // The count travels in the info dictionary under "count"; the notification's object is null.
    info.set("count", count);
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseRestoreDoneNotification, nullptr, info);
}

void QZPurchaseManager::notifyFailedRestoring() {
    platform::NotificationCenter::defaultCenter().post(kQZPurchaseRestoreFailedNotification);
}

// ---- products

std::optional<std::string>
QZPurchaseManager::getPriceStringForProduct(const std::shared_ptr<platform::StoreProduct>& product) const {
    if (!product)
        return std::nullopt;
    // The locale comes from the product, not the device, so the currency matches what the store
    // charges.
    platform::NumberFormatter formatter(platform::NumberFormatter::Style::Currency, product->priceLocale());
    return formatter.stringFromNumber(product->price());
}

void QZPurchaseManager::reportOwnErrorLater(int code) {
    auto self = sharedAs<QZPurchaseManager>();
    // The perform keeps the manager alive until it has reported.
    platform::RunLoop::main().performAfterDelay(self, kOwnErrorDelay, [self, code] {
        // Own errors take the same notification as store errors, so listeners need one failure
        // path and can tell them apart by domain and code.
        self->notifiyProductDataRequestFail(platform::Error{kErrorDomain, code, {}});
    });
}

void QZPurchaseManager::requestProductData() {
    const auto packs = PurchasePacks::sharedPacks();
    // A missing catalogue is treated like an empty one, and both end in the same error.
    const std::set<std::string> ids = packs ? packs->getProductIdentifiers(0) : std::set<std::string>{};
    if (ids.empty()) {
        reportOwnErrorLater(kErrorNoProductIdentifiers);
        return;
    }
    requestProductDataForIdentifiers(ids);
}

void QZPurchaseManager::requestProductDataForIdentifiers(const std::set<std::string>& productIdentifiers) {
    // A call during a running request starts nothing and posts nothing itself. Own errors never
    // set the flag, so two calls made offline schedule two reports.
    if (requestProductDataInProgress_)
        return;
    if (!QZReachabilityObserver::sharedObserver()->hasInternetReachability()) {
        reportOwnErrorLater(kErrorNoInternet);
        return;
    }
    // Held in a member until the answer, because the request knows its delegate only weakly and
    // the local scope ends here.
    productsRequest_ = platform::ProductsRequest::create(productIdentifiers);
    productsRequest_->setDelegate(weakAs<QZPurchaseManager>());
    // Set before the start, so an answer that came during the start would clear the flag and not
    // be overwritten by it.
    requestProductDataInProgress_ = true;
    productsRequest_->start();
}

void QZPurchaseManager::requestDidFailWithError(platform::ProductsRequest& request, const platform::Error& error) {
    (void)request;
    // The request state is cleared before the notification, so a listener may ask again from its
    // handler. Products of an earlier success stay available.
    requestProductDataInProgress_ = false;
    productsRequest_.reset();
    notifiyProductDataRequestFail(error);
}

void QZPurchaseManager::productsRequestDidReceiveResponse(platform::ProductsRequest& request,
                                                          const platform::ProductsResponse& response) {
    (void)request;
    // A product also listed as invalid is left out: of 3 products with 1 marked invalid, 2 are
    // kept. If an id appears twice, the later product wins.
    Products products;
    const auto& invalid = response.invalidProductIdentifiers;
    for (const auto& product : response.products)
        if (product && std::find(invalid.begin(), invalid.end(), product->productIdentifier()) == invalid.end())
            products[product->productIdentifier()] = product;
    // Replaces the earlier list whole, and does so before the notification, so listeners that read
    // availableProducts see the new one.
    availableProducts_ = products;
    requestProductDataInProgress_ = false;
    productsRequest_.reset();
    notifiyProductDataRequestSuccess(products);
}

// ---- payments

void QZPurchaseManager::purchaseProduct(const std::shared_ptr<platform::StoreProduct>& product) {
    // The payment carries only the product id, so anything else about the purchase has to be kept
    // elsewhere. A null product queues nothing and posts nothing.
    if (product)
        platform::PaymentQueue::defaultQueue().addPayment({product->productIdentifier()});
}

// The message is shown as given, so callers localize it first; only the button text is looked up
// here.
void QZPurchaseManager::showAlert(const std::string& message) {
    platform::AlertView::create("", message, {}, platform::Bundle::main().localizedString("OK"))->show();
}

void QZPurchaseManager::upgradeDidFailedWithMsg(const std::string& message) {
    showAlert(message);
    notifyIAPFail();
}

std::optional<std::string> QZPurchaseManager::failureMessageForCode(std::int64_t code) {
    using platform::StoreErrorCode;
    // The texts double as lookup keys, since failedTransaction passes them to localizedString;
    // rewording one here also changes the key its translation is found by. Codes without a case of
    // their own get the general text.
    switch (static_cast<StoreErrorCode>(code)) {
    case StoreErrorCode::ClientInvalid:
        return "Client is not allowed to issue the request.";
    case StoreErrorCode::PaymentCancelled:
        return std::nullopt;
    case StoreErrorCode::PaymentInvalid:
        return "Purchase identifier was invalid.";
    case StoreErrorCode::PaymentNotAllowed:
        return "This device is not allowed to make the payment.";
    default:
        return "Transaction cannot be completed.";
    }
}

void QZPurchaseManager::paymentQueueUpdatedTransactions(
    platform::PaymentQueue& queue, const std::vector<std::shared_ptr<PaymentTransaction>>& transactions) {
    (void)queue;
    // Keeps the manager alive for the whole batch: the handlers post notifications, and a listener
    // might release the last other reference while the loop still runs.
    const auto self = shared_from_this();
    for (const auto& transaction : transactions) {
        switch (transaction->transactionState()) {
        case PaymentTransactionState::Purchased:
            completeTransaction(*transaction);
            break;
        case PaymentTransactionState::Restored:
            restoreTransaction(*transaction);
            break;
        case PaymentTransactionState::Failed:
            failedTransaction(*transaction);
            break;
        // Still in progress, so it is neither credited nor finished; the queue reports it again
        // when its state changes.
        case PaymentTransactionState::Purchasing:
            break;
        }
    }
}

std::shared_ptr<CharacterStatus> QZPurchaseManager::creditedStatus() {
    // The status the packs are credited to (QZRewardsPurchaseManager's).
    const auto delegate = VessioAppDelegate::getDelegate();
    // Null without an application delegate; callers then go on without the marks kept in the
    // status.
    return delegate ? delegate->characterStatus() : nullptr;
}

void QZPurchaseManager::completeTransaction(const PaymentTransaction& transaction) {
    const auto status = creditedStatus();
    // An empty id is not looked up, since transactions without an id could not be told apart by
    // it.
    const bool creditedHere = status && !transaction.transactionIdentifier().empty() &&
                              status->hasCreditedTransaction(transaction.transactionIdentifier());
    if (creditedHere || transaction.isCredited()) {
        // Credited and saved in an earlier run that ended before the store heard of it (the
        // store's mark also covers a start whose status does not know it): only the finish is owed.
        platform::Log::info("transaction " + transaction.transactionIdentifier() +
                            " was credited before; finishing it without a second credit");
        // Reached when the status knew of the credit but the store did not. The missing mark is
        // added before the finish, so both records agree even if the run ends in between.
        if (!transaction.isCredited())
            platform::PaymentQueue::defaultQueue().markTransactionCredited(transaction);
        platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
        // Lets the subclass drop what it kept for this credit, which the normal path did not get
        // to do.
        didFinishCreditedTransaction(getProductIdentifierFromTransaction(transaction));
        return;
    }
    recordTransaction(transaction);
    provideContentForTransaction(transaction, getProductIdentifierFromTransaction(transaction), true);
}

void QZPurchaseManager::failedTransaction(const PaymentTransaction& transaction) {
    platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
    // A failed transaction without an error counts as code 0 and is judged by the same table.
    const std::int64_t code = transaction.error() ? transaction.error()->code : 0;
    const auto message = failureMessageForCode(code);
    // No message means the user cancelled: screens still need the notification to leave their
    // waiting state, but an alert would tell the user nothing new.
    if (!message) {
        notifyIAPFail();
        return;
    }
    upgradeDidFailedWithMsg(platform::Bundle::main().localizedString(*message));
}

// For a purchase the steps are: mark the id and owe the event in the status, credit, mark in the
// store, take the debt off and save, log the event, finish, post success. A restore passes
// logCompleted as false and so skips the event and its debt. A transaction with an empty id gets
// neither credit mark but is otherwise handled alike.
void QZPurchaseManager::provideContentForTransaction(const PaymentTransaction& transaction,
                                                     const std::string& productIdentifier, bool logCompleted) {
    // Marked before the credit, so that the credit's save carries the mark: a run killed before
    // the finish below cannot credit the transaction again when the store redelivers it. The
    // completion event is owed the same way: a run killed before it is logged logs it at the next
    // start.
    const auto status = creditedStatus();
    const std::string& transactionId = transaction.transactionIdentifier();
    if (status && !transactionId.empty())
        status->addCreditedTransaction(transactionId);
    if (status && logCompleted)
        status->addOwedPurchaseEvent(productIdentifier);
    const bool provided = provideContentForProduct(productIdentifier);
    // Takes the mark back after a refused credit; otherwise the redelivered transaction would look
    // credited and be finished without content.
    if (!provided && status && !transactionId.empty())
        status->removeCreditedTransaction(transactionId);
    // The credit is saved now: the store notes it before the finish, so that a start whose status
    // does not know the credit (a copy of this home, or one set back) finishes it without another.
    if (provided && !transactionId.empty())
        platform::PaymentQueue::defaultQueue().markTransactionCredited(transaction);
    // Logged once the credit is saved, and only for a credit: a run killed before that save logs
    // it at the next start instead. The debt is taken off and saved before the event, as the
    // credit is marked before it is made: a run killed right after the event must not find it
    // still owed and log it a second time. Nothing credited saved nothing, so nothing owed is on
    // disk.
    if (logCompleted && status)
        status->removeOwedPurchaseEvent(productIdentifier);
    if (logCompleted && provided) {
        if (status)
            status->saveNewStatusNow();
        logCompletedPurchase(productIdentifier);
    }
    if (provided) {
        platform::PaymentQueue::defaultQueue().finishTransaction(transaction);
        Settings::logAdsRemovedWith(platform::format("inAppPurchase-%@", productIdentifier));
        // During a restore each transaction stays silent, since the end of the restore is
        // announced once with the count.
        if (!isRestoring_)
            notifyIAPSuccess();
        return;
    }
    // Left unfinished: the store delivers it again when the observer is next added.
    if (!isRestoring_)
        notifyIAPFail();
}

void QZPurchaseManager::logCompletedPurchase(const std::string& productIdentifier) {
    platform::Dictionary args;
    args.set("purchaseItem", productIdentifier);
    QZAnalitics::event("InAppPurchaseCompleted", args);
}

void QZPurchaseManager::logOwedPurchaseEvents() {
    const auto status = creditedStatus();
    if (!status)
        return;
    // A copy, so removing entries from the status inside the loop does not disturb the iteration.
    const auto owed = status->owedPurchaseEvents();
    for (const auto& productIdentifier : owed) {
        platform::Log::info("logging the completed purchase of " + productIdentifier +
                            ", credited before the last run ended");
        // Saved first, for the same reason as at the purchase.
        status->removeOwedPurchaseEvent(productIdentifier);
        status->saveNewStatusNow();
        logCompletedPurchase(productIdentifier);
    }
}

void QZPurchaseManager::restoreTransaction(const PaymentTransaction& transaction) {
    recordTransaction(transaction);
    // The product id is taken from the original purchase when there is one, while the credit marks
    // use the id of the restored transaction itself.
    const auto& original = transaction.originalTransaction();
    provideContentForTransaction(transaction, getProductIdentifierFromTransaction(original ? *original : transaction));
    // Counts deliveries, not credits: 3 restored transactions with 1 refused give 3. Startup
    // deliveries raise it too, which is why a new restore begins by setting it to 0.
    ++restoredTransactionsCount_;
}

// ---- restore

void QZPurchaseManager::stopRestoringTransactionsIfDone() {
    // The queue also reports restores that this manager did not start; those must not post a
    // finished notification here.
    if (!isRestoring_)
        return;
    // Cleared before posting, so a listener may start another restore from its handler.
    isRestoring_ = false;
    notifyFinishedRestoring(restoredTransactionsCount_);
}

void QZPurchaseManager::startRestoringTransactions() {
    if (isRestoring_)
        return;
    // Count and flag are set before the queue is asked, because provideContentForTransaction reads
    // the flag for each transaction that arrives.
    restoredTransactionsCount_ = 0;
    isRestoring_ = true;
    platform::PaymentQueue::defaultQueue().restoreCompletedTransactions();
}

void QZPurchaseManager::paymentQueueRestoreCompletedTransactionsFinished(platform::PaymentQueue& queue) {
    (void)queue;
    stopRestoringTransactionsIfDone();
}

void QZPurchaseManager::displayErrorAlert(const platform::Error& error) {
    showAlert(error.localizedDescription());
}

void QZPurchaseManager::paymentQueueRestoreCompletedTransactionsFailedWithError(platform::PaymentQueue& queue,
                                                                               const platform::Error& error) {
    (void)queue;
    if (isRestoring_) {
        // Cleared before the alert and the notification, so listeners already see the restore as
        // ended. Transactions delivered from now on post their own results again.
        isRestoring_ = false;
        displayErrorAlert(error);
        notifyFailedRestoring();
        return;
    }
    // A restore the upgrade screen started on the same queue.
    if (error.code == static_cast<std::int64_t>(platform::StoreErrorCode::PaymentCancelled))
        upgradeDidFailedWithMsg(platform::Bundle::main().localizedString(kCannotConnectMessage));
    else
        displayErrorAlert(error);
}

bool QZPurchaseManager::provideContentForProduct(const std::string& productIdentifier) {
    (void)productIdentifier;
    // A subclass must return true only once the credit is saved: the caller then marks the
    // transaction in the store and finishes it, after which it is not delivered again. False
    // leaves it in the queue for another try.
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}
