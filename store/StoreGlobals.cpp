#include "store/StoreGlobals.h"

#include "store/PurchasePacks.h"
#include "store/QZAdRewardsController.h"
#include "store/QZPurchaseManager.h"
#include "store/QZPurchaseTransaction.h"
#include "store/RewardsBubbleManager.h"
#include "store/StoreHost.h"
#include "store/SubAnimationsStorage.h"

StoreGlobals::StoreGlobals() : host(std::make_shared<StoreHost>()) {}

StoreGlobals& StoreGlobals::shared() {
    static auto* globals = new StoreGlobals();
    return *globals;
}

void StoreGlobals::resetForTesting() {
    shared() = StoreGlobals();
}
