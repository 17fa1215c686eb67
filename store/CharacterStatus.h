#pragma once

// CharacterStatus: the base of the persisted character status. It carries the reward bookkeeping
// the maker's apps share (app-install offers, the first-install reward flag, the invite state,
// the push-message reward) and the coalesced save, and declares the hooks a product status fills.
// QZCharacterStatusWithRewards derives from it; the product's TuftinCharacterStatus from that.
// Main thread only.
//
// The product status writes the whole archive; this class writes its first seven keys.

#include "platform/core/Object.h"
#include "platform/foundation/Coding.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class PurchasePack;

namespace platform {
class ViewController;
}

// A pending reward shown in the reward bubble: an item id and an amount.
struct AppCircleReward {
    std::string rewardType;
    int amount = 0;
};

class CharacterStatus : public platform::Object, public platform::Coding {
public:
    CharacterStatus() = default;

    std::string className() const override { return "CharacterStatus"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

    // Credits the shared table's pack with that id (nothing for an id the table lacks).
    void didPurchasePackWithId(const std::string& packId);
    // When the app was opened by a push message and the pack "push" holds a positive amount:
    // logs the reward "notification", credits the pack and records that it was given.
    void checkIfReceivedPushNotification();
    // The application delegate's push flag.
    bool didReceivePushNotification() const;
    // Credits the pack of every two-for-one offer whose app is now installed, takes the offer out
    // of the pending list and logs the reward "2for1".
    void processCompletedAppsGridOffers();
    // Credits "firstInstallPack" when the table has it.
    void awardFirstInstallPack();

    // Types 4, 5, 6, 7001, 7002, 7003, 7004, 9302, or the pack's free flag.
    bool isFreePack(const PurchasePack& pack) const;
    // Marks a paid pack among the pending rewards; an ad-reward pack (12000) also tells the shop.
    virtual void didPurchasePack(const std::shared_ptr<PurchasePack>& pack);
    virtual void didReturnPack(const std::shared_ptr<PurchasePack>& pack) { (void)pack; }
    virtual void clearPendingRewards() { pendingRewardsContainsPaidItem_ = false; }
    virtual std::optional<std::vector<AppCircleReward>> getPendingRewards() const { return std::nullopt; }
    // When the bubble may be shown (canShowRewardsBubble), the controller is a RewardsBubbleHost
    // answering isViewVisibleForRewards with true, its view is loaded and rewards are pending:
    // shows them in the reward bubble over the controller, clears them and saves at once.
    void
    checkForPendingRewardsToShowInViewController(const std::shared_ptr<platform::ViewController>& controller);
    // Shows the reward bubble over the controller; the product status draws it.
    virtual void showRewardsBubble(const std::vector<AppCircleReward>& rewards,
                                   const std::shared_ptr<platform::Object>& viewController) {
        (void)rewards;
        (void)viewController;
    }
    // The same over the application delegate's top controller.
    void checkForPendingRewardsToShowInTopViewController();

    virtual void awardDailyPack() {}
    virtual void awardReinstallPack() { awardDailyPack(); }
    virtual void markNewsletterSubscriptionCheckStart() {}
    virtual void checkRewardsStatus() {}
    virtual bool isNewsletterSubscriptionPackActive() const { return false; }
    virtual bool isPushRegistrationPackActive() const { return false; }
    virtual bool isFBLikeRewarded() const { return true; }
    // Called by the grid update after a fresh (not cached) grid.
    virtual void didLoadGridUpdateFromServer() {}

    // Cancels a pending delayed save of this status and performs saveNewStatusNow 1.0 s later on
    // the main run loop, so several calls within a second give one save.
    void saveNewStatusWithDelay();
    // Raises NSInternalInconsistencyException "Not implemented": the product status saves.
    virtual void saveNewStatusNow();

    bool pendingRewardsContainsPaidItem() const { return pendingRewardsContainsPaidItem_; }
    bool canShowRewardsBubble() const { return canShowRewardsBubble_; }
    void setCanShowRewardsBubble(bool can) { canShowRewardsBubble_ = can; }
    bool didGiveInitialReward() const { return didGiveInitialReward_; }
    void setDidGiveInitialReward(bool given) { didGiveInitialReward_ = given; }
    bool didGivePushReward() const { return didGivePushReward_; }
    bool returnToFacebookInvite() const { return returnToFacebookInvite_; }
    void setReturnToFacebookInvite(bool value) { returnToFacebookInvite_ = value; }
    const std::optional<std::vector<std::string>>& facebookInviteExcludeIds() const {
        return facebookInviteExcludeIds_;
    }
    void setFacebookInviteExcludeIds(std::optional<std::vector<std::string>> ids) {
        facebookInviteExcludeIds_ = std::move(ids);
    }
    // Seconds since 1970.
    const std::optional<std::vector<double>>& facebookInviteLastFewTimes() const {
        return facebookInviteLastFewTimes_;
    }
    void setFacebookInviteLastFewTimes(std::optional<std::vector<double>> times) {
        facebookInviteLastFewTimes_ = std::move(times);
    }
    double facebookInviteShowAfterTime() const { return facebookInviteShowAfterTime_; }
    void setFacebookInviteShowAfterTime(double unixSeconds) { facebookInviteShowAfterTime_ = unixSeconds; }
    // App-install offers waiting for confirmation (install times, seconds since 2001).
    const std::optional<std::vector<double>>& appCircleInstalls() const { return appCircleInstalls_; }
    void setAppCircleInstalls(std::optional<std::vector<double>> installs) {
        appCircleInstalls_ = std::move(installs);
    }
    // The pack id of a pending offer-wall reward.
    const std::optional<std::string>& tapJoyPendingReward() const { return tapJoyPendingReward_; }
    void setTapJoyPendingReward(std::optional<std::string> packId) {
        tapJoyPendingReward_ = std::move(packId);
    }

protected:
    // Drops a pending delayed save of this status.
    void cancelDelayedSave();

private:
    std::optional<std::vector<double>> appCircleInstalls_;
    std::optional<std::string> tapJoyPendingReward_;
    bool pendingRewardsContainsPaidItem_ = false;
    bool canShowRewardsBubble_ = false;
    bool didGiveInitialReward_ = false;
    bool didGivePushReward_ = false;
    std::optional<std::vector<std::string>> facebookInviteExcludeIds_;
    std::optional<std::vector<double>> facebookInviteLastFewTimes_;
    double facebookInviteShowAfterTime_ = 0;
    bool returnToFacebookInvite_ = false;
};
