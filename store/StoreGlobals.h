#pragma once

// The store's process-wide state, in one place so that tests can put it back: the shared pack
// table, the host, the shared controllers, and the count of checks for rewards after a video.

#include <memory>
#include <string>
#include <vector>

class PurchasePacks;
class QZAdRewardsController;
class QZPurchaseManager;
class StoreHost;
class SubAnimationsStorage;

class StoreGlobals {
public:
    static StoreGlobals& shared();
    // Test-only: everything back to its start (a default host, no table, no controllers, no records).
    static void resetForTesting();

    StoreGlobals();

    std::shared_ptr<StoreHost> host;
    std::shared_ptr<PurchasePacks> sharedPacks;
    std::shared_ptr<QZAdRewardsController> adRewardsController;
    std::shared_ptr<QZPurchaseManager> purchaseManager;
    std::shared_ptr<SubAnimationsStorage> subAnimationsStorage;

    // Checks for pending rewards after a rewarded video (CharacterStatus::checkForPendingAdRewards).
    int adRewardChecks = 0;
};
