// The wallet and the packs credited to it.

#include "character/TuftinCharacterStatus.h"

#include "character/CharacterConstants.h"
#include "character/TuftinRewardAchivementBubble.h"
#include "shell/widgets/WidgetArt.h"

#include "minigames/QZPuzzleManager.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/status/StatusCoding.h"
#include "store/StoreConstants.h"

#include "platform/core/ValueObject.h"
#include "platform/foundation/time/Clock.h"
#include "platform/ui/View.h"
#include "platform/ui/controllers/ViewController.h"

#include <cmath>
#include <cstdint>

namespace {

// The sum is made in 64 bits so that it can't overflow before saturatedInt brings it back to an
// int: 2147483647 + 1 is first a correct 2147483648.
int plus(int a, std::int64_t b) {
    return StatusCoding::saturatedInt(a + b);
}

} // namespace

// Sends the balance as it stands at the call, so the count has to be changed beforehand.
void TuftinCharacterStatus::postBalanceChanged() {
    platform::NotificationCenter::defaultCenter().post(kBalanceChangedNotification,
                                                       platform::ValueObject::make(toothpasteCount_));
}

// Under an infinity pack the balance stays as that pack set it, but the pending count still moves,
// so the bubble can tell of the credit. A negative n takes back: 5 given and 5 returned before the
// bubble is shown leave nothing pending. Saving is left to the caller.
void TuftinCharacterStatus::addToothpastes(int n) {
    if (!hasInfinityPack())
        toothpasteCount_ = plus(toothpasteCount_, n);
    pendingToothpasteCount_ = plus(pendingToothpasteCount_, n);
    postBalanceChanged();
}

void TuftinCharacterStatus::useToothpaste() {
    payToothpastesForPuzzleUnlock(1);
}

// The amount is subtracted without a look at the balance, so whether it suffices has to be settled
// before the call. With an infinity pack nothing is paid, saved or posted.
void TuftinCharacterStatus::payToothpastesForPuzzleUnlock(int n) {
    if (hasInfinityPack())
        return;
    toothpasteCount_ = plus(toothpasteCount_, -static_cast<std::int64_t>(n));
    saveNewStatusNow();
    postBalanceChanged();
}

// Credits the win directly instead of through addToothpastes, so it doesn't count as pending and
// no bubble announces it. The pack is built just to give the transaction log an entry.
void TuftinCharacterStatus::didWonToothPaste(int n) {
    if (hasInfinityPack())
        return;
    toothpasteCount_ = plus(toothpasteCount_, n);
    auto prize = PurchasePack::packWithId(kPackDaily, PurchasePackTypeDaily, 0);
    prize->addItem(kItemToothpaste, n);
    addPurchasePackToTransactionLog(prize);
    postBalanceChanged();
    saveNewStatusNow();
}

void TuftinCharacterStatus::resetGameIndicators() {
    didTuftinDriedHair_ = false;
    didTuftinShower_ = false;
    didTuftinUnrollPaper_ = false;
    didTuftinWashTeeth_ = false;
    saveNewStatusNow();
}

// Credits any pack by its type. The base class goes first, then the ad removal for paid packs,
// then the content, and the save comes last so that it covers all of these changes.
void TuftinCharacterStatus::didPurchasePack(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    QZCharacterStatusWithRewards::didPurchasePack(pack);
    const int type = pack->packType();
    // Every paid pack also removes the ads.
    switch (type) {
    case PurchasePackTypeSmall:
    case PurchasePackTypeMedium:
    case PurchasePackTypeBig:
    case PurchasePackTypeInfinity:
    case PurchasePackTypeUnlockAllPuzzles:
        PurchasePacks::recordNoMoreAdsPack();
        break;
    default:
        break;
    }
    // The balance is replaced here, not added to. A pack of this type that isn't really an
    // infinity pack falls through to the last branch and counts by its toothpaste.
    if (type == PurchasePackTypeInfinity && pack->isInfinityPack()) {
        toothpasteCount_ = pack->getItemAmount(kItemAllItems);
        postBalanceChanged();
    } else if (type == PurchasePackTypeUnlockAllPuzzles) {
        hasUnlockAllPuzzles_ = true;
        if (puzzleManager_)
            puzzleManager_->unlockAllPuzzles();
    } else {
        const int amount = pack->getItemAmount(kItemToothpaste);
        // A pack without toothpaste leaves here, before the log, the notification and the save.
        if (amount == 0)
            return;
        addToothpastes(amount);
    }
    addPurchasePackToTransactionLog(pack);
    platform::NotificationCenter::defaultCenter().post(kDidPurchasePackNotification, pack);
    saveNewStatusNow();
}

// The mirror of didPurchasePack for toothpaste. It posts the same notification, so observers can't
// tell a return from a purchase by the name alone.
void TuftinCharacterStatus::didReturnPack(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    const int amount = pack->getItemAmount(kItemToothpaste);
    addReturnedPurchasePackToTransactionLog(pack);
    // Negated in 64 bits because the lowest int has no positive counterpart in an int.
    addToothpastes(StatusCoding::saturatedInt(-static_cast<std::int64_t>(amount)));
    saveNewStatusNow();
    platform::NotificationCenter::defaultCenter().post(kDidPurchasePackNotification, pack);
}

void TuftinCharacterStatus::awardDailyPack() {
    didPurchasePackWithId(kPackDaily);
}

// The count can be negative, when a pack already shown to the user is taken back. It is then
// passed on as it is, and the bubble shows it as "-5" without the "FREE" line.
std::optional<std::vector<AppCircleReward>> TuftinCharacterStatus::getPendingRewards() const {
    if (pendingToothpasteCount_ == 0)
        return std::nullopt;
    return std::vector<AppCircleReward>{{kItemToothpaste, pendingToothpasteCount_}};
}

void TuftinCharacterStatus::showRewardsBubble(const std::vector<AppCircleReward>& rewards,
                                              const std::shared_ptr<platform::Object>& viewController) {
    // If the object isn't a view controller nothing is shown, and the pending count is kept for
    // another try.
    const auto controller = std::dynamic_pointer_cast<platform::ViewController>(viewController);
    if (!controller)
        return;
    const auto view = controller->view();
    auto bubble = TuftinRewardAchivementBubble::create(viewController);
    const platform::Size size = bubble->bounds().size;
    const platform::Size room = view->bounds().size;
    // Centred across, a little below the middle.
    bubble->setFrame(
        platform::Rect::make(std::trunc(room.width - size.width) / 2,
                             std::trunc(room.height - size.height) / 2 + shell::art::byFamily(20, 10),
                             size.width, size.height));
    view->addSubview(bubble);
    // Has to come before showRewards, which reads this flag when it lays out the amount and the
    // icon.
    bubble->setShowFreeLabel(!pendingRewardsContainsPaidItem() && pendingToothpasteCount_ > 0);
    bubble->showRewards(rewards);
}

void TuftinCharacterStatus::clearPendingRewards() {
    QZCharacterStatusWithRewards::clearPendingRewards();
    pendingToothpasteCount_ = 0;
}

std::vector<std::string> TuftinCharacterStatus::getVCItemIds() const {
    return {kItemToothpaste};
}

int TuftinCharacterStatus::getVCBalance(const std::string& itemId) const {
    return itemId == kItemToothpaste ? toothpasteCount_ : 0;
}

// With the time at 0 the 18-hour gap has long passed, so the daily wheel is due at once;
// resetLastRewardTime starts the gap anew instead. Passing false lets a caller make more changes
// before one save.
void TuftinCharacterStatus::clearLastRewardTime(bool save) {
    lastRewardTime_ = 0;
    if (save)
        saveNewStatusNow();
}

void TuftinCharacterStatus::resetLastRewardTime(bool save) {
    lastRewardTime_ = platform::Clock::shared().now();
    if (save)
        saveNewStatusNow();
}

platform::Date TuftinCharacterStatus::dateWithMinutesFromNow(int minutes) const {
    return platform::Date{platform::Clock::shared().now() + minutes * 60.0};
}

platform::Date TuftinCharacterStatus::dateWithMinutesBeforeNow(int minutes) const {
    return platform::Date{platform::Clock::shared().now() - minutes * 60.0};
}
