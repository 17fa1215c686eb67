#include "store/StoreGlobals.h"

#include "store/AdRewardsNetworkState.h"
#include "store/PurchasePacks.h"
#include "store/QZAdRewardsController.h"
#include "store/QZPurchaseManager.h"
#include "store/QZPurchaseTransaction.h"
#include "store/RewardsBubbleManager.h"
#include "store/StoreHost.h"
#include "store/SubAnimationsStorage.h"

#include "platform/foundation/RunLoop.h"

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
