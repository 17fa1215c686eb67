/*
 * Keeps the reward state saved with a character status and takes packs from credit to bubble.
 * Credits by id, for a push message and for a first install all end in the virtual
 * didPurchasePack, which here only marks paid packs and reports ad rewards; it changes no item
 * balance. Showing runs through the virtual getPendingRewards, showRewardsBubble and
 * clearPendingRewards, then saves. The host in StoreGlobals must be set before the push check or
 * the top-controller check is called.
 */
#include "store/CharacterStatus.h"

#include "store/PurchasePack.h"
#include "store/PurchasePacks.h"
#include "store/PurchaseWithOffers.h"
#include "store/RewardsBubbleHost.h"
#include "store/StatusCoding.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/StoreHost.h"

#include "platform/core/Error.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ViewController.h"

#include <algorithm>

namespace {

// These strings are the archive format: renaming one makes the value under the old name unreadable
// in archives already written.
constexpr char kAppCircleInstallsKey[] = "appCircleInstalls";
constexpr char kTapJoyRewardKey[] = "tjrwrd";
constexpr char kInitialRewardKey[] = "rInit";
constexpr char kReturnToFacebookInviteKey[] = "kReturnToFacebookInvite";
constexpr char kFacebookInviteExcludeIdsKey[] = "kFacebookInviteExcludeIds";
constexpr char kFacebookInviteShowAfterTimeKey[] = "kFacebookInviteShowAfterTime";
constexpr char kFacebookInviteLastFewTimesKey[] = "kFacebookInviteLastFewTimes";

// Names the delayed save, so it can be cancelled alone.
constexpr char kDelayedSaveKey[] = "saveNewStatusNow";
// An app-install offer is confirmed within a day, or forgotten.
constexpr double kInstallOfferLifetime = 86400;

} // namespace

void CharacterStatus::encodeWithCoder(platform::KeyedArchiver& coder) {
    // An absent list is written as an explicit null and an empty one as an empty set, so the two
    // stay distinct in the archive.
    if (appCircleInstalls_)
        coder.encodeSet(kAppCircleInstallsKey,
                        platform::Array(appCircleInstalls_->begin(), appCircleInstalls_->end()));
    else
        coder.encodeValue(kAppCircleInstallsKey, platform::Value());
    StatusCoding::encodeString(coder, kTapJoyRewardKey, tapJoyPendingReward_);
    coder.encodeBool(kInitialRewardKey, didGiveInitialReward_);
    coder.encodeBool(kReturnToFacebookInviteKey, returnToFacebookInvite_);
    StatusCoding::encodeStrings(coder, kFacebookInviteExcludeIdsKey, facebookInviteExcludeIds_);
    coder.encodeDouble(kFacebookInviteShowAfterTimeKey, facebookInviteShowAfterTime_);
    StatusCoding::encodeNumbers(coder, kFacebookInviteLastFewTimesKey, facebookInviteLastFewTimes_);
}

// The paid mark, the bubble permission and the push-reward flag are not among these keys, so
// decoding leaves them as they were, false in a new object.
bool CharacterStatus::initWithCoder(platform::KeyedUnarchiver& coder) {
    appCircleInstalls_ = StatusCoding::decodeNumbers(coder, kAppCircleInstallsKey);
    if (appCircleInstalls_) {
        const double now = platform::Clock::shared().now();
        // Stale offers are dropped while loading: one opened 86401 seconds ago goes, one opened
        // 86400 seconds ago stays.
        std::erase_if(*appCircleInstalls_,
                      [now](double installed) { return now - installed > kInstallOfferLifetime; });
    }
    tapJoyPendingReward_ = coder.decodeStringForKey(kTapJoyRewardKey);
    didGiveInitialReward_ = coder.decodeBoolForKey(kInitialRewardKey);
    returnToFacebookInvite_ = coder.decodeBoolForKey(kReturnToFacebookInviteKey);
    facebookInviteExcludeIds_ = StatusCoding::decodeStrings(coder, kFacebookInviteExcludeIdsKey);
    facebookInviteShowAfterTime_ = coder.decodeDoubleForKey(kFacebookInviteShowAfterTimeKey);
    facebookInviteLastFewTimes_ = StatusCoding::decodeNumbers(coder, kFacebookInviteLastFewTimesKey);
    return true;
}

void CharacterStatus::didPurchasePackWithId(const std::string& packId) {
    const auto packs = PurchasePacks::sharedPacks();
    // A missing table and an unknown id both arrive as null, so an override of didPurchasePack has
    // to accept null too.
    didPurchasePack(packs ? packs->getPackWithId(packId) : nullptr);
}

bool CharacterStatus::didReceivePushNotification() const {
    return StoreGlobals::shared().host->didReceivePushNotification();
}

void CharacterStatus::checkIfReceivedPushNotification() {
    if (!didReceivePushNotification())
        return;
    const auto packs = PurchasePacks::sharedPacks();
    // The pack is checked before anything is recorded, so a missing pack, or one with only zero
    // amounts, leaves no log entry, no credit and no given flag.
    const auto pack = packs ? packs->getPackWithId(kPackPush) : nullptr;
    if (!pack || !pack->hasItemWithPositiveAmount())
        return;
    StoreGlobals::shared().loggedRewards.push_back(kRewardNotification);
    didPurchasePack(pack);
    didGivePushReward_ = true;
}

void CharacterStatus::awardFirstInstallPack() {
    const auto packs = PurchasePacks::sharedPacks();
    if (auto pack = packs ? packs->getPackWithId(kPackFirstInstall) : nullptr)
        didPurchasePack(pack);
}

bool CharacterStatus::isFreePack(const PurchasePack& pack) const {
    switch (pack.packType()) {
    case PurchasePackTypeFirstInstall:
    case PurchasePackTypeDaily:
    case PurchasePackTypeNewsletter:
    case PurchasePackTypePushRegister:
    case PurchasePackTypePush:
    case PurchasePackTypeDailyReminder:
    case PurchasePackTypeFBLike:
    case PurchasePackTypeFBInvite:
        return true;
    default:
        // Other types go by their own flag, which starts false: a small pack (9) counts as paid
        // until setFreeFlag(true), while a daily pack (5) is free whatever its flag says.
        return pack.freeFlag();
    }
}

void CharacterStatus::didPurchasePack(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    // The mark is only raised here. A free pack credited after a paid one leaves it set until
    // clearPendingRewards.
    if (!isFreePack(*pack))
        pendingRewardsContainsPaidItem_ = true;
    if (pack->packType() == PurchasePackTypeAdReward)
        PurchaseWithOffers::userDidReceivedGoodsViaAdOffer();
}

void CharacterStatus::checkForPendingRewardsToShowInViewController(
    const std::shared_ptr<platform::ViewController>& controller) {
    if (!canShowRewardsBubble_ || !controller)
        return;
    auto* host = dynamic_cast<RewardsBubbleHost*>(controller.get());
    if (!host || host->isViewVisibleForRewards() != true || !controller->isViewLoaded())
        return;
    const auto rewards = getPendingRewards();
    // Only an absent list stops here; an empty list still counts as pending and goes on to the
    // bubble.
    if (!rewards)
        return;
    // Holds this status until the end, even if showing the bubble releases its last other owner.
    // The status must already be owned by a shared_ptr, or this throws.
    const auto self = shared_from_this();
    showRewardsBubble(*rewards, controller);
    // Clearing comes before saving so that the saved state no longer holds rewards already shown.
    // The list passed to the bubble is a separate copy.
    clearPendingRewards();
    saveNewStatusNow();
}

void CharacterStatus::checkForPendingRewardsToShowInTopViewController() {
    // With no top controller the call simply does nothing, as null is rejected there.
    checkForPendingRewardsToShowInViewController(StoreGlobals::shared().host->topViewController());
}

void CharacterStatus::checkForPendingAdRewards() {
    // Counts every check, including those that show nothing.
    ++StoreGlobals::shared().adRewardChecks;
    checkForPendingRewardsToShowInTopViewController();
}

void CharacterStatus::saveNewStatusWithDelay() {
    // Each call restarts the wait: calls at 0.0, 0.4 and 0.9 s give one save at 1.9 s. Calls that
    // keep coming less than a second apart keep putting it off.
    cancelDelayedSave();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), 1.0, [this] { saveNewStatusNow(); }, kDelayedSaveKey);
}

void CharacterStatus::saveNewStatusNow() {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

void CharacterStatus::cancelDelayedSave() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kDelayedSaveKey);
}
