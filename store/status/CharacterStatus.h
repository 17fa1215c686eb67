#pragma once

// CharacterStatus: the base of the persisted character status. It carries the reward bookkeeping
// the maker's apps share (app-install offers, the first-install reward flag, the invite state,
// the push-message reward) and the coalesced save, and declares the hooks a product status fills.
// QZCharacterStatusWithRewards derives from it; the product's TuftinCharacterStatus from that.
// Main thread only.
//
// The product status writes the whole archive; this class writes its first seven keys. The
// offer objects exist only in a decoded status. It is the offer wall's delegate and the
// rewarded-video controller's.

#include "store/rewards/AdRewardsControllerDelegate.h"
#include "store/offers/TapJoyOffersDelegate.h"

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class AppCircleOffers;
class PurchasePack;
class TapJoyOffers;

namespace platform {
class ViewController;
}

// A pending reward shown in the reward bubble: an item id and an amount.
struct AppCircleReward {
    std::string rewardType;
    int amount = 0;
};

class CharacterStatus : public platform::Object,
                        public platform::Coding,
                        public TapJoyOffersDelegate,
                        public AdRewardsControllerDelegate {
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
    // The application delegate's push flag, and clearing it.
    bool didReceivePushNotification() const;
    void clearDidReceivePushNotification();
    // Credits the pack of every two-for-one offer whose app is now installed, takes the offer out
    // of the pending list and logs the reward "2for1".
    void processCompletedAppsGridOffers();
    // Credits "firstInstallPack" when the table has it.
    void awardFirstInstallPack();
    // Credits a copy of the table's "fbInvite" pack with every amount times the invited friends
    // (the table's pack stays as it is); nothing without that pack.
    void awardFacebookInvite(int friends);

    // Clear the offer object's delegate and ask it for a new offer (nothing without the object).
    void updateAppCircleOffers();
    void updateTapJoyOffers();
    // The offer wall when the grid enables it, else the app-install offers when enabled.
    void updateAppProviderOffers();
    // The enabled offers object has an offer; false when neither is enabled.
    bool areAppCircleOffersAvailable() const;

    // The offer wall: credits the pack with that id, then shows pending rewards on top.
    bool gotTapJoyPoints(const std::string& packId) override;
    // The offer wall: saves at once, before the user leaves.
    bool tapJoyWillOpenUrl() override;

    // A rewarded video paid: credits a free pack of type 12000 named by the provider's id (or
    // "gcAdRewards") holding the amount of the table's reward item; for "SponsorPay" pending
    // rewards are shown 2.0 s later (the other networks' screens ask once the video closes).
    bool adRewardsAdRewardComplete(int amount, const QZAdRewardsProviderBase& provider) override;
    bool adRewardsAdDissmised(bool dismissed) override;
    bool adRewardsStateChanged() override;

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
    // The same after a rewarded video closed: the video's reward may be waiting (counted in
    // StoreGlobals::adRewardChecks).
    void checkForPendingAdRewards();

    virtual void awardDailyPack() {}
    virtual void awardReinstallPack() { awardDailyPack(); }
    virtual void markNewsletterSubscriptionCheckStart() {}
    virtual void checkRewardsStatus() {}
    virtual bool isNewsletterSubscriptionPackActive() const { return false; }
    virtual bool isPushRegistrationPackActive() const { return false; }
    virtual bool isFBLikeRewarded() const { return true; }
    // The shop's product panel asks these of the product status.
    virtual bool isDailyReminderEnabled() const { return false; }
    virtual bool hasUnlockAllPuzzles() const { return false; }
    virtual bool newsletterDidReceiveReward() const { return false; }
    // Called by the grid update after a fresh (not cached) grid.
    virtual void didLoadGridUpdateFromServer() {}

    // Cancels a pending delayed save of this status and performs saveNewStatusNow 1.0 s later on
    // the main run loop, so several calls within a second give one save.
    void saveNewStatusWithDelay();
    // Raises NSInternalInconsistencyException "Not implemented": the product status saves.
    virtual void saveNewStatusNow();

    // Store transactions whose content was credited, oldest first. The purchase manager adds one
    // before the credit, so the credit's own save carries it; a transaction the store delivers
    // again (the run was killed before it was finished) is then finished without a second
    // credit. The store redelivers only unfinished transactions, a handful at most: the last
    // kMaximumCreditedTransactions are kept.
    static constexpr std::size_t kMaximumCreditedTransactions = 64;
    bool hasCreditedTransaction(const std::string& transactionIdentifier) const;
    void addCreditedTransaction(const std::string& transactionIdentifier);
    void removeCreditedTransaction(const std::string& transactionIdentifier);
    const std::vector<std::string>& creditedTransactions() const { return creditedTransactions_; }

    // Purchases whose completion event is still owed, by product id, oldest first. The purchase
    // manager adds one before the credit, so the credit's own save carries it, and takes it out
    // once the event is logged; a run killed in between logs it at the next start.
    void addOwedPurchaseEvent(const std::string& productIdentifier);
    // Takes out one entry of the product.
    void removeOwedPurchaseEvent(const std::string& productIdentifier);
    const std::vector<std::string>& owedPurchaseEvents() const { return owedPurchaseEvents_; }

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
    const std::shared_ptr<AppCircleOffers>& appCircleOffers() const { return appCircleOffers_; }
    const std::shared_ptr<TapJoyOffers>& tapJoyOffers() const { return tapJoyOffers_; }
    // The app-install openings waiting for confirmation (install times, seconds since 2001), as
    // the offers object holds them; nothing without it. Setting them makes the object when missing.
    std::optional<std::vector<double>> appCircleInstalls() const;
    void setAppCircleInstalls(const std::optional<std::vector<double>>& installs);
    // The pack id of the offer wall's pending reward; nothing without the offer wall. Setting it
    // makes the object when missing.
    std::optional<std::string> tapJoyPendingReward() const;
    void setTapJoyPendingReward(std::optional<std::string> packId);

protected:
    // Drops a pending delayed save of this status.
    void cancelDelayedSave();
    // The product status writes the credited transactions as the last key of its archive and
    // reads them back; false when the key holds anything but a list of texts (a damaged file:
    // credits could be repeated).
    void encodeCreditedTransactions(platform::KeyedArchiver& coder) const;
    bool decodeCreditedTransactions(platform::KeyedUnarchiver& coder);
    // The owed purchase events, written after the credited transactions. A damaged list costs
    // only events: it reads as none.
    void encodeOwedPurchaseEvents(platform::KeyedArchiver& coder) const;
    void decodeOwedPurchaseEvents(platform::KeyedUnarchiver& coder);

private:
    // Reads the archived install set: numbers, or texts holding numbers; nothing otherwise.
    static std::optional<std::set<std::string>> decodeInstallSet(platform::KeyedUnarchiver& coder);
    std::shared_ptr<AppCircleOffers> appCircleOffers_;
    std::shared_ptr<TapJoyOffers> tapJoyOffers_;
    bool pendingRewardsContainsPaidItem_ = false;
    bool canShowRewardsBubble_ = false;
    bool didGiveInitialReward_ = false;
    bool didGivePushReward_ = false;
    std::optional<std::vector<std::string>> facebookInviteExcludeIds_;
    std::optional<std::vector<double>> facebookInviteLastFewTimes_;
    double facebookInviteShowAfterTime_ = 0;
    bool returnToFacebookInvite_ = false;
    std::vector<std::string> creditedTransactions_;
    std::vector<std::string> owedPurchaseEvents_;
};
