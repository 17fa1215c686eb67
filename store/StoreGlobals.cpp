#include "store/StoreGlobals.h"

#include "store/rewards/AdRewardsNetworkState.h"
#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZPurchaseManager.h"
#include "store/purchase/QZPurchaseTransaction.h"
#include "store/StoreHost.h"
#include "store/upgrade/SubAnimationsStorage.h"

#include "platform/foundation/threads/RunLoop.h"

StoreGlobals::StoreGlobals() : host(std::make_shared<StoreHost>()) {}

StoreGlobals& StoreGlobals::shared() {
    static auto* globals = new StoreGlobals();
    return *globals;
}

void StoreGlobals::resetForTesting() {
    // A pending waterfall or load timeout keeps its controller alive: it must not run into the next test.
    if (shared().adRewardsController)
        platform::RunLoop::main().cancelPreviousPerformRequests(shared().adRewardsController);
    shared() = StoreGlobals();
    AdRewardsNetworkState::resetForTesting();
}
