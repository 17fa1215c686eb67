/*
 * Keeps reward-related status and leads each kind of reward to the bubble that shows it. TapJoy
 * points, ad videos, push notifications, invites and the first install each become a PurchasePack
 * handed to didPurchasePack; the checks for pending rewards then show what is waiting, clear it
 * and save. Install times and the pending TapJoy reward live in the two offer helpers, and the
 * coder methods convert them to and from archived values. saveNewStatusNow throws in this class,
 * so the paths that end in a save need an override of it.
 */
#include "store/status/CharacterStatus.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"
#include "store/offers/AppCircleOffers.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/purchase/PurchaseWithOffers.h"
#include "scene/RewardsBubbleHost.h"
#include "store/status/StatusCoding.h"
#include "store/StoreConstants.h"
#include "store/StoreGlobals.h"
#include "store/offers/TapJoyOffers.h"
#include "store/rewards/QZAdRewardsProviderBase.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/ui/controllers/ViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Archive keys are part of the saved format: with a changed text, the value in an existing archive
// is no longer found.
constexpr char kAppCircleInstallsKey[] = "appCircleInstalls";
constexpr char kTapJoyRewardKey[] = "tjrwrd";
constexpr char kInitialRewardKey[] = "rInit";
constexpr char kReturnToFacebookInviteKey[] = "kReturnToFacebookInvite";
constexpr char kFacebookInviteExcludeIdsKey[] = "kFacebookInviteExcludeIds";
constexpr char kFacebookInviteShowAfterTimeKey[] = "kFacebookInviteShowAfterTime";
constexpr char kFacebookInviteLastFewTimesKey[] = "kFacebookInviteLastFewTimes";

// Names the delayed save, so it can be cancelled alone.
constexpr char kCreditedTransactionsKey[] = "qzCreditedTransactions";
constexpr char kOwedPurchaseEventsKey[] = "qzOwedPurchaseEvents";
// This key and the next name run loop requests and are not written to the archive.
constexpr char kDelayedSaveKey[] = "saveNewStatusNow";
constexpr char kPendingAdRewardsKey[] = "checkForPendingAdRewards";
// The rewarded-video pack of a provider without an id.
constexpr char kAdRewardsPackId[] = "gcAdRewards";
// The one network whose reward arrives after its video closed.
constexpr char kSponsorPayProvider[] = "SponsorPay";

// An install opening's cookie timestamp.
std::string installKey(double seconds) {
    // Three fixed decimals give equal times equal text, so a set drops repeats: 12.5 and 12.5004
    // both become 12.500.
    return platform::format("%.3f", seconds);
}

// The number a whole text holds, when it is a finite one.
std::optional<double> numberInText(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot read, so end must have reached the end of the
    // text: 12.5 passes and 12.5x is refused. The finite test is needed because strtod also
    // accepts inf and nan.
    if (end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

} // namespace

// Missing installs are written as an empty value and not as an empty set, so decoding can tell the
// two apart. Credited transactions and owed purchase events are not included; they have encoders
// of their own, which the caller has to run as well.
void CharacterStatus::encodeWithCoder(platform::KeyedArchiver& coder) {
    // Written as numbers, as earlier versions of the status did, so every version reads them.
    if (const auto installs = appCircleInstalls())
        coder.encodeSet(kAppCircleInstallsKey, platform::Array(installs->begin(), installs->end()));
    else
        coder.encodeValue(kAppCircleInstallsKey, platform::Value());
    StatusCoding::encodeString(coder, kTapJoyRewardKey, tapJoyPendingReward());
    coder.encodeBool(kInitialRewardKey, didGiveInitialReward_);
    coder.encodeBool(kReturnToFacebookInviteKey, returnToFacebookInvite_);
    StatusCoding::encodeStrings(coder, kFacebookInviteExcludeIdsKey, facebookInviteExcludeIds_);
    coder.encodeDouble(kFacebookInviteShowAfterTimeKey, facebookInviteShowAfterTime_);
    StatusCoding::encodeNumbers(coder, kFacebookInviteLastFewTimesKey, facebookInviteLastFewTimes_);
}

bool CharacterStatus::initWithCoder(platform::KeyedUnarchiver& coder) {
    // The helpers below are given this status, so it must already be owned by a shared_ptr; in a
    // constructor shared_from_this would throw.
    const auto self = std::static_pointer_cast<CharacterStatus>(shared_from_this());
    appCircleOffers_ = AppCircleOffers::initWithInstallSet(decodeInstallSet(coder));
    appCircleOffers_->setCharacterStatus(self);
    tapJoyOffers_ = std::make_shared<TapJoyOffers>(coder.decodeStringForKey(kTapJoyRewardKey),
                                                   std::weak_ptr<TapJoyOffersDelegate>(self));
    didGiveInitialReward_ = coder.decodeBoolForKey(kInitialRewardKey);
    returnToFacebookInvite_ = coder.decodeBoolForKey(kReturnToFacebookInviteKey);
    facebookInviteExcludeIds_ = StatusCoding::decodeStrings(coder, kFacebookInviteExcludeIdsKey);
    facebookInviteShowAfterTime_ = coder.decodeDoubleForKey(kFacebookInviteShowAfterTimeKey);
    facebookInviteLastFewTimes_ = StatusCoding::decodeNumbers(coder, kFacebookInviteLastFewTimesKey);
    return true;
}

bool CharacterStatus::hasCreditedTransaction(const std::string& transactionIdentifier) const {
    return std::find(creditedTransactions_.begin(), creditedTransactions_.end(), transactionIdentifier) !=
           creditedTransactions_.end();
}

// A repeated identifier keeps its old place in the list and does not count as newer.
void CharacterStatus::addCreditedTransaction(const std::string& transactionIdentifier) {
    if (hasCreditedTransaction(transactionIdentifier))
        return;
    creditedTransactions_.push_back(transactionIdentifier);
    // The oldest entry sits at the front and goes first. Once dropped, hasCreditedTransaction no
    // longer recognises it.
    if (creditedTransactions_.size() > kMaximumCreditedTransactions)
        creditedTransactions_.erase(creditedTransactions_.begin());
}

void CharacterStatus::removeCreditedTransaction(const std::string& transactionIdentifier) {
    std::erase(creditedTransactions_, transactionIdentifier);
}

void CharacterStatus::encodeCreditedTransactions(platform::KeyedArchiver& coder) const {
    StatusCoding::encodeStrings(coder, kCreditedTransactionsKey, creditedTransactions_);
}

// False means the key was present but its list could not be read. The list is empty then as well,
// so a caller must check the result before taking empty to mean that nothing was credited.
bool CharacterStatus::decodeCreditedTransactions(platform::KeyedUnarchiver& coder) {
    creditedTransactions_.clear();
    if (!coder.containsValueForKey(kCreditedTransactionsKey))
        return true; // written before the list existed
    auto strings = StatusCoding::decodeStrings(coder, kCreditedTransactionsKey);
    if (!strings)
        return false;
    creditedTransactions_ = std::move(*strings);
    return true;
}

void CharacterStatus::addOwedPurchaseEvent(const std::string& productIdentifier) {
    // Repeats are kept, unlike in the credited transactions: two purchases of one product owe two
    // events.
    owedPurchaseEvents_.push_back(productIdentifier);
}

void CharacterStatus::removeOwedPurchaseEvent(const std::string& productIdentifier) {
    // Settles a single event by erasing the first match: with A, B, A owed, removing A leaves B,
    // A. An unknown product changes nothing.
    if (const auto found =
            std::find(owedPurchaseEvents_.begin(), owedPurchaseEvents_.end(), productIdentifier);
        found != owedPurchaseEvents_.end())
        owedPurchaseEvents_.erase(found);
}

void CharacterStatus::encodeOwedPurchaseEvents(platform::KeyedArchiver& coder) const {
    StatusCoding::encodeStrings(coder, kOwedPurchaseEventsKey, owedPurchaseEvents_);
}

void CharacterStatus::decodeOwedPurchaseEvents(platform::KeyedUnarchiver& coder) {
    // A list that cannot be decoded counts as nothing owed, and the caller is not told.
    owedPurchaseEvents_ =
        StatusCoding::decodeStrings(coder, kOwedPurchaseEventsKey).value_or(std::vector<std::string>{});
}

// Accepts numbers as well as numeric texts and brings both to the same key form, so the number
// 1000 and the text 1000 both give 1000.000. No array at all yields nullopt, while an empty array
// yields an empty set.
std::optional<std::set<std::string>> CharacterStatus::decodeInstallSet(platform::KeyedUnarchiver& coder) {
    const auto value = coder.decodeValueForKey(kAppCircleInstallsKey);
    if (!value || !value->isArray())
        return std::nullopt;
    std::set<std::string> keys;
    for (const auto& element : *value->array()) {
        std::optional<double> seconds;
        if (element.isInt() || element.isDouble())
            seconds = element.asDouble();
        else if (element.isString())
            seconds = numberInText(*element.string());
        // One unreadable element gives up the whole set, so a partial one is not mistaken for the
        // full record.
        if (!seconds)
            return std::nullopt;
        keys.insert(installKey(*seconds));
    }
    return keys;
}

std::optional<std::vector<double>> CharacterStatus::appCircleInstalls() const {
    if (!appCircleOffers_ || !appCircleOffers_->installTimestampKeys())
        return std::nullopt;
    std::vector<double> installs;
    for (const auto& key : *appCircleOffers_->installTimestampKeys())
        installs.push_back(std::strtod(key.c_str(), nullptr));
    // The set is ordered as text, where 1000.000 comes before 999.000, so the numbers need a sort
    // of their own.
    std::sort(installs.begin(), installs.end());
    return installs;
}

void CharacterStatus::setAppCircleInstalls(const std::optional<std::vector<double>>& installs) {
    std::optional<std::set<std::string>> keys;
    if (installs) {
        // Creates the set even for an empty vector, which keeps an empty list distinct from none.
        keys.emplace();
        for (const double seconds : *installs)
            keys->insert(installKey(seconds));
    }
    // A status that was not decoded has no helper yet, so one is made here to hold the keys.
    if (!appCircleOffers_) {
        appCircleOffers_ = std::make_shared<AppCircleOffers>();
        appCircleOffers_->setCharacterStatus(std::static_pointer_cast<CharacterStatus>(shared_from_this()));
    }
    appCircleOffers_->setInstallTimestampKeys(std::move(keys));
}

std::optional<std::string> CharacterStatus::tapJoyPendingReward() const {
    return tapJoyOffers_ ? tapJoyOffers_->lastPendingReward() : std::nullopt;
}

void CharacterStatus::setTapJoyPendingReward(std::optional<std::string> packId) {
    // The helper is made on demand, with no pending reward, before the new value is set.
    if (!tapJoyOffers_)
        tapJoyOffers_ = std::make_shared<TapJoyOffers>(
            std::nullopt,
            std::weak_ptr<TapJoyOffersDelegate>(std::static_pointer_cast<CharacterStatus>(shared_from_this())));
    tapJoyOffers_->setLastPendingReward(std::move(packId));
}

void CharacterStatus::updateAppCircleOffers() {
    if (!appCircleOffers_)
        return;
    // The delegate is cleared before the fetch, so a delegate set earlier is not the one told of
    // this refresh.
    appCircleOffers_->setDelegate(nullptr);
    appCircleOffers_->getNewFluryOffer();
}

void CharacterStatus::updateTapJoyOffers() {
    if (!tapJoyOffers_)
        return;
    tapJoyOffers_->setDelegate(nullptr);
    tapJoyOffers_->getNewTapJoyOffer();
}

void CharacterStatus::updateAppProviderOffers() {
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    // TapJoy comes first: with both networks enabled only its offers are refreshed.
    // areAppCircleOffersAvailable follows the same order, and the two must stay in step.
    if (grid->tapJoyEnabled())
        updateTapJoyOffers();
    else if (grid->appCircleEnabled())
        updateAppCircleOffers();
}

bool CharacterStatus::areAppCircleOffersAvailable() const {
    const auto grid = RiduZoviRido::sharedRiduZoviRido();
    // With TapJoy enabled an empty cache means false, and AppCircle is not asked, because
    // updateAppProviderOffers does not refresh it in that case.
    if (grid->tapJoyEnabled())
        return tapJoyOffers_ && tapJoyOffers_->hasAnOfferInCache();
    if (grid->appCircleEnabled())
        return appCircleOffers_ && appCircleOffers_->hasAnOfferInCache();
    return false;
}

bool CharacterStatus::gotTapJoyPoints(const std::string& packId) {
    const auto packs = PurchasePacks::sharedPacks();
    // An unknown id gives a null pack, which didPurchasePack ignores here; rewards already waiting
    // are still checked for.
    didPurchasePack(packs ? packs->getPackWithId(packId) : nullptr);
    checkForPendingRewardsToShowInTopViewController();
    return true;
}

bool CharacterStatus::tapJoyWillOpenUrl() {
    // Saves at once and not through the one-second delay, since opening the link may take the user
    // out of the app before a delayed save runs.
    saveNewStatusNow();
    return true;
}

void CharacterStatus::awardFacebookInvite(int friends) {
    const auto packs = PurchasePacks::sharedPacks();
    const auto pack = packs ? packs->getPackWithId(kPackFBInvite) : nullptr;
    // The null test has to stand here, because the pack is used to build the multiplied one before
    // didPurchasePack can do its own check.
    if (pack)
        didPurchasePack(pack->packWithMultipliedItemAmounts(friends));
}

bool CharacterStatus::adRewardsAdRewardComplete(int amount, const QZAdRewardsProviderBase& provider) {
    const std::string packId = provider.providerId().value_or(kAdRewardsPackId);
    auto pack = PurchasePack::packWithId(packId, PurchasePackTypeAdReward, 0);
    // The ad reward type is not among the types isFreePack lists, so without this flag the reward
    // would mark the pending rewards as containing a paid item.
    pack->setFreeFlag(true);
    const auto packs = PurchasePacks::sharedPacks();
    // Without the shared packs the amount is given as kItemCoins.
    pack->addItem(packs ? packs->getRewardIdentifier() : std::string(kItemCoins), amount);
    // The credit goes to the application's status, which is this one once the app installed it.
    auto status = VessioAppDelegate::getDelegate()->characterStatus();
    (status ? status : std::static_pointer_cast<CharacterStatus>(shared_from_this()))->didPurchasePack(pack);
    if (packId == kSponsorPayProvider)
        platform::RunLoop::main().performAfterDelay(
            shared_from_this(), 2.0, [this] { checkForPendingAdRewards(); }, kPendingAdRewardsKey);
    return true;
}

bool CharacterStatus::adRewardsAdDissmised(bool dismissed) {
    (void)dismissed;
    return true;
}

bool CharacterStatus::adRewardsStateChanged() {
    return true;
}

void CharacterStatus::clearDidReceivePushNotification() {
    VessioAppDelegate::getDelegate()->setDidReceivePushNotification(false);
}

void CharacterStatus::didPurchasePackWithId(const std::string& packId) {
    const auto packs = PurchasePacks::sharedPacks();
    didPurchasePack(packs ? packs->getPackWithId(packId) : nullptr);
}

bool CharacterStatus::didReceivePushNotification() const {
    return VessioAppDelegate::getDelegate()->didReceivePushNotification();
}

void CharacterStatus::checkIfReceivedPushNotification() {
    if (!didReceivePushNotification())
        return;
    const auto packs = PurchasePacks::sharedPacks();
    const auto pack = packs ? packs->getPackWithId(kPackPush) : nullptr;
    // Leaves before the log entry, so an absent pack or one without a positive amount is neither
    // logged as a reward nor recorded in didGivePushReward_.
    if (!pack || !pack->hasItemWithPositiveAmount())
        return;
    QZAnalitics::logReward(kRewardNotification);
    didPurchasePack(pack);
    didGivePushReward_ = true;
}

void CharacterStatus::awardFirstInstallPack() {
    const auto packs = PurchasePacks::sharedPacks();
    if (auto pack = packs ? packs->getPackWithId(kPackFirstInstall) : nullptr)
        didPurchasePack(pack);
}

bool CharacterStatus::isFreePack(const PurchasePack& pack) const {
    // The listed types are free whatever their flag says; for the others the pack's own flag
    // decides.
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
        return pack.freeFlag();
    }
}

// The shared end of the reward sources above. It only notes what kind of pack came in; it adds
// none of the pack's items to a balance.
void CharacterStatus::didPurchasePack(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    if (!isFreePack(*pack))
        pendingRewardsContainsPaidItem_ = true;
    if (pack->packType() == PurchasePackTypeAdReward)
        PurchaseWithOffers::userDidReceivedGoodsViaAdOffer();
}

void CharacterStatus::checkForPendingRewardsToShowInViewController(
    const std::shared_ptr<platform::ViewController>& controller) {
    // Each early return in this method leaves the rewards pending, so a later check with a
    // suitable controller can still show them.
    if (!canShowRewardsBubble_ || !controller)
        return;
    // The controller has to be a RewardsBubbleHost too; the cast gives null for other controllers.
    auto* host = dynamic_cast<RewardsBubbleHost*>(controller.get());
    if (!host || host->isViewVisibleForRewards() != true || !controller->isViewLoaded())
        return;
    const auto rewards = getPendingRewards();
    if (!rewards)
        return;
    // Keeps the status alive through the clearing and the save, even if showing the bubble
    // releases its last other owner.
    const auto self = shared_from_this();
    // The order matters: the rewards are cleared after they were handed to the bubble, and saved
    // after they were cleared. A save before the clearing would store rewards already shown as
    // still pending.
    showRewardsBubble(*rewards, controller);
    clearPendingRewards();
    saveNewStatusNow();
}

void CharacterStatus::checkForPendingRewardsToShowInTopViewController() {
    checkForPendingRewardsToShowInViewController(VessioAppDelegate::getDelegate()->topViewController());
}

void CharacterStatus::checkForPendingAdRewards() {
    // Counts the check itself, whether or not a bubble is shown.
    ++StoreGlobals::shared().adRewardChecks;
    checkForPendingRewardsToShowInTopViewController();
}

void CharacterStatus::saveNewStatusWithDelay() {
    // Restarts the wait, so a burst of changes ends in one save: calls at 0.0 s and 0.6 s save
    // once, at 1.6 s.
    cancelDelayedSave();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), 1.0, [this] { saveNewStatusNow(); }, kDelayedSaveKey);
}

void CharacterStatus::saveNewStatusNow() {
    // Reached from tapJoyWillOpenUrl, the rewards check and the delayed save, so an object that
    // uses these must provide its own saving.
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

void CharacterStatus::cancelDelayedSave() {
    // The target and key must match those given in saveNewStatusWithDelay, or the waiting save
    // would still run.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kDelayedSaveKey);
}
