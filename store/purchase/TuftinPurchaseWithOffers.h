#pragma once

// TuftinPurchaseWithOffers: the product's shop panel. It picks the entries of the toothpaste store
// (paid packs, restore and the free entries: newsletter, push registration, like, invite, daily
// reminder, app-install offer, rewarded video), orders them by the grid's priorities, lays them
// out in a centred column and answers the taps of its own entries; paid packs, the invite and
// the offer go to the base panel. Free packs themselves are credited by the character status.
//
// Openers: initWithType(0), setUserHasEnoughCoins(true), initPurchasePacksWithOffers(removeAdsMode,
// unlockAllFirst), then a purchase screen around it. Main thread only; the newsletter check and
// its timeout are delayed performs cancelled on close and at release.

#include "marketing/NewsletterController.h"
#include "shell/settings/QZSettingsTimePickerViewController.h"
#include "store/purchase/PurchaseWithOffers.h"

#include <memory>
#include <string>
#include <vector>

class TuftinPurchaseWithOffers : public PurchaseWithOffers,
                                 public NewsletterControllerDelegate,
                                 public QZSettingsTimePickerDelegate {
public:
    static constexpr const char* kNoPurchaseOptionsText = "You cannot earn more toothpastes at the moment.";
    static constexpr const char* kCheckingNewsletterText = "Checking your newsletter subscription...";
    static constexpr const char* kNewsletterNotVerifiedText =
        "We couldn't verify your newsletter subscription just yet. Don't worry, you'll get your toothpastes soon...";
    static constexpr const char* kDailyReminderQuestion =
        "Do you want a reminder to brush your teeth + 1 FREE daily toothpaste?";
    static constexpr const char* kDailyReminderConfirmed =
        "Daily reminder is ON. Press i on the main screen to switch it OFF.";
    static constexpr const char* kNotBoughtOfferText =
        "You have not bought this purchase yet. Do you want to buy it now?";

    // Entry ids of the order lists besides the packs' own ids.
    static constexpr const char* kRestoreEntryId = "restore";

    // Button tags of the product's own entries.
    static constexpr int kTagNewsletter = 201108021;
    static constexpr int kTagPushRegistration = 201108022;
    static constexpr int kTagFBLike = 201201182;
    static constexpr int kTagRestore = 201208111;
    static constexpr int kTagDailyReminder = 201212111;
    static constexpr int kTagAdRewards = 201307111;

    // Alert tags.
    static constexpr int kAlertNothingRestored = 201208112;
    static constexpr int kAlertNewsletterTimeout = 282395;
    static constexpr int kAlertDailyReminder = 288882;
    static constexpr int kAlertDailyReminderConfirmed = 388883;

    // The shop asks the newsletter dialog with this count.
    static constexpr int kNewsletterAskCount = -7578;
    static constexpr double kNewsletterCheckInterval = 1.0;
    static constexpr double kNewsletterTimeout = 20.0;

    TuftinPurchaseWithOffers() = default;
    ~TuftinPurchaseWithOffers() override;
    // Type 0 is the main store.
    static std::shared_ptr<TuftinPurchaseWithOffers> initWithType(int type);

    std::string className() const override { return "TuftinPurchaseWithOffers"; }

    void setUserHasEnoughCoins(bool enough) { userHasEnoughCoins_ = enough; }
    // The base's packs, both flags, then the product's packs. With showInstructions (the
    // remove-ads mode) only paid packs and restore are listed.
    void initPurchasePacksWithOffers(bool showInstructions, bool unlockAllPuzzlesPackFirst);
    using PurchaseWithOffers::initPurchasePacksWithOffers;

    std::string findNoPurchaseOptionsText() override;
    // App-install offers on; store purchases while the store can take payments.
    void setEnabledProviders() override;
    // Whether the like entry may be offered: no like pending or rewarded, and a grid link.
    bool isFBLikeEnabled() const;
    // The ordered, filtered entry ids of the list.
    std::vector<std::string> purchaseEntryIds();
    void addPurchaseButtons() override;
    // A product button (QZTuftinPurchaseButton) for the pack under the tag.
    std::shared_ptr<PurchaseButtonWithOffers> createPurchaseButtonForPack(const std::shared_ptr<PurchasePack>& pack,
                                                                          int tag);
    // A centred column from y 10 (25 on tablets), gaps of 10; the final y is the panel's height.
    void positionAndAddButtons(bool add) override;
    using PurchaseWithOffers::positionAndAddButtons;
    // The host when it is a view controller, else the panel.
    std::shared_ptr<platform::ViewController> getParentViewCont() override;
    void buttonSelected(const std::shared_ptr<platform::Button>& sender) override;
    void noTransactionsWereRestored() override;
    void closePurchaseView() override;
    void stopCheckingForNewsletterSubscriptionStatus() { closePurchaseView(); }
    void clickedButtonAtIndex(platform::AlertView& alert, int index) override;

    // The daily reminder.
    void enableDailyReminderReward();
    void showDailyReminderDialog();
    void showDailyReminderTimeDialog();
    void showDailyReminderConfirmedDialog();
    bool dailyReminderTimeDialogSave() override;
    bool dailyReminderTimeDialogCancel() override;

    // The newsletter check after the subscription mail.
    bool newsletterSubscriptionMailSent() override;
    void newsletterCheckLoop();
    void newsletterCheckTimeout();

    int type() const { return purchaseType(); }
    bool userHasEnoughCoins() const { return userHasEnoughCoins_; }
    bool showsInstructions() const { return showInstructions_; }
    bool unlockAllPuzzlesPackFirst() const { return unlockAllPuzzlesPackFirst_; }
    bool hasPacks() const { return hasPacks_; }

    const std::shared_ptr<platform::Button>& btnBuyPackSmall() const { return btnBuyPackSmall_; }
    const std::shared_ptr<platform::Button>& btnBuyPackMedium() const { return btnBuyPackMedium_; }
    const std::shared_ptr<platform::Button>& btnBuyPackBig() const { return btnBuyPackBig_; }
    const std::shared_ptr<platform::Button>& btnBuyPackInfinity() const { return btnBuyPackInfinity_; }
    const std::shared_ptr<platform::Button>& btnBuyPackUnlockAllPuzzles() const { return btnBuyPackUnlockAllPuzzles_; }
    const std::shared_ptr<platform::Button>& btnNewsletter() const { return btnNewsletter_; }
    const std::shared_ptr<platform::Button>& btnPushRegistration() const { return btnPushRegistration_; }
    const std::shared_ptr<platform::Button>& btnFBLike() const { return btnFBLike_; }
    const std::shared_ptr<platform::Button>& btnTimeNotification() const { return btnTimeNotification_; }
    const std::shared_ptr<platform::Button>& btnRestore() const { return btnRestore_; }
    const std::shared_ptr<platform::Button>& btnAppCircle() const { return btnAppCircle_; }

private:
    bool keepsEntry(const std::string& id);
    std::shared_ptr<PurchasePack> packForEntry(const std::string& id) const;
    void showAlert(const std::string& message, std::optional<std::string> cancel, std::vector<std::string> others,
                   int tag);

    bool userHasEnoughCoins_ = false;
    bool showInstructions_ = false;
    bool unlockAllPuzzlesPackFirst_ = false;
    bool hasPacks_ = false;
    std::shared_ptr<PurchasePack> purchasePackSmall_;
    std::shared_ptr<PurchasePack> purchasePackMedium_;
    std::shared_ptr<PurchasePack> purchasePackBig_;
    std::shared_ptr<PurchasePack> purchasePackUnlockAllPuzzles_;
    std::shared_ptr<PurchasePack> purchasePackNewsletter_;
    std::shared_ptr<PurchasePack> purchasePackPushRegistration_;
    std::shared_ptr<PurchasePack> purchasePackFBLike_;
    std::shared_ptr<PurchasePack> purchasePackTimeNotification_;
    std::shared_ptr<platform::Button> btnBuyPackSmall_;
    std::shared_ptr<platform::Button> btnBuyPackMedium_;
    std::shared_ptr<platform::Button> btnBuyPackBig_;
    std::shared_ptr<platform::Button> btnBuyPackInfinity_;
    std::shared_ptr<platform::Button> btnBuyPackUnlockAllPuzzles_;
    std::shared_ptr<platform::Button> btnNewsletter_;
    std::shared_ptr<platform::Button> btnPushRegistration_;
    std::shared_ptr<platform::Button> btnFBLike_;
    std::shared_ptr<platform::Button> btnTimeNotification_;
    std::shared_ptr<platform::Button> btnRestore_;
};
