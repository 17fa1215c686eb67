#pragma once

// The store's process-wide state, in one place so that tests can put it back: the shared pack
// table, the host, the shared controllers, and what the stand-ins for server requests and
// analytics were asked (until those services are built).

#include <memory>
#include <string>
#include <vector>

class PurchasePacks;
class QZAdRewardsController;
class QZPurchaseManager;
class QZPurchaseTransaction;
class RewardsBubbleManager;
class StoreHost;

// One receipts-and-transactions report as it would be sent to the server.
struct QZReceiptsReport {
    std::vector<std::string> receipts;
    std::vector<std::shared_ptr<QZPurchaseTransaction>> transactions;
};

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
    std::shared_ptr<RewardsBubbleManager> rewardsBubbleManager;

    // Server requests asked for: get-reward requests, and receipt reports.
    int rewardRequestCount = 0;
    std::vector<QZReceiptsReport> receiptReports;
    // Checks for pending rewards after a rewarded video (CharacterStatus::checkForPendingAdRewards).
    int adRewardChecks = 0;
};
