/*
 * Drives the in-app shop from loading to closing. When the view loads it either shows the offers
 * at once or waits for the store's product list, and both routes end in showPurchaseScreen, which
 * builds the buttons through a subclass hook. A tap becomes a pack, and purchasePack sends that
 * pack to the offer view, the friend invite or the store. Store results come back as broadcast
 * notifications, so the isBuying_ and isRestoring_ flags decide whether this panel reacts to them.
 * Invite history, rotation of free packs and first-purchase figures outlast the panel in the
 * character status or the user defaults.
 */
#include "store/purchase/PurchaseWithOffers.h"

#include "marketing/analytics/QZAnalitics.h"
#include "marketing/RiduZoviRido.h"
#include "shell/VessioAppDelegate.h"
#include "store/offers/AppCircleOfferView.h"
#include "store/status/CharacterStatus.h"
#include "store/purchase/PurchaseButtonWithOffers.h"
#include "store/purchase/PurchasePack.h"
#include "store/purchase/PurchasePacks.h"
#include "store/rewards/QZAdRewardsController.h"
#include "store/purchase/QZPacksPurchaseManager.h"
#include "store/purchase/QZPurchaseManager.h"
#include "store/StoreConstants.h"
#include "store/StoreDevice.h"
#include "store/StoreLabels.h"

#include "sharing/core/QZBlockTaskFeedback.h"

#include "platform/analytics/AnalyticsService.h"
#include "platform/core/Error.h"
#include "platform/core/ErrorObject.h"
#include "platform/core/Format.h"
#include "platform/core/ValueObject.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/store/StoreProductDictionary.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

#include <algorithm>
#include <cmath>

namespace {

// The key is the English text itself, as with the k...Text constants, so rewording a constant also
// changes which translation is looked up.
std::string localized(const char* key) { return platform::Bundle::main().localizedString(key); }

// Used to postpone work to a later turn of the main run loop, so that the calling method finishes
// first.
constexpr double kListDelay = 0.01;
constexpr double kPendingAdRewardsDelay = 0.2;
// Seconds between the reference date (2001) and 1970.
constexpr double kReferenceToUnix = 978307200.0;

// The clock counts from 2001. Invite times are stored in Unix seconds because canShowFBInvite
// compares them with unixSeconds().
double unixNow() { return platform::Clock::shared().now() + kReferenceToUnix; }

// Passes no delegate, so pressing OK leaves the panel open, unlike the alert of
// upgradeDidFailedWithMsg.
void showPlainAlert(const std::string& message) {
    platform::AlertView::create("", message, {}, localized("OK"), {})->show();
}

} // namespace

PurchaseWithOffers::~PurchaseWithOffers() {
    platform::NotificationCenter::defaultCenter().removeObserver(*this);
    delegate_ = nullptr;
}

void PurchaseWithOffers::userDidReceivedGoodsViaAdOffer() {
    auto& defaults = platform::UserDefaults::standard();
    defaults.setBool(kReceivedGoodsViaAdKey, true);
    defaults.synchronize();
}

bool PurchaseWithOffers::didUserReceivedGoodsViaAdOffer() {
    return platform::UserDefaults::standard().boolForKey(kReceivedGoodsViaAdKey);
}

bool PurchaseWithOffers::isPad() { return StoreDevice::isTabletFamily(); }

// ---- init

void PurchaseWithOffers::initializeWithType(int type) {
    purchaseType_ = type;
    auto& center = platform::NotificationCenter::defaultCenter();
    // The handlers below hold the panel weakly, so being registered with the notification center
    // does not keep it alive.
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    center.addObserver(weak, kQZPurchaseRestoreDoneNotification, nullptr, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        // The notification is a broadcast and may answer a restore begun elsewhere; the flag lets
        // through just the one this panel started.
        if (!self || !self->isRestoring_)
            return;
        self->isRestoring_ = false;
        // A missing count is treated like zero: the panel stays open, its buttons return and the
        // user is told nothing was found. A nonzero count closes the panel.
        const auto* count = n.userInfo.find("count");
        if (count && count->asInt() != 0) {
            self->closePurchaseView();
            return;
        }
        self->activityIndicator_->stopAnimating();
        self->toggleButtons(true);
        self->noTransactionsWereRestored();
    });
    center.addObserver(weak, kQZPurchaseRestoreFailedNotification, nullptr, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self || !self->isRestoring_)
            return;
        self->isRestoring_ = false;
        self->activityIndicator_->stopAnimating();
        self->toggleButtons(true);
    });
    center.addObserver(weak, kQZPurchaseIAPSuccessNotification, nullptr, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self || !self->isBuying_)
            return;
        // Cleared before closing, so a repeated success notification finds no purchase pending and
        // is ignored.
        self->isBuying_ = false;
        self->closePurchaseView();
    });
    center.addObserver(weak, kQZPurchaseIAPFailNotification, nullptr, [weak](const platform::Notification&) {
        auto self = weak.lock();
        if (!self || !self->isBuying_)
            return;
        // A failed purchase returns the panel to its idle state, including removal of the
        // "Purchase in progress" text, so the user can try again.
        self->isBuying_ = false;
        self->activityIndicator_->stopAnimating();
        self->toggleButtons(true);
        self->setStatusText("");
    });
    QZPurchaseManager::sharedManager();
    numberFormatter_.setNumberStyle(platform::NumberFormatter::Style::Currency);
}

// Resolves purchase type to pack id to pack. A type without an id gives a null pack, which
// purchasePack later ignores, so callers need not check first.
void PurchaseWithOffers::initPurchasePacksWithOffers() {
    auto packs = PurchasePacks::sharedPacks();
    if (!packs)
        return;
    auto packOf = [&](const std::optional<std::string>& id) {
        return id ? packs->getPackWithId(*id) : nullptr;
    };
    purchasePackOne_ = packOf(packs->getPurchaseIdentifier(purchaseType_));
    // kTagAll serves both as a button tag and as the purchase type under which the "all" pack is
    // looked up.
    purchasePackAll_ = packOf(packs->getPurchaseIdentifier(kTagAll));
    // The id is kept besides the pack because openOfferView hands it to the offer view as its
    // cookies.
    appCircleRewardType_ = packs->getOfferIdentifier(purchaseType_);
    purchasePackOffer_ = packOf(appCircleRewardType_);
    purchasePackFBInvite_ = packs->getPackWithId(kPackFBInvite);
}

// ---- opening

void PurchaseWithOffers::loadView() {
    const auto size = platform::Screen::mainScreen().bounds().size;
    setView(platform::View::create({0, 0, size.width, size.height}));
}

// Creates the spinner and title without adding them to the view, then hides the controls until a
// list exists. The provider flags and packs are set before the route is chosen, since both the
// choice and the later list depend on them.
void PurchaseWithOffers::viewDidLoad() {
    platform::ViewController::viewDidLoad();
    const bool pad = isPad();
    if (!activityIndicator_) {
        activityIndicator_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
        activityIndicator_->setFrame({0, 0, 37, 37});
    }
    view()->setBackgroundColor(platform::Color::clear());
    if (!lblTitle_) {
        lblTitle_ = StoreLabels::shadowedTitle({0, 0, view()->bounds().size.width - 60, pad ? 120.0 : 60.0},
                                               pad ? 36 : 18);
    }
    auto& defaults = platform::UserDefaults::standard();
    // Counts openings up to the first purchase. logFlurryEventTimeBeforeFirstPurchase reports the
    // count, resets it and sets the flag that ends the counting here.
    if (!defaults.boolForKey(kCompletedFirstPurchaseKey)) {
        defaults.setInteger(kPurchaseOpenKey, defaults.integerForKey(kPurchaseOpenKey) + 1);
        defaults.synchronize();
    }
    toggleButtons(false);
    // Both provider flags start as false, so a subclass has to switch them on in this hook or
    // earlier for the test below to see them.
    setEnabledProviders();
    initPurchasePacksWithOffers();
    // With offers enabled and store purchases disabled, no product data is needed and the list can
    // appear without a request.
    if (appCircleEnabled_ && !inAppPurchaseEnabled_) {
        showPurchaseScreen();
        return;
    }
    activityIndicator_->startAnimating();
    setStatusText(findRequestingProductsText());
    requestProductData();
}

void PurchaseWithOffers::viewWillDisappear(bool animated) {
    platform::ViewController::viewWillDisappear(animated);
    // Makes buttonSelected drop taps while the panel is going away; viewDidDisappear lifts the
    // block again.
    isDisappearing_ = true;
}

void PurchaseWithOffers::viewDidDisappear(bool animated) {
    platform::ViewController::viewDidDisappear(animated);
    isDisappearing_ = false;
}

std::string PurchaseWithOffers::findRequestingProductsText() { return localized(kRequestingProductsText); }

// The controller over which pending rewards are shown by checkForPendingAdRewards. The base
// answers with the panel itself; a subclass can name another.
std::shared_ptr<platform::ViewController> PurchaseWithOffers::getParentViewCont() {
    return std::static_pointer_cast<platform::ViewController>(shared_from_this());
}

// Reached from showPurchaseScreen when addPurchaseButtons leaves the list empty, so a subclass
// whose list can be empty must override this.
std::string PurchaseWithOffers::findNoPurchaseOptionsText() {
    throw platform::NamedException(platform::NamedException::kInternalInconsistency, "Not implemented");
}

// Null when there is no app delegate; the methods here test the result before using it.
std::shared_ptr<CharacterStatus> PurchaseWithOffers::getCharacterStatus() const {
    auto app = VessioAppDelegate::getDelegate();
    return app ? app->characterStatus() : nullptr;
}

bool PurchaseWithOffers::isChildModeActive() const {
    auto app = VessioAppDelegate::getDelegate();
    return app && app->childMode();
}

// Does nothing before viewDidLoad has made the label.
void PurchaseWithOffers::setStatusText(const std::string& text) {
    if (lblTitle_)
        lblTitle_->setText(text);
}

// ---- products

void PurchaseWithOffers::requestProductData() {
    // Both routes end in processProducts: a list the manager already holds is used after a short
    // delay, otherwise the answer arrives by notification.
    auto manager = QZPurchaseManager::sharedManager();
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    if (manager->availableProducts()) {
        // Waiting a moment lets viewDidLoad return before the list is built. The products are read
        // again when the delay ends, in case the manager's list has changed meanwhile.
        platform::RunLoop::main().performAfterDelay(shared_from_this(), kListDelay, [weak] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto products = QZPurchaseManager::sharedManager()->availableProducts())
                self->processProducts(*products);
        });
        return;
    }
    auto& center = platform::NotificationCenter::defaultCenter();
    // The observers are in place before the request goes out, so an answer posted during the
    // request call itself is still heard.
    observesProducts_ = true;
    center.addObserver(weak, kQZPurchaseProductDataDoneNotification, nullptr, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self)
            return;
        // An object of another type, or none, becomes an empty product list, which processProducts
        // reports as a connection failure.
        auto dictionary = std::dynamic_pointer_cast<platform::StoreProductDictionary>(n.object);
        self->processProducts(dictionary ? dictionary->products() : Products{});
    });
    center.addObserver(weak, kQZPurchaseProductDataFailedNotification, nullptr, [weak](const platform::Notification& n) {
        auto self = weak.lock();
        if (!self)
            return;
        auto error = std::dynamic_pointer_cast<platform::ErrorObject>(n.object);
        self->processNotificationRequestProductDataFailure(error ? error->error() : platform::Error{});
    });
    manager->requestProductData();
}

// Removes the two product observers by name. The purchase and restore observers from
// initializeWithType must stay, so a blanket removal would be wrong here. The flag makes further
// calls harmless.
void PurchaseWithOffers::stopProductObservers() {
    if (!observesProducts_)
        return;
    observesProducts_ = false;
    auto& center = platform::NotificationCenter::defaultCenter();
    center.removeObserver(*this, kQZPurchaseProductDataDoneNotification);
    center.removeObserver(*this, kQZPurchaseProductDataFailedNotification);
}

void PurchaseWithOffers::processProducts(const Products& products) {
    // Holds the panel until the method returns, even if something called from here drops the last
    // outside reference.
    auto keepAlive = shared_from_this();
    availableProducts_ = products;
    stopProductObservers();
    // An empty list counts as a failure: the user gets an alert, and pressing its button closes
    // the panel.
    if (!products.empty())
        showPurchaseScreen();
    else
        upgradeDidFailedWithMsg(localized(kCannotConnectText));
}

void PurchaseWithOffers::processNotificationRequestProductDataFailure(const platform::Error& error) {
    auto keepAlive = shared_from_this();
    stopProductObservers();
    // Having no product identifiers means there is nothing to ask the store for, not that it
    // failed. Store purchases are turned off and the list is shown with whatever the subclass
    // still adds; other errors end in the closing alert.
    if (error.domain == QZPurchaseManager::kErrorDomain && error.code == QZPurchaseManager::kErrorNoProductIdentifiers) {
        inAppPurchaseEnabled_ = false;
        showPurchaseScreen();
    } else if (error.domain == QZPurchaseManager::kErrorDomain && error.code == QZPurchaseManager::kErrorNoInternet) {
        upgradeDidFailedWithMsg(localized(kNoInternetText));
    } else {
        upgradeDidFailedWithMsg(localized(kCannotConnectText));
    }
}

// ---- the list

void PurchaseWithOffers::showPurchaseScreen() {
    // Whether the optional is engaged, not whether it has entries, tells that the list was built.
    // An empty list therefore also counts as shown and is not built twice.
    if (purchaseButtons_)
        return;
    // Must come before addPurchaseButtons, because mutablePurchaseButtons dereferences this
    // optional.
    purchaseButtons_.emplace();
    purchaseButtons_->reserve(5);
    if (inAppPurchaseEnabled_ && availableProducts_ && !availableProducts_->empty()) {
        // The first product in key order sets the currency format for the whole panel; a null
        // entry leaves the formatter's locale as it was.
        if (const auto& product = availableProducts_->begin()->second)
            numberFormatter_.setLocale(product->priceLocale());
    }
    addPurchaseButtons();
    if (activityIndicator_)
        activityIndicator_->stopAnimating();
    if (!purchaseButtons_->empty()) {
        setStatusText("");
        positionAndAddButtons();
    } else {
        setStatusText(findNoPurchaseOptionsText());
    }
    // The host must have set the exit button by now, since this method runs once. Raising it keeps
    // sibling views, such as newly added list buttons in the same parent, from covering it.
    if (btnExit_) {
        std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
        btnExit_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto self = weak.lock())
                self->closePurchaseView();
        });
        if (auto parent = btnExit_->superview())
            parent->bringSubviewToFront(btnExit_);
    }
    toggleButtons(true);
    returnToFacebookInviteIfSignedOn();
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    // The delegate hears of the shown list in a later run loop turn, after this method has
    // finished. It is read at that time, so a delegate cleared in between is skipped.
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kListDelay, [weak] {
        auto self = weak.lock();
        if (self && self->delegate_)
            self->delegate_->afterPurchaseScreenShow();
    });
}

// An unknown id counts as not free, so filterFreePacks keeps it.
bool PurchaseWithOffers::isFreePack(const std::string& packId) const {
    auto packs = PurchasePacks::sharedPacks();
    auto pack = packs ? packs->getPackWithId(packId) : nullptr;
    return pack && pack->freeFlag();
}

// Packs that are not free pass through, and the input order is kept. Example with free a, c, d,
// paid b and a limit of 2: the first call keeps a, b, c and stores d. The next starts at d, keeps
// d and a, drops c and returns a, b, d, storing c for the call after.
std::vector<std::string> PurchaseWithOffers::filterFreePacks(const std::vector<std::string>& ids) {
    int n = 2;
    if (std::find(ids.begin(), ids.end(), kAdRewardsEntryId) != ids.end() &&
        QZAdRewardsController::sharedController()->isAdReady())
        n = 1;
    // Applied last, so a grid count of 1 or more overrides both defaults; zero or a negative count
    // leaves them in force.
    if (auto grid = RiduZoviRido::sharedRiduZoviRido()) {
        const int count = grid->purchaseScreenFreeOffersCount();
        if (count >= 1)
            n = count;
    }
    auto& defaults = platform::UserDefaults::standard();
    std::size_t start = 0;
    // A stored id that is no longer in the list is ignored and the rotation starts again from the
    // top.
    if (auto next = defaults.stringForKey(kNextFreePackKey)) {
        auto it = std::find(ids.begin(), ids.end(), *next);
        if (it != ids.end())
            start = static_cast<std::size_t>(it - ids.begin());
    }
    std::vector<bool> keep(ids.size(), true);
    std::optional<std::string> next;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        // Walks the list once from the start position and wraps round. With an empty list the loop
        // body is not entered, so there is no division by zero.
        const std::size_t i = (start + k) % ids.size();
        if (!isFreePack(ids[i]))
            continue;
        if (n > 0) {
            --n;
            continue;
        }
        // The first free pack left out this time gets the first place next time.
        if (!next)
            next = ids[i];
        keep[i] = false;
    }
    std::vector<std::string> result;
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (keep[i])
            result.push_back(ids[i]);
    // When every free pack fitted there is nothing to rotate, so an old position is cleared.
    if (next)
        defaults.setString(kNextFreePackKey, *next);
    else
        defaults.removeObject(kNextFreePackKey);
    return result;
}

// Hides or shows what exists at the moment and skips controls not yet made. Entries in
// purchaseButtons_ must not be null, as they are used unchecked. The offer button also needs its
// provider enabled.
void PurchaseWithOffers::toggleButtons(bool show) {
    const bool circle = appCircleEnabled_ && show;
    if (btnAppCircle_)
        btnAppCircle_->setHidden(!circle);
    for (const auto& control : {btnExit_, btnBuyOne_})
        if (control)
            control->setHidden(!show);
    if (purchaseButtons_)
        for (const auto& button : *purchaseButtons_)
            button->setHidden(!show);
}

// Stacks the buttons in one column, centred and then moved down by 30 points, or 60 on a tablet.
// Pass false after removing a button, to close the gap without adding the remaining ones to the
// view again.
void PurchaseWithOffers::positionAndAddButtons(bool add) {
    if (!purchaseButtons_)
        return;
    const bool pad = isPad();
    const double x = pad ? 130 : 40, width = pad ? 556 : 278, height = pad ? 258 : 129, gap = pad ? 2 : 1;
    const auto count = static_cast<double>(purchaseButtons_->size());
    // Three phone buttons take 129 + 2 * 130 = 389 points. In a view 480 high the first one starts
    // at (480 - 389) / 2 + 30 = 75.5 and the next at 205.5.
    const double total = count < 2 ? height : height + (count - 1) * (height + gap);
    double y = (view()->bounds().size.height - total) * 0.5 + (pad ? 60 : 30);
    for (const auto& button : *purchaseButtons_) {
        button->setFrame({x, y, width, height});
        if (add)
            view()->addSubview(button);
        y += height + gap;
    }
}

// ---- offers

void PurchaseWithOffers::openOfferView(const std::shared_ptr<platform::Object>& offer,
                                       const std::shared_ptr<PurchasePack>& pack) {
    // One offer view at a time: the pointer stays set until closeAppCircleView clears it.
    if (appCircleOffer_)
        return;
    // With neither an offer nor a pack nothing is presented, but the spinner still stops and the
    // buttons come back, so the panel stays usable.
    if (offer || pack) {
        auto offerView = AppCircleOfferView::create(offer, isPad());
        offerView->setDelegate(weakAs<PurchaseWithOffers>());
        offerView->setStatus(getCharacterStatus());
        if (offer && appCircleRewardType_)
            offerView->setCookies(*appCircleRewardType_);
        offerView->setPack(pack);
        appCircleOffer_ = offerView;
        presentViewController(offerView, true);
    }
    if (activityIndicator_)
        activityIndicator_->stopAnimating();
    toggleButtons(true);
}

// Restores the list and drops the offer view, which allows openOfferView to present a new one. The
// dismissal itself is not done here.
void PurchaseWithOffers::closeAppCircleView() {
    if (activityIndicator_)
        activityIndicator_->stopAnimating();
    toggleButtons(true);
    appCircleOffer_.reset();
}

// ---- taps and purchases

void PurchaseWithOffers::buttonSelected(const std::shared_ptr<platform::Button>& sender) {
    // A running spinner means a product request, purchase or restore is under way, so a second tap
    // must not start another.
    if ((activityIndicator_ && activityIndicator_->isAnimating()) || isDisappearing_ || !sender)
        return;
    // The panel's own tags are tested first, so a purchase type with the same number would not
    // reach the lookup at the end. The single-buy button is recognised by identity, not by tag.
    const auto tag = sender->tag();
    if (tag == kTagAll)
        purchasePack(purchasePackAll_);
    else if (tag == kTagFBInvite)
        purchasePack(purchasePackFBInvite_);
    else if (tag == kTagOffer)
        purchasePack(purchasePackOffer_);
    else if (sender == btnBuyOne_)
        purchasePack(purchasePackOne_);
    else {
        auto packs = PurchasePacks::sharedPacks();
        // Without packs the id is empty too, so packs is not dereferenced below; an unknown tag
        // ends as a null pack and does nothing.
        auto id = packs ? packs->getPurchaseIdentifier(static_cast<int>(tag)) : std::nullopt;
        purchasePack(id ? packs->getPackWithId(*id) : nullptr);
    }
}

// The first matching case wins, and the ids are compared rather than the pointers. The "one" and
// "all" packs go to the offer view just when they have offers; otherwise they fall through to a
// normal store purchase.
void PurchaseWithOffers::purchasePack(const std::shared_ptr<PurchasePack>& pack) {
    if (!pack)
        return;
    const auto& id = pack->packId();
    platform::Dictionary args;
    args.set("purchaseItem", id);
    if (purchasePackOffer_ && id == purchasePackOffer_->packId()) {
        showAppCircleOfferForPack(pack);
        QZAnalitics::event("AppCircleInstallApp", args);
    } else if (((purchasePackOne_ && id == purchasePackOne_->packId()) ||
                (purchasePackAll_ && id == purchasePackAll_->packId())) &&
               pack->hasOffers()) {
        showAppCircleOfferForPack(pack);
    } else if (purchasePackFBInvite_ && id == purchasePackFBInvite_->packId()) {
        showFBInviteDialog();
    } else {
        setStatusText(localized(kPurchaseInProgressText));
        if (activityIndicator_)
            activityIndicator_->startAnimating();
        toggleButtons(false);
        // Set before the manager is called, so a result posted during that call is already
        // recognised as this panel's own.
        isBuying_ = true;
        auto manager = std::dynamic_pointer_cast<QZPacksPurchaseManager>(QZPurchaseManager::sharedManager());
        if (manager)
            manager->purchaseProductForPack(pack);
        // Called as a store purchase starts; the method itself makes sure the event goes out once.
        logFlurryEventTimeBeforeFirstPurchase();
        QZAnalitics::event("InAppPurchaseStarted", args);
    }
}

void PurchaseWithOffers::logFlurryEventTimeBeforeFirstPurchase() {
    auto& defaults = platform::UserDefaults::standard();
    if (defaults.boolForKey(kCompletedFirstPurchaseKey))
        return;
    double v = (platform::Clock::shared().now() - defaults.doubleForKey(kTimeBeforeFirstPurchaseKey)) / 6400.0;
    // From 2 upwards the fraction is cut off: 2.7 is logged as "2.00", while 1.75 stays "1.75".
    if (v >= 2.0)
        v = std::floor(v);
    platform::Dictionary params;
    params.set("purchaseOpen", platform::format("%d", static_cast<int>(defaults.integerForKey(kPurchaseOpenKey))));
    params.set("timeBeforeFirstPurchase1", platform::format("%.2f", v));
    if (auto service = platform::AnalyticsService::current())
        service->logEvent("InAppFirstTime", params);
    // Set even when no analytics service exists, so the event is not attempted again. The same
    // flag stops viewDidLoad from counting openings.
    defaults.setBool(kCompletedFirstPurchaseKey, true);
    defaults.setInteger(kPurchaseOpenKey, 0);
    defaults.setDouble(kTimeBeforeFirstPurchaseKey, 0.0);
    defaults.synchronize();
}

// The outcome arrives through the restore observers of initializeWithType, which react because the
// flag is raised before the manager starts.
void PurchaseWithOffers::startRestoringTransactions() {
    isRestoring_ = true;
    if (activityIndicator_)
        activityIndicator_->startAnimating();
    toggleButtons(false);
    QZPurchaseManager::sharedManager()->startRestoringTransactions();
}

void PurchaseWithOffers::noTransactionsWereRestored() { showPlainAlert(localized(kNotBoughtText)); }

// ---- closing

void PurchaseWithOffers::closePurchaseView(bool dismiss) {
    if (didClose_)
        return;
    // Marked before anything is called, so a dismissal or delegate that leads back here cannot
    // report the closing twice.
    didClose_ = true;
    // Dismissing or informing the delegate may release the host's reference to the panel; this one
    // lasts until the method returns.
    auto keepAlive = shared_from_this();
    // returnToFacebookInviteIfSignedOn requires this mark, so clearing it keeps the next opening
    // from resuming the invite.
    if (auto app = VessioAppDelegate::getDelegate())
        app->setIsSingleSignOnStart(false);
    if (dismiss && presentingViewController())
        dismissViewControllerAnimated(false);
    // The delegate is a raw, non-owning pointer: its owner must clear it before going away. It is
    // told last, once the dismissal has been started.
    if (delegate_)
        delegate_->closePurchase();
}

void PurchaseWithOffers::upgradeDidFailedWithMsg(const std::string& message) {
    // The panel deliberately owns itself while the alert is up, so it is still there to receive
    // the button press even if the host lets go.
    alertHold_ = shared_from_this();
    platform::AlertView::create("", message, std::static_pointer_cast<platform::AlertViewDelegate>(
                                                 std::static_pointer_cast<PurchaseWithOffers>(shared_from_this())),
                                localized("OK"), {})
        ->show();
}

void PurchaseWithOffers::clickedButtonAtIndex(platform::AlertView& alert, int index) {
    (void)alert, (void)index;
    // Moving the self-reference into a local breaks the ownership cycle, yet keeps the panel alive
    // until closing is complete.
    auto hold = std::move(alertHold_);
    closePurchaseView();
}

// ---- the invite

void PurchaseWithOffers::doneFacebookInvite(const std::optional<std::vector<std::string>>& ids) {
    if (!ids) {
        cancelledFacebookInvite();
        return;
    }
    auto status = getCharacterStatus();
    if (status) {
        auto excluded = status->facebookInviteExcludeIds().value_or(std::vector<std::string>{});
        // Counts newly invited friends. Each one joins the excluded list at once, so an id
        // repeated in the same answer, or invited earlier, earns nothing.
        int n = 0;
        for (const auto& id : *ids) {
            if (std::find(excluded.begin(), excluded.end(), id) != excluded.end())
                continue;
            excluded.push_back(id);
            ++n;
        }
        if (n >= 1) {
            const double now = unixNow();
            auto times = status->facebookInviteLastFewTimes().value_or(std::vector<double>{});
            // Relies on the times being stored oldest first, which appending at the end maintains:
            // everything before the first time inside the window is dropped, or the whole list if
            // none is recent.
            times.erase(times.begin(), std::find_if(times.begin(), times.end(),
                                                    [&](double t) { return t >= now - kInviteWindow; }));
            // With 3 recent invites and 1 new one the total is 4, so the time is recorded. One
            // more makes 5: the entry is then blocked for 86400 seconds and the count starts
            // afresh.
            if (static_cast<int>(times.size()) + n < kInvitesPerWindow) {
                times.insert(times.end(), static_cast<std::size_t>(n), now);
            } else {
                status->setFacebookInviteShowAfterTime(now + kInviteWindow);
                times.clear();
            }
            status->setFacebookInviteLastFewTimes(times);
            status->setFacebookInviteExcludeIds(excluded);
            status->awardFacebookInvite(n);
            status->checkForPendingRewardsToShowInTopViewController();
        }
    }
    // Runs even without a character status. The button must leave both the view and the list, or
    // the layout below would reserve a slot for it.
    if (btnFBInvite_) {
        btnFBInvite_->removeFromSuperview();
        if (purchaseButtons_)
            std::erase(*purchaseButtons_, btnFBInvite_);
        btnFBInvite_.reset();
    }
    positionAndAddButtons(false);
}

QZFacebookSdkInviteHelper& PurchaseWithOffers::makeInviteHelper() {
    if (!inviteHelper_) {
        auto delegate = VessioAppDelegate::getDelegate();
        inviteHelper_ = QZFacebookSdkInviteHelper::initWithFacebookSsoManager(delegate ? delegate->facebookSsoManager() : nullptr);
    }
    return *inviteHelper_;
}

// Resumes the invite when the app was started by the sign-on return and the saved status says an
// invite was pending.
void PurchaseWithOffers::returnToFacebookInviteIfSignedOn() {
    auto delegate = VessioAppDelegate::getDelegate();
    auto status = getCharacterStatus();
    if (!delegate || !delegate->isSingleSignOnStart() || !status || !status->returnToFacebookInvite())
        return;
    // If authorization is still needed the invite is not resumed, so coming back without it does
    // not send the user straight to sign-in again.
    if (!makeInviteHelper().shouldAuthorize())
        showFBInviteDialog();
}

// Also creates the invite helper as a side effect, which showFBInviteDialog depends on. Without a
// character status there is no waiting time to respect, so availability alone decides.
bool PurchaseWithOffers::canShowFBInvite() {
    if (!makeInviteHelper().available())
        return false;
    auto status = getCharacterStatus();
    return !status || status->facebookInviteShowAfterTime() <= platform::Clock::shared().date().unixSeconds();
}

void PurchaseWithOffers::showFBInviteDialog() {
    // Past this line the helper exists: either it was made before, or canShowFBInvite has just
    // made it. An existing helper skips the waiting-time check.
    if (!inviteHelper_ && !canShowFBInvite())
        return;
    const std::string message = localized("Can you drag toilet paper faster than me?");
    auto self = std::dynamic_pointer_cast<QZFacebookSdkInviteHelperInviteDelegate>(shared_from_this());
    // Evaluated when the dialog opens rather than now, so after a sign-in the current list of
    // excluded friends is used.
    auto excluded = [weak = weakAs<PurchaseWithOffers>()] {
        auto panel = weak.lock();
        auto status = panel ? panel->getCharacterStatus() : nullptr;
        return status ? status->facebookInviteExcludeIds() : std::nullopt;
    };
    if (!inviteHelper_->shouldAuthorize()) {
        inviteHelper_->showInviteFriendsDialogWithMessage(message, std::nullopt, excluded(), self);
        return;
    }
    if (auto status = getCharacterStatus()) {
        // The sign-in may leave the app: the return finds the invite pending.
        status->setReturnToFacebookInvite(true);
        // Saved before the authorization starts, because the app might not be running when the
        // sign-in ends.
        status->saveNewStatusNow();
    }
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    // The callbacks hold the panel weakly, so one that arrives after the panel is gone does
    // nothing. Success opens the dialog directly; cancel and error go through the same methods as
    // the dialog's own results.
    inviteHelper_->authorizeWithFeedback(QZBlockTaskFeedback::initWithBlocks(
        [] {},
        [weak] {
            if (auto panel = weak.lock())
                panel->inviteCanceled();
        },
        [weak, message, excluded](const platform::Value&) {
            if (auto panel = weak.lock())
                panel->inviteHelper_->showInviteFriendsDialogWithMessage(
                    message, std::nullopt, excluded(),
                    std::dynamic_pointer_cast<QZFacebookSdkInviteHelperInviteDelegate>(panel->shared_from_this()));
        },
        [weak](const platform::Error& error) {
            if (auto panel = weak.lock())
                panel->inviteFailed(error);
        }));
}

// The account access error gets a hint the user can act on in Settings; the rest get a general
// retry message. Both leave the panel open.
void PurchaseWithOffers::inviteFailed(const platform::Error& error) {
    if (error.domain == kAccountAccessErrorDomain && error.code == 1)
        showPlainAlert(localized(kEnableFacebookText));
    else
        failedFacebookInvite();
}

void PurchaseWithOffers::failedFacebookInvite() { showPlainAlert(localized(kTryAgainLaterText)); }

// ---- the rewarded-video entry

void PurchaseWithOffers::setBtnAdRewards(std::shared_ptr<PurchaseButtonWithOffers> button) {
    // Passing null forgets the button but keeps the observers. Their handlers cope with a missing
    // button, and a later button reuses them.
    btnAdRewards_ = std::move(button);
    if (btnAdRewards_)
        addAdRewardsObservers();
}

void PurchaseWithOffers::addAdRewardsObservers() {
    // Without this guard every new button would add another pair of observers and each event would
    // be handled several times.
    if (receivesAdRewardsNotifications_)
        return;
    receivesAdRewardsNotifications_ = true;
    auto& center = platform::NotificationCenter::defaultCenter();
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    center.addObserver(weak, QZAdRewardsController::kAdDismissedNotification, nullptr,
                       [weak](const platform::Notification& n) {
                           // A notification without a boolean value means no spinner; the check
                           // for pending rewards is made regardless.
                           auto value = std::dynamic_pointer_cast<platform::ValueObject>(n.object);
                           if (auto self = weak.lock())
                               self->adRewardsAdDissmised(value && value->value().asBool());
                       });
    center.addObserver(weak, QZAdRewardsController::kStateChangeNotification, nullptr,
                       [weak](const platform::Notification&) {
                           if (auto self = weak.lock())
                               self->adRewardsStateChanged();
                       });
}

void PurchaseWithOffers::adRewardsAdDissmised(bool showSpinner) {
    std::weak_ptr<PurchaseWithOffers> weak = weakAs<PurchaseWithOffers>();
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kPendingAdRewardsDelay, [weak] {
        if (auto self = weak.lock())
            self->checkForPendingAdRewards();
    });
    // The spinner stays until adRewardsStateChanged reports a ready ad or removes the entry.
    if (showSpinner && btnAdRewards_)
        btnAdRewards_->showSpinner(true);
}

void PurchaseWithOffers::checkForPendingAdRewards() {
    if (auto status = getCharacterStatus())
        status->checkForPendingRewardsToShowInViewController(getParentViewCont());
}

// Three outcomes: a ready ad shows its reward amount, a loading one shows the spinner, and with
// neither the entry is taken out of the shop.
void PurchaseWithOffers::adRewardsStateChanged() {
    if (!btnAdRewards_)
        return;
    auto controller = QZAdRewardsController::sharedController();
    if (controller->isAdReady()) {
        btnAdRewards_->setLabelText(controller->getAvailableAmountRewardedString());
        btnAdRewards_->showSpinner(false);
    } else if (controller->isAdLoading() || controller->isLoadNewAdStartSeq()) {
        btnAdRewards_->showSpinner(true);
    } else {
        // This local reference keeps the button valid while the list and the member let go of it.
        auto button = btnAdRewards_;
        if (purchaseButtons_)
            std::erase(*purchaseButtons_, std::static_pointer_cast<platform::Button>(button));
        // Runs after the erase so the remaining buttons close the gap; false because they are
        // already in the view.
        positionAndAddButtons(false);
        button->removeFromSuperview();
        setBtnAdRewards(nullptr);
    }
}
