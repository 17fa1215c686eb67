/*
 * Runs the store panel that mixes paid packs, free offers, video ads and the restore button.
 * initPurchasePacksWithOffers fetches the packs, purchaseEntryIds orders and filters them,
 * addPurchaseButtons makes a button for each entry left, and positionAndAddButtons lays them out.
 * Taps arrive in buttonSelected and are told apart by tag; answers to alerts arrive in
 * clickedButtonAtIndex, again by tag. The newsletter check runs on two delayed calls on the main
 * run loop, one polling for the reward and one ending the wait.
 */
#include "store/purchase/TuftinPurchaseWithOffers.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/settings/QZSettingsItemTime.h"
#include "shell/QZUINavigationController.h"
#include "shell/VessioAppDelegate.h"
#include "store/status/CharacterStatus.h"
#include "store/NotificationsGuide.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/status/QZCharacterStatusWithRewards.h"
#include "store/purchase/QZTuftinPurchaseButton.h"
#include "store/StoreConstants.h"
#include "store/StoreDevice.h"
#include "store/purchase/TuftinPurchasePacks.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/store/StoreService.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace {

std::string localized(const char* key) { return platform::Bundle::main().localizedString(key); }

// The poll and the timeout have separate keys so that newsletterCheckTimeout can stop the polling
// alone, while closePurchaseView cancels both.
constexpr const char* kLoopKey = "newsletterCheckLoop";
constexpr const char* kTimeoutKey = "newsletterCheckTimeout";

bool contains(const std::vector<std::string>& ids, const std::string& id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// A null pack counts as empty, so callers need no null check of their own before this one.
bool hasItems(const std::shared_ptr<PurchasePack>& pack) { return pack && pack->getItemsCount() != 0; }

} // namespace

// Cancels by target without a key, which covers the poll and the timeout together.
TuftinPurchaseWithOffers::~TuftinPurchaseWithOffers() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

// The object belongs to a shared_ptr before it is initialised, because shared_from_this and weak
// references to the panel cannot be had inside a constructor.
std::shared_ptr<TuftinPurchaseWithOffers> TuftinPurchaseWithOffers::initWithType(int type) {
    auto panel = std::make_shared<TuftinPurchaseWithOffers>();
    panel->initializeWithType(type);
    return panel;
}

// Looks up each pack once and keeps the pointer; a pack the table lacks stays null and gets no
// entry later. The flags are stored before the table is checked, so they hold even when there is
// no table. The offer and invite packs are not set here.
void TuftinPurchaseWithOffers::initPurchasePacksWithOffers(bool showInstructions,
                                                           bool unlockAllPuzzlesPackFirst) {
    PurchaseWithOffers::initPurchasePacksWithOffers();
    showInstructions_ = showInstructions;
    unlockAllPuzzlesPackFirst_ = unlockAllPuzzlesPackFirst;
    hasPacks_ = true;
    auto packs = PurchasePacks::sharedPacks();
    if (!packs)
        return;
    // Store packs are keyed by the product identifier of the device family, so the type is
    // translated first. The free packs below have fixed ids and are looked up directly.
    const auto product = [&](int type) -> std::shared_ptr<PurchasePack> {
        const auto id = packs->getPurchaseIdentifier(type);
        return id ? packs->getPackWithId(*id) : nullptr;
    };
    purchasePackSmall_ = product(PurchaseTypeSmallPack);
    purchasePackMedium_ = product(PurchaseTypeMediumPack);
    purchasePackBig_ = product(PurchaseTypeBigPack);
    purchasePackInfinity_ = product(PurchaseTypeInfinitePack);
    purchasePackUnlockAllPuzzles_ = product(PurchaseTypeUnlockAllPuzzles);
    purchasePackNewsletter_ = packs->getPackWithId(kPackNewsletter);
    purchasePackPushRegistration_ = packs->getPackWithId(kPackPushRegister);
    purchasePackFBLike_ = packs->getPackWithId(kPackFBLike);
    purchasePackTimeNotification_ = packs->getPackWithId(kPackDailyReminder);
}

std::string TuftinPurchaseWithOffers::findNoPurchaseOptionsText() { return localized(kNoPurchaseOptionsText); }

void TuftinPurchaseWithOffers::setEnabledProviders() {
    appCircleEnabled_ = true;
    auto store = platform::StoreService::current();
    // Without a store service, payments count as unavailable, which removes the paid packs and the
    // restore entry from the list.
    inAppPurchaseEnabled_ = store && store->canMakePayments();
}

// The entry disappears while a like is pending and after it was rewarded, so the reward is not
// offered twice. The grid can also switch it off with an empty link or "0"; having no grid counts
// as "0".
bool TuftinPurchaseWithOffers::isFBLikeEnabled() const {
    auto app = VessioAppDelegate::getDelegate();
    if (app && app->isFBLikePending())
        return false;
    auto status = getCharacterStatus();
    if (status && status->isFBLikeRewarded())
        return false;
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    const auto link = grid ? grid->fbLikeForIAPLink() : std::string("0");
    return link != "0" && !link.empty();
}

// ---- the entry list

std::shared_ptr<PurchasePack> TuftinPurchaseWithOffers::packForEntry(const std::string& id) const {
    // The optional packs may be null, so each is tested before its id is read. Entries that are
    // not packs, such as the video ads, are not found and give null.
    for (const auto* pack :
         {&purchasePackTimeNotification_, &purchasePackOffer_, &purchasePackPushRegistration_, &purchasePackNewsletter_,
          &purchasePackFBLike_, &purchasePackFBInvite_, &purchasePackSmall_, &purchasePackMedium_, &purchasePackBig_,
          &purchasePackInfinity_, &purchasePackUnlockAllPuzzles_})
        if (*pack && (*pack)->packId() == id)
            return *pack;
    return nullptr;
}

// Decides whether an entry is worth showing now. The first pack with this id picks the rule, and
// an id that matches no rule is dropped, so an unknown id from the grid never becomes a button.
// Entries whose rule needs the character status are dropped when there is none.
bool TuftinPurchaseWithOffers::keepsEntry(const std::string& id) {
    const auto is = [&](const std::shared_ptr<PurchasePack>& pack) { return pack && pack->packId() == id; };
    auto status = getCharacterStatus();
    const bool child = isChildModeActive();
    if (is(purchasePackPushRegistration_))
        return hasItems(purchasePackPushRegistration_) && status && status->isPushRegistrationPackActive();
    if (is(purchasePackNewsletter_))
        return hasItems(purchasePackNewsletter_) && status && status->isNewsletterSubscriptionPackActive() && !child;
    if (is(purchasePackFBLike_))
        return isFBLikeEnabled() && !child && hasItems(purchasePackFBLike_);
    if (is(purchasePackFBInvite_))
        return canShowFBInvite() && !child &&
               hasItems(purchasePackFBInvite_);
    // Unlike the unlock pack, these three do not ask for a character status.
    if (is(purchasePackSmall_) || is(purchasePackMedium_) || is(purchasePackBig_))
        return hasItems(packForEntry(id)) && inAppPurchaseEnabled_;
    // Having items is not enough: the pack must also report itself as an infinity pack.
    if (is(purchasePackInfinity_))
        return hasItems(purchasePackInfinity_) && inAppPurchaseEnabled_ && purchasePackInfinity_->isInfinityPack();
    if (is(purchasePackUnlockAllPuzzles_))
        return hasItems(purchasePackUnlockAllPuzzles_) && inAppPurchaseEnabled_ && status &&
               !status->hasUnlockAllPuzzles();
    if (is(purchasePackTimeNotification_))
        return hasItems(purchasePackTimeNotification_) && status && !status->isDailyReminderEnabled();
    if (is(purchasePackOffer_)) {
        // A status without the rewards part cannot tell whether the offer was used, so the offer
        // then counts as unused.
        auto rewards = std::dynamic_pointer_cast<QZCharacterStatusWithRewards>(status);
        return hasItems(purchasePackOffer_) && purchasePackOffer_->clickUrl() && appCircleEnabled_ &&
               !(rewards && rewards->didUseOfferPackWithId(id));
    }
    if (id == kAdRewardsEntryId)
        return QZAdRewardsController::sharedController()->isAdReady();
    return false;
}

// Builds the ordered list in steps that depend on each other: default order, the grid's
// priorities, filtering, moving the unlock pack to the front, and the restore entry last. The ids
// returned are the input of addPurchaseButtons.
std::vector<std::string> TuftinPurchaseWithOffers::purchaseEntryIds() {
    std::vector<std::string> defaults;
    for (const auto* pack :
         {&purchasePackTimeNotification_, &purchasePackOffer_, &purchasePackPushRegistration_, &purchasePackNewsletter_,
          &purchasePackFBLike_, &purchasePackFBInvite_, &purchasePackSmall_, &purchasePackMedium_, &purchasePackBig_,
          &purchasePackInfinity_, &purchasePackUnlockAllPuzzles_})
        if (*pack)
            defaults.push_back((*pack)->packId());
    defaults.push_back(kAdRewardsEntryId);

    auto grid = RiduZoviRido::sharedRiduZoviRido();
    std::vector<std::string> ids = grid ? grid->purchasePacksPriorities() : std::vector<std::string>{};
    if (!ids.empty()) {
        // The video networks become one entry at the place of the last of them.
        bool replaced = false;
        // Walking backwards keeps the indices still to be visited valid when an element is erased.
        // With networks A and B, the list A, small, B, big first turns B into the shared entry and
        // then erases A, giving small, shared entry, big.
        for (auto i = ids.size(); i-- > 0;) {
            if (!QZAdRewardsController::isAdRewardsPack(ids[i]))
                continue;
            if (!replaced) {
                ids[i] = kAdRewardsEntryId;
                replaced = true;
            } else {
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // The grid only sets the order: a default entry it does not name is appended, so a pack
        // missing from the priorities can still be shown.
        for (const auto& id : defaults)
            if (!contains(ids, id))
                ids.push_back(id);
    } else {
        ids = defaults;
    }
    // Filtering comes after the merge, so the grid's ids and the defaults pass the same rules.
    std::erase_if(ids, [&](const std::string& id) { return !keepsEntry(id); });
    ids = filterFreePacks(ids);
    // The rotation moves the unlock pack to the front and keeps the order of the others: small,
    // big, unlock, infinite becomes unlock, small, big, infinite. If the pack was filtered out,
    // nothing moves.
    if (unlockAllPuzzlesPackFirst_ && purchasePackUnlockAllPuzzles_) {
        auto it = std::find(ids.begin(), ids.end(), purchasePackUnlockAllPuzzles_->packId());
        if (it != ids.end())
            std::rotate(ids.begin(), it, it + 1);
    }
    // Added after the filter because keepsEntry has no rule for the restore entry and would drop
    // it. Adding it after the rotation also keeps it at the end.
    if (inAppPurchaseEnabled_)
        ids.push_back(kRestoreEntryId);
    return ids;
}

std::shared_ptr<PurchaseButtonWithOffers>
TuftinPurchaseWithOffers::createPurchaseButtonForPack(const std::shared_ptr<PurchasePack>& pack, int tag) {
    return QZTuftinPurchaseButton::initWithPack(pack, tag);
}

// Turns each id into a button with its tag, and remembers the button in the member for that entry.
// The tag matters most, since buttonSelected chooses the action by it.
void TuftinPurchaseWithOffers::addPurchaseButtons() {
    const auto is = [](const std::shared_ptr<PurchasePack>& pack, const std::string& id) {
        return pack && pack->packId() == id;
    };
    for (const auto& id : purchaseEntryIds()) {
        std::shared_ptr<platform::Button>* slot = nullptr;
        std::shared_ptr<PurchasePack> pack;
        int tag = 0;
        // Stays true for the free entries and the video ads; the last branch clears it for the
        // store packs and the restore entry.
        bool freeEntry = true;
        if (is(purchasePackPushRegistration_, id)) {
            slot = &btnPushRegistration_, pack = purchasePackPushRegistration_, tag = kTagPushRegistration;
        } else if (is(purchasePackNewsletter_, id)) {
            slot = &btnNewsletter_, pack = purchasePackNewsletter_, tag = kTagNewsletter;
        } else if (is(purchasePackFBLike_, id)) {
            slot = &btnFBLike_, pack = purchasePackFBLike_, tag = kTagFBLike;
        } else if (is(purchasePackFBInvite_, id)) {
            slot = &btnFBInvite_, pack = purchasePackFBInvite_, tag = kTagFBInvite;
        } else if (is(purchasePackTimeNotification_, id)) {
            slot = &btnTimeNotification_, pack = purchasePackTimeNotification_, tag = kTagDailyReminder;
        } else if (is(purchasePackOffer_, id)) {
            slot = &btnAppCircle_, pack = purchasePackOffer_, tag = kTagOffer;
        } else if (id == kAdRewardsEntryId) {
            tag = kTagAdRewards;
        } else {
            freeEntry = false;
            if (is(purchasePackSmall_, id))
                slot = &btnBuyPackSmall_, pack = purchasePackSmall_, tag = PurchaseTypeSmallPack;
            else if (is(purchasePackMedium_, id))
                slot = &btnBuyPackMedium_, pack = purchasePackMedium_, tag = PurchaseTypeMediumPack;
            else if (is(purchasePackBig_, id))
                slot = &btnBuyPackBig_, pack = purchasePackBig_, tag = PurchaseTypeBigPack;
            else if (is(purchasePackInfinity_, id))
                slot = &btnBuyPackInfinity_, pack = purchasePackInfinity_, tag = PurchaseTypeInfinitePack;
            else if (is(purchasePackUnlockAllPuzzles_, id))
                slot = &btnBuyPackUnlockAllPuzzles_, pack = purchasePackUnlockAllPuzzles_,
                tag = PurchaseTypeUnlockAllPuzzles;
            else if (id == kRestoreEntryId)
                slot = &btnRestore_, tag = kTagRestore;
            else
                continue;
        }
        // When instructions are shown, only the store packs and the restore button remain.
        if (freeEntry && showInstructions_)
            continue;
        auto button = createPurchaseButtonForPack(pack, tag);
        mutablePurchaseButtons().push_back(button);
        // Only the video ads entry gets here without a slot; its button goes through the setter
        // instead.
        if (slot)
            *slot = button;
        else
            setBtnAdRewards(button);
    }
}

// Stacks the buttons in one centred column and resizes the view to fit. With add false the
// existing buttons are only moved, as for a new width. Pass true once per set of buttons, because
// each such pass registers the tap action on them again.
void TuftinPurchaseWithOffers::positionAndAddButtons(bool add) {
    if (!purchaseButtons_ || !view())
        return;
    double y = StoreDevice::isTabletFamily() ? 25 : 10;
    const double width = view()->bounds().size.width;
    std::weak_ptr<TuftinPurchaseWithOffers> weak = weakAs<TuftinPurchaseWithOffers>();
    for (const auto& button : *purchaseButtons_) {
        const auto size = button->frame().size;
        // On a phone, a 280 by 60 button in a view 320 wide is placed at x 20, y 10, and the next
        // one starts at y 80. Truncating keeps the positions whole.
        button->setFrame({std::trunc((width - size.width) * 0.5), y, size.width, size.height});
        if (add) {
            button->setExclusiveTouch(true);
            // The action holds the panel and the button weakly; a strong button reference in the
            // button's own action would keep it alive for good. If the button is gone, a null
            // sender is passed, which buttonSelected ignores.
            button->addAction(platform::ControlEvent::touchUpInside,
                              [weak, b = std::weak_ptr<platform::Button>(button)] {
                                  if (auto self = weak.lock())
                                      self->buttonSelected(b.lock());
                              });
            view()->addSubview(button);
        }
        y = std::trunc(y + size.height + 10);
    }
    // After the loop, y includes the gap below the last button, so the scroll content and the view
    // both end with that margin.
    if (auto host = delegate())
        host->updateScrollViewContentSize(static_cast<int>(y));
    auto frame = view()->frame();
    frame.size.height = y;
    view()->setFrame(frame);
}

// Prefers the delegate when it is itself a view controller, and otherwise asks the base class. The
// cast also gives null for a null delegate, so no separate test is needed.
std::shared_ptr<platform::ViewController> TuftinPurchaseWithOffers::getParentViewCont() {
    if (auto* host = dynamic_cast<platform::ViewController*>(delegate()))
        return std::dynamic_pointer_cast<platform::ViewController>(host->shared_from_this());
    return PurchaseWithOffers::getParentViewCont();
}

// ---- taps

void TuftinPurchaseWithOffers::buttonSelected(const std::shared_ptr<platform::Button>& sender) {
    // A running spinner marks work in progress, such as the newsletter check, and blocks further
    // taps. The null test also covers calls from clickedButtonAtIndex when there is no infinite
    // pack button.
    if ((activityIndicator_ && activityIndicator_->isAnimating()) || isDisappearing_ || !sender)
        return;
    switch (sender->tag()) {
    case kTagNewsletter: {
        auto newsletter = NewsletterController::sharedNewsletter();
        newsletter->setDelegate(weakAs<NewsletterControllerDelegate>());
        auto* host = dynamic_cast<platform::ViewController*>(delegate());
        newsletter->showNewsletterSubscribeDialog(
            host ? std::dynamic_pointer_cast<platform::ViewController>(host->shared_from_this()) : nullptr,
            kNewsletterAskCount);
        break;
    }
    case kTagPushRegistration:
        if (auto* host = dynamic_cast<platform::ViewController*>(delegate()))
            host->presentViewController(NotificationsGuide::create(), true);
        break;
    // The like is marked as pending before the link is opened, and from then on isFBLikeEnabled
    // hides the entry while that mark lasts.
    case kTagFBLike: {
        if (auto app = VessioAppDelegate::getDelegate())
            app->setFBLikePending();
        platform::Dictionary args;
        args.set("userWillLike", "gc");
        QZAnalitics::event("FacebookLike", args);
        if (auto grid = RiduZoviRido::sharedRiduZoviRido())
            QZHttpProxyHelper::openUrl(grid->fbLikeForIAPLink());
        break;
    }
    case kTagRestore:
        startRestoringTransactions();
        break;
    case kTagDailyReminder:
        showDailyReminderDialog();
        break;
    case kTagAdRewards:
        QZAdRewardsController::sharedController()->displayLoadedAd(getParentViewCont());
        break;
    // The store packs and the offer have no case here, so their taps are handled by the base
    // class.
    default:
        PurchaseWithOffers::buttonSelected(sender);
    }
}

// The tag is the only link between an alert and its answer: clickedButtonAtIndex must have a case
// for it, or the base class receives the answer.
void TuftinPurchaseWithOffers::showAlert(const std::string& message, std::optional<std::string> cancel,
                                         std::vector<std::string> others, int tag) {
    auto alert = platform::AlertView::create("", message, weakAs<platform::AlertViewDelegate>(), std::move(cancel),
                                             std::move(others));
    alert->setTag(tag);
    alert->show();
}

void TuftinPurchaseWithOffers::noTransactionsWereRestored() {
    showAlert(localized(kNotBoughtOfferText), localized("NO"), {localized("YES")}, kAlertNothingRestored);
}

// Index 1 is taken as the agreeing button, YES or OK, in the two questions. The timeout notice and
// the reminder confirmation have a single button, so their index is not looked at.
void TuftinPurchaseWithOffers::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    switch (alert.tag()) {
    case kAlertNothingRestored:
        // Without an infinite pack in the list there is nothing to buy; the list stays.
        if (index == 1)
            buttonSelected(btnBuyPackInfinity_);
        break;
    case kAlertNewsletterTimeout:
        stopCheckingForNewsletterSubscriptionStatus();
        break;
    case kAlertDailyReminder:
        if (index == 1)
            showDailyReminderTimeDialog();
        break;
    case kAlertDailyReminderConfirmed:
        if (auto host = delegate())
            host->closePurchase();
        break;
    default:
        PurchaseWithOffers::clickedButtonAtIndex(alert, index);
    }
}

// Undoes what newsletterSubscriptionMailSent set up: it enables the buttons, stops the spinner,
// clears the title and cancels both delayed calls, so no poll or timeout alert follows once the
// panel is closed. The base class closes the view last.
void TuftinPurchaseWithOffers::closePurchaseView() {
    toggleButtons(true);
    if (activityIndicator_)
        activityIndicator_->stopAnimating();
    if (lblTitle_)
        lblTitle_->setText("");
    auto& loop = platform::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kLoopKey);
    loop.cancelPreviousPerformRequests(this, kTimeoutKey);
    PurchaseWithOffers::closePurchaseView(false);
}

// ---- the daily reminder

void TuftinPurchaseWithOffers::enableDailyReminderReward() {
    if (auto item = std::dynamic_pointer_cast<QZSettingsItemBool>(QZSettingsController::settingForKey("local_reminder_e")))
        item->setValue(true);
}

// First step of the reminder: OK leads to the time picker, and the setting is not changed before a
// time is saved there.
void TuftinPurchaseWithOffers::showDailyReminderDialog() {
    showAlert(localized(kDailyReminderQuestion), localized("Don't Allow"), {localized("OK")}, kAlertDailyReminder);
}

void TuftinPurchaseWithOffers::showDailyReminderTimeDialog() {
    auto item = std::dynamic_pointer_cast<QZSettingsItemTime>(QZSettingsController::settingForKey("local_reminder"));
    auto parent = getParentViewCont();
    // Without the time setting or a controller to present from, the picker is not opened and the
    // reminder stays as it was.
    if (!item || !parent)
        return;
    auto picker = QZSettingsTimePickerViewController::create(item);
    picker->setDelegate(weakAs<QZSettingsTimePickerDelegate>());
    picker->setIsModalMode(true);
    auto navigation = QZUINavigationController::create(picker);
    navigation->setNavigationBarHidden(false);
    if (StoreDevice::isTabletFamily()) {
        navigation->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
        navigation->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    }
    parent->presentViewController(navigation, true);
}

// Closes the picker, turns the reminder on and then confirms it. Answering the confirmation asks
// the delegate to close the store.
bool TuftinPurchaseWithOffers::dailyReminderTimeDialogSave() {
    if (auto parent = getParentViewCont())
        parent->dismissViewControllerAnimated(true);
    enableDailyReminderReward();
    showDailyReminderConfirmedDialog();
    return true;
}

// Only closes the picker; the reminder is not turned on and the store stays open.
bool TuftinPurchaseWithOffers::dailyReminderTimeDialogCancel() {
    if (auto parent = getParentViewCont())
        parent->dismissViewControllerAnimated(true);
    return true;
}

void TuftinPurchaseWithOffers::showDailyReminderConfirmedDialog() {
    showAlert(localized(kDailyReminderConfirmed), localized("OK"), {}, kAlertDailyReminderConfirmed);
}

// ---- the newsletter check

bool TuftinPurchaseWithOffers::newsletterSubscriptionMailSent() {
    toggleButtons(false);
    if (activityIndicator_)
        activityIndicator_->startAnimating();
    if (lblTitle_)
        lblTitle_->setText(localized(kCheckingNewsletterText));
    if (auto status = getCharacterStatus())
        status->markNewsletterSubscriptionCheckStart();
    NewsletterController::sharedNewsletter()->startCheckingForNewsletterSubscription();
    std::weak_ptr<TuftinPurchaseWithOffers> weak = weakAs<TuftinPurchaseWithOffers>();
    // The timeout is scheduled before the first poll because that poll runs at once and may
    // already end the check; in the other order, a timeout would be set for a check that is over.
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kNewsletterTimeout,
        [weak] {
            if (auto self = weak.lock())
                self->newsletterCheckTimeout();
        },
        kTimeoutKey);
    newsletterCheckLoop();
    return true;
}

// Each pass looks for the reward once and schedules a single next pass, so at most one poll is
// waiting per check. Without a status the polling simply goes on until the timeout.
void TuftinPurchaseWithOffers::newsletterCheckLoop() {
    auto status = getCharacterStatus();
    if (status && status->newsletterDidReceiveReward()) {
        stopCheckingForNewsletterSubscriptionStatus();
        return;
    }
    std::weak_ptr<TuftinPurchaseWithOffers> weak = weakAs<TuftinPurchaseWithOffers>();
    platform::RunLoop::main().performAfterDelay(
        shared_from_this(), kNewsletterCheckInterval,
        [weak] {
            if (auto self = weak.lock())
                self->newsletterCheckLoop();
        },
        kLoopKey);
}

// Stops the polling but leaves the buttons and the spinner alone; the check is ended when the user
// answers this alert, through clickedButtonAtIndex.
void TuftinPurchaseWithOffers::newsletterCheckTimeout() {
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kLoopKey);
    showAlert(localized(kNewsletterNotVerifiedText), localized("OK"), {}, kAlertNewsletterTimeout);
}
