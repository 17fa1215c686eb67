// The free packs: newsletter, push registration and the like of the maker's page.

#include "character/TuftinCharacterStatus.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/NewsletterController.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/VessioAppDelegate.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/StoreConstants.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/ui/app/Application.h"

namespace {

// Bits of the mask that enabledRemoteNotificationTypes returns, so they are tested with & and not
// compared as whole values.
constexpr unsigned kPushTypeBadge = 1;
constexpr unsigned kPushTypeAlert = 4;
// The grid must be this much newer than the newsletter pack before a missing code takes it back.
constexpr double kNewsletterGridAge = 60;
// The server is asked about a started subscription for a day.
constexpr double kNewsletterCheckWindow = 86400;

} // namespace

// An amount of 0 stands for three cases alike: no pack list, an unknown id, or a pack without
// toothpaste. Callers test the amount alone, which is enough, since a non-zero amount can only
// come from a non-null pack.
std::shared_ptr<PurchasePack> TuftinCharacterStatus::freePack(const char* packId, int& amount) const {
    const auto packs = PurchasePacks::sharedPacks();
    auto pack = packs ? packs->getPackWithId(packId) : nullptr;
    amount = pack ? pack->getItemAmount(kItemToothpaste) : 0;
    return pack;
}

// The flag makes the pack a one-time credit. It is left unset when the pack can't be found, so a
// later check tries again.
void TuftinCharacterStatus::giveFreePack(const char* packId, bool& given, double* givenAt) {
    if (given)
        return;
    int amount = 0;
    auto pack = freePack(packId, amount);
    if (amount == 0)
        return;
    // Flag and date are set before didPurchasePack because that call ends by saving the status;
    // set afterwards, they would miss that save.
    given = true;
    if (givenAt)
        *givenAt = platform::Clock::shared().now();
    didPurchasePack(pack);
}

// The amount is looked up afresh, so what is taken is what the pack holds now. The flag is cleared
// first, as didReturnPack saves too.
void TuftinCharacterStatus::takeBackFreePack(const char* packId, bool& given, double* givenAt) {
    if (!given)
        return;
    int amount = 0;
    auto pack = freePack(packId, amount);
    if (amount == 0)
        return;
    given = false;
    if (givenAt)
        *givenAt = 0;
    didReturnPack(pack);
}

void TuftinCharacterStatus::giveNewsletterSubscriptionPack() {
    // newsletterRewardDate_ has two meanings: while the flag is false it is the time a
    // subscription was started, and once the flag is true it is the time the pack was given.
    giveFreePack(kPackNewsletter, newsletterDidReceiveReward_, &newsletterRewardDate_);
}

void TuftinCharacterStatus::removeNewsletterSubscriptionPack() {
    takeBackFreePack(kPackNewsletter, newsletterDidReceiveReward_, &newsletterRewardDate_);
}

void TuftinCharacterStatus::givePushRegistrationPack() {
    giveFreePack(kPackPushRegister, pushRegisterDidReceiveReward_);
}

void TuftinCharacterStatus::removePushRegistrationPack() {
    takeBackFreePack(kPackPushRegister, pushRegisterDidReceiveReward_);
}

void TuftinCharacterStatus::giveFBLikePack() {
    giveFreePack(kPackFBLike, fbLikeRewarded_);
}

// Both bits are needed: a mask of 5 passes, while 1 or 4 alone does not.
bool TuftinCharacterStatus::isRegisteredForPushNotification() const {
    const unsigned types = platform::Application::shared().enabledRemoteNotificationTypes();
    return (types & kPushTypeBadge) && (types & kPushTypeAlert);
}

// Brings the flag in line with the system's present setting, in both directions. When the two
// already agree nothing is credited or taken, so it can be called as often as needed.
void TuftinCharacterStatus::checkPushRegistrationRewardStatus() {
    const bool registered = isRegisteredForPushNotification();
    if (pushRegisterDidReceiveReward_ && !registered)
        removePushRegistrationPack();
    else if (!pushRegisterDidReceiveReward_ && registered)
        givePushRegistrationPack();
}

void TuftinCharacterStatus::checkNewsletterSubscriptionRewardStatus() {
    const auto code = RiduZoviRido::sharedRiduZoviRido()->newsletterSubscriptionCode();
    if (newsletterDidReceiveReward_) {
        // Only a grid fetched well after the pack was given can say the subscription is gone.
        const auto gridDate = platform::FileSystem::modificationDate(QZAppsGrid::dataFilePath());
        // With a pack given at 1000, a grid dated 1050 proves nothing, while one dated 1061
        // without a code takes the pack back. A missing grid file leaves the pack alone.
        if (gridDate && *gridDate - newsletterRewardDate_ > kNewsletterGridAge && !code)
            removeNewsletterSubscriptionPack();
        return;
    }
    if (code) {
        giveNewsletterSubscriptionPack();
        return;
    }
    const double now = platform::Clock::shared().now();
    // A date of 0, which takeBackFreePack leaves behind, means no subscription was started, so the
    // server isn't asked. The callback holds the status weakly: if it is gone when the answer
    // comes, the answer is dropped.
    if (newsletterRewardDate_ > 1.0 && now - newsletterRewardDate_ < kNewsletterCheckWindow)
        NewsletterController::checkOnServerIfSubscribedToNewsletterWithCallbackTarget(
            NewsletterController::sharedNewsletter(),
            [weak = weakAs<TuftinCharacterStatus>()](QZAsyncHttpRequest& request) {
                if (auto self = weak.lock())
                    self->gotNewsletterSubscriptionStatus(
                        NewsletterController::parseNewsletterSubscriptionResponse(request));
            });
}

// Opens the one-day window for asking the server. It does nothing once the pack is given, because
// the same field then holds the giving date, and moving it would upset the comparison with the
// grid's date.
void TuftinCharacterStatus::markNewsletterSubscriptionCheckStart() {
    if (newsletterDidReceiveReward_)
        return;
    newsletterRewardDate_ = platform::Clock::shared().now();
    saveNewStatusNow();
}

void TuftinCharacterStatus::gotNewsletterSubscriptionStatus(std::optional<bool> subscribed) {
    // An empty answer and a plain "no" are treated alike; the next status check asks again while
    // the window is open.
    if (subscribed != true)
        return;
    giveNewsletterSubscriptionPack();
    // The answer arrives after checkRewardsStatus has already looked for pending rewards, so they
    // are looked for again here.
    checkForPendingRewardsToShowInTopViewController();
}

void TuftinCharacterStatus::checkFBLikeRewardStatus() {
    if (!fbLikeRewarded_ && VessioAppDelegate::getDelegate()->isFBLikePending())
        giveFBLikePack();
}

// The pending rewards come last so that whatever the three checks credited at once is shown
// together.
void TuftinCharacterStatus::checkRewardsStatus() {
    checkNewsletterSubscriptionRewardStatus();
    checkPushRegistrationRewardStatus();
    checkFBLikeRewardStatus();
    checkForPendingRewardsToShowInTopViewController();
}

// True while the pack can still be earned, not while it is held.
bool TuftinCharacterStatus::isNewsletterSubscriptionPackActive() const {
    return !newsletterDidReceiveReward_ && NewsletterController::canUserSubscribeToNewsletter();
}
