#pragma once

// AppCircleOfferView: the app-install offer screen a shop panel presents modally. It shows an
// offer (its icon, name and description) or cycles through a pack's offers with refresh; a tap
// anywhere on the offer installs it: a two-for-one offer of the grid is recorded as pending and
// its download opened with the screen left open, any other offer goes through the offers object
// that owns it with the screen's cookies. Close dismisses it and tells the panel
// (closeAppCircleView). The layout ("AppCircleOfferView", "AppCircleOfferViewIpad" on tablets)
// is built in code. It retains the status, the offer and the pack; the panel (its delegate) is
// not retained. Main thread only.

#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class AppCircleOffer;
class CharacterStatus;
class PurchasePack;
class PurchaseWithOffers;

namespace platform {
class ActivityIndicator;
class Button;
class ImageView;
class Label;
class TextView;
class View;
}

class AppCircleOfferView : public platform::ViewController {
public:
    // The layout name: "AppCircleOfferView", "AppCircleOfferViewIpad" on tablets.
    static std::string layoutName(bool tablet) { return tablet ? "AppCircleOfferViewIpad" : "AppCircleOfferView"; }
    // Observes "TapJoyOffersLoadSuccess" and "TapJoyOffersLoadFailed" from here on.
    static std::shared_ptr<AppCircleOfferView> create(std::shared_ptr<platform::Object> offer, bool tablet);
    ~AppCircleOfferView() override;

    std::string className() const override { return "AppCircleOfferView"; }
    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;
    platform::InterfaceOrientationMask supportedInterfaceOrientations() const override;

    void setDelegate(std::weak_ptr<PurchaseWithOffers> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<PurchaseWithOffers> delegate() const { return delegate_.lock(); }
    void setStatus(std::shared_ptr<CharacterStatus> status) { status_ = std::move(status); }
    const std::shared_ptr<CharacterStatus>& status() const { return status_; }
    // The cookies of an offer opened for the pack with this id: the offer service's cookies
    // (amount 1) made now; nothing for nothing.
    void setCookies(const std::optional<std::string>& rewardPackId);
    void setFlurryOfferCookies(std::optional<platform::Dictionary> cookies) { flurryOfferCookies_ = std::move(cookies); }
    const std::optional<platform::Dictionary>& flurryOfferCookies() const { return flurryOfferCookies_; }
    void setPack(std::shared_ptr<PurchasePack> pack) { pack_ = std::move(pack); }
    const std::shared_ptr<PurchasePack>& pack() const { return pack_; }
    // The offer shown.
    std::shared_ptr<platform::Object> offer() const;
    const std::shared_ptr<AppCircleOffer>& flurryOffer() const { return flurryOffer_; }
    const std::string& layout() const { return layout_; }
    int purchasePackOfferIndex() const { return purchasePackOfferIndex_; }

    void touchClose();
    void touchRefresh();
    void touchInstall();
    void openTapJoyAdUrl() { touchInstall(); }
    void displayCurrentOffer();
    void displayCurrentPackOffer();
    bool canBeRefreshed() const;
    void stopAnimatingOfferRefresh();
    void tapJoyOfferLoadSuccess(const std::shared_ptr<platform::Object>& offer);
    void tapJoyOfferLoadFailed();
    // Dismisses itself and tells the delegate.
    void close();
    // A square of that side around the view's centre with half the side as its corner radius.
    static void setRoundedView(platform::View& view, double diameter);
    // "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&nbsp;" and numeric references replaced; an
    // unknown or broken reference stays as written.
    static std::string decodeHtmlEntities(const std::string& text);

    // The outlets.
    const std::shared_ptr<platform::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::Button>& btnRefresh() const { return btnRefresh_; }
    const std::shared_ptr<platform::Button>& offerBtn() const { return offerBtn_; }
    const std::shared_ptr<platform::ActivityIndicator>& spinRefresh() const { return spinRefresh_; }
    const std::shared_ptr<platform::Label>& offerLblTitle() const { return offerLblTitle_; }
    const std::shared_ptr<platform::ImageView>& offerIcon() const { return offerIcon_; }
    const std::shared_ptr<platform::TextView>& offerDescription() const { return offerDescription_; }
    const std::shared_ptr<platform::ImageView>& offeredItem() const { return offeredItem_; }
    const std::shared_ptr<platform::ImageView>& offeredItemsImageView() const { return offeredItemsImageView_; }
    const std::shared_ptr<platform::Label>& downloadAndBuyTextView() const { return downloadAndBuyTextView_; }
    const std::shared_ptr<platform::View>& adView() const { return adView_; }

private:
    bool isTablet() const { return layout_ == layoutName(true); }
    void observeTapJoyOffers();

    std::weak_ptr<PurchaseWithOffers> delegate_;
    std::shared_ptr<CharacterStatus> status_;
    std::optional<platform::Dictionary> flurryOfferCookies_;
    std::shared_ptr<PurchasePack> pack_;
    std::shared_ptr<platform::Object> givenOffer_;
    std::shared_ptr<AppCircleOffer> flurryOffer_;
    int purchasePackOfferIndex_ = 0;
    std::string layout_;

    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::Button> btnRefresh_;
    std::shared_ptr<platform::Button> offerBtn_;
    std::shared_ptr<platform::ActivityIndicator> spinRefresh_;
    std::shared_ptr<platform::Label> offerLblTitle_;
    std::shared_ptr<platform::ImageView> offerIcon_;
    std::shared_ptr<platform::TextView> offerDescription_;
    std::shared_ptr<platform::ImageView> offeredItem_;
    std::shared_ptr<platform::ImageView> offeredItemsImageView_;
    std::shared_ptr<platform::Label> downloadAndBuyTextView_;
    std::shared_ptr<platform::View> adView_;
};
