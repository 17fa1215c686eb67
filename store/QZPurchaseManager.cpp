/*
 * Creates the shared manager on demand; later calls return the object held in StoreGlobals.
 */
#include "store/QZPurchaseManager.h"

#include "store/StoreGlobals.h"

std::shared_ptr<QZPurchaseManager> QZPurchaseManager::sharedManager() {
    auto& shared = StoreGlobals::shared().purchaseManager;
    if (!shared)
        shared = std::make_shared<QZPurchaseManager>();
    return shared;
}
