#pragma once

// PurchaseWithOffers: the shop panel. A view controller whose view holds a column of pack
// buttons; its spinner and one-line status label are placed by the host. It asks the purchase
// managers for the store's products, lets its subclass build the list (addPurchaseButtons),
// answers taps (store purchase, restore, offer view, invite, rewarded video), follows the
// managers' notifications only for the purchase or restore it started itself, and tells its
// delegate once when it is done. It never presents itself.
//
// Opening order: make it with a subclass's create (which runs initializeWithType), set up its
// packs, put it into a host that becomes its delegate, present the host. Main thread only; the
// panel observes notifications and delayed performs weakly and stops at release.
//
// The class-level notice that goods were received through an ad offer is kept in the user
// default "didUserReceivedGoodsViaAd" (written through at once; the grid request reports it as
// "adOffers").

#include "store/purchase/PurchaseWithOffersDelegate.h"

#include "sharing/services/facebook/QZFacebookSdkInviteHelper.h"

#include "platform/core/Error.h"
#include "platform/foundation/time/NumberFormatter.h"
#include "platform/store/StoreProduct.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/controllers/ViewController.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ActivityIndicator;
class Button;
class Label;
class View;
} // namespace platform

class AppCircleOfferView;
class CharacterStatus;
class PurchaseButtonWithOffers;
class PurchasePack;

class PurchaseWithOffers : public platform::ViewController,
                           public platform::AlertViewDelegate,
                           public QZFacebookSdkInviteHelperInviteDelegate {
public:
    using Products = std::map<std::string, std::shared_ptr<platform::StoreProduct>>;

    static constexpr const char* kReceivedGoodsViaAdKey = "didUserReceivedGoodsViaAd";
    static constexpr const char* kPurchaseOpenKey = "purchaseOpen";
    static constexpr const char* kCompletedFirstPurchaseKey = "completedFirstPurchase";
    static constexpr const char* kTimeBeforeFirstPurchaseKey = "timeBeforeFirstPurchase1";
    static constexpr const char* kNextFreePackKey = "nextFreePack";
    static constexpr const char* kAdRewardsEntryId = "gcAdRewards";

    // Button tags the panel interprets itself; any other tag is a purchase type.
    static constexpr int kTagAll = 1;
    static constexpr int kTagOffer = 3;
    static constexpr int kTagFBInvite = 201201183;

    static constexpr const char* kRequestingProductsText = "Just a moment...";
    static constexpr const char* kCannotConnectText = "Cannot connect to iTunes App Store";
    static constexpr const char* kNoInternetText =
        "You cannot make a purchase because you are currently not connected to the internet. Please make "
        "sure you have an internet connection and try again.";
    static constexpr const char* kPurchaseInProgressText = "Purchase in progress";
    static constexpr const char* kNotBoughtText = "You have not bought this purchase yet.";
    static constexpr const char* kAccountAccessErrorDomain = "QZIos6AccountAccessErrorDomain";
    static constexpr const char* kEnableFacebookText = "Go to Settings -> Facebook and enable Facebook for this app.";
    static constexpr const char* kTryAgainLaterText = "Please try again later.";
    static constexpr double kInviteWindow = 86400;
    static constexpr int kInvitesPerWindow = 5;

    ~PurchaseWithOffers() override;

    std::string className() const override { return "PurchaseWithOffers"; }

    static void userDidReceivedGoodsViaAdOffer();
    static bool didUserReceivedGoodsViaAdOffer();

    // Common init: the type, the purchase managers' notifications, the shared purchase manager
    // and the currency formatter.
    void initializeWithType(int type);
    // The type's "one", "all" and offer packs with their two-for-one offers, and the invite pack.
    virtual void initPurchasePacksWithOffers();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // Hooks for the product panel.
    virtual std::string findRequestingProductsText();
    virtual std::shared_ptr<platform::ViewController> getParentViewCont();
    // Raises NSInternalInconsistencyException "Not implemented" in the base.
    virtual std::string findNoPurchaseOptionsText();
    virtual void addPurchaseButtons() {}
    virtual void showAppCircleOfferForPack(const std::shared_ptr<PurchasePack>& pack) { (void)pack; }
    virtual void setEnabledProviders() {}
    virtual void cancelledFacebookInvite() {}
    virtual void noTransactionsWereRestored();
    virtual void positionAndAddButtons(bool add);
    void positionAndAddButtons() { positionAndAddButtons(true); }
    virtual void closePurchaseView() { closePurchaseView(true); }

    std::shared_ptr<CharacterStatus> getCharacterStatus() const;
    bool isChildModeActive() const;
    bool isFreePack(const std::string& packId) const;
    // Keeps the entries that fit: N free entries (2; 1 with a ready video listed; the grid's
    // "iapFreeOffersCount" when 1 or more), in rotation from "nextFreePack".
    std::vector<std::string> filterFreePacks(const std::vector<std::string>& ids);
    void toggleButtons(bool show);
    // Builds and shows the list, once.
    void showPurchaseScreen();

    void openOfferView(const std::shared_ptr<platform::Object>& offer, const std::shared_ptr<PurchasePack>& pack);
    void closeAppCircleView();

    // The action of every list button.
    virtual void buttonSelected(const std::shared_ptr<platform::Button>& sender);
    // Acts on one pack: offer view, invite, or a store purchase. Nothing for null.
    void purchasePack(const std::shared_ptr<PurchasePack>& pack);
    void logFlurryEventTimeBeforeFirstPurchase();
    // Closes once: the delegate's closePurchase.
    void closePurchaseView(bool dismiss);
    // An alert whose button closes the panel.
    void upgradeDidFailedWithMsg(const std::string& message);
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    void requestProductData();
    void processNotificationRequestProductDataFailure(const platform::Error& error);
    void processProducts(const Products& products);

    bool canShowFBInvite();
    // The invite dialog: at once, or after the helper's authorization (which may leave the app).
    virtual void showFBInviteDialog();
    // Credits new invited friends and hides the entry for a day after five within a day.
    void doneFacebookInvite(const std::optional<std::vector<std::string>>& ids);
    void inviteSuccess(const std::vector<std::string>& ids) override { doneFacebookInvite(ids); }
    void inviteCanceled() override { cancelledFacebookInvite(); }
    void inviteFailed(const platform::Error& error) override;
    const std::shared_ptr<QZFacebookSdkInviteHelper>& inviteHelper() const { return inviteHelper_; }
    void failedFacebookInvite();

    void startRestoringTransactions();

    // The rewarded-video entry; a non-null button starts the two observers (once).
    void setBtnAdRewards(std::shared_ptr<PurchaseButtonWithOffers> button);
    void addAdRewardsObservers();
    void checkForPendingAdRewards();
    void adRewardsAdDissmised(bool showSpinner);
    void adRewardsStateChanged();

    // Accessors.
    int purchaseType() const { return purchaseType_; }
    PurchaseWithOffersDelegate* delegate() const { return delegate_; }
    void setDelegate(PurchaseWithOffersDelegate* delegate) { delegate_ = delegate; }
    const std::optional<Products>& availableProducts() const { return availableProducts_; }
    const std::shared_ptr<platform::ActivityIndicator>& activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<platform::Label>& lblTitle() const { return lblTitle_; }
    const std::shared_ptr<platform::Button>& btnExit() const { return btnExit_; }
    void setBtnExit(std::shared_ptr<platform::Button> button) { btnExit_ = std::move(button); }
    const std::shared_ptr<platform::Button>& btnFBInvite() const { return btnFBInvite_; }
    void setBtnFBInvite(std::shared_ptr<platform::Button> button) { btnFBInvite_ = std::move(button); }
    const std::shared_ptr<PurchaseButtonWithOffers>& btnAdRewards() const { return btnAdRewards_; }
    const std::shared_ptr<AppCircleOfferView>& appCircleOffer() const { return appCircleOffer_; }
    const std::optional<std::vector<std::shared_ptr<platform::Button>>>& purchaseButtons() const {
        return purchaseButtons_;
    }
    std::vector<std::shared_ptr<platform::Button>>& mutablePurchaseButtons() { return *purchaseButtons_; }
    bool inAppPurchaseEnabled() const { return inAppPurchaseEnabled_; }
    void setInAppPurchaseEnabled(bool enabled) { inAppPurchaseEnabled_ = enabled; }
    bool appCircleEnabled() const { return appCircleEnabled_; }
    void setAppCircleEnabled(bool enabled) { appCircleEnabled_ = enabled; }
    bool isBuying() const { return isBuying_; }
    bool isRestoring() const { return isRestoring_; }
    bool didClose() const { return didClose_; }
    bool receivesAdRewardsNotifications() const { return receivesAdRewardsNotifications_; }
    const platform::NumberFormatter& numberFormatter() const { return numberFormatter_; }
    const std::shared_ptr<PurchasePack>& purchasePackOne() const { return purchasePackOne_; }
    const std::shared_ptr<PurchasePack>& purchasePackAll() const { return purchasePackAll_; }
    const std::shared_ptr<PurchasePack>& purchasePackOffer() const { return purchasePackOffer_; }
    const std::shared_ptr<PurchasePack>& purchasePackFBInvite() const { return purchasePackFBInvite_; }
    const std::shared_ptr<PurchasePack>& purchasePackInfinity() const { return purchasePackInfinity_; }
    void setPurchasePackInfinity(std::shared_ptr<PurchasePack> pack) { purchasePackInfinity_ = std::move(pack); }

protected:
    PurchaseWithOffers() = default;

    int purchaseType_ = 0;
    std::optional<Products> availableProducts_;
    std::shared_ptr<platform::ActivityIndicator> activityIndicator_;
    std::shared_ptr<AppCircleOfferView> appCircleOffer_;
    std::optional<std::string> appCircleRewardType_;
    bool inAppPurchaseEnabled_ = false;
    bool appCircleEnabled_ = false;
    std::shared_ptr<PurchasePack> purchasePackOne_;
    std::shared_ptr<PurchasePack> purchasePackAll_;
    std::shared_ptr<PurchasePack> purchasePackOffer_;
    std::shared_ptr<PurchasePack> purchasePackFBInvite_;
    bool isDisappearing_ = false;
    std::shared_ptr<PurchasePack> purchasePackInfinity_;
    platform::NumberFormatter numberFormatter_;
    std::shared_ptr<platform::Label> lblTitle_;
    std::shared_ptr<platform::Button> btnExit_;
    std::shared_ptr<platform::Button> btnBuyOne_;
    std::shared_ptr<platform::Button> btnAppCircle_;
    std::shared_ptr<platform::Button> btnFBInvite_;
    std::shared_ptr<QZFacebookSdkInviteHelper> inviteHelper_;
    bool didClose_ = false;
    bool isRestoring_ = false;
    bool isBuying_ = false;
    bool receivesAdRewardsNotifications_ = false;
    std::shared_ptr<PurchaseButtonWithOffers> btnAdRewards_;
    std::optional<std::vector<std::shared_ptr<platform::Button>>> purchaseButtons_;

private:
    void stopProductObservers();
    void setStatusText(const std::string& text);
    // The invite helper, made over the app's sign-on manager on first need.
    QZFacebookSdkInviteHelper& makeInviteHelper();
    // Back in the store after signing in for the invite: the invite goes on.
    void returnToFacebookInviteIfSignedOn();
    static bool isPad();

    PurchaseWithOffersDelegate* delegate_ = nullptr;
    bool observesProducts_ = false;
    std::shared_ptr<platform::Object> alertHold_;
};
