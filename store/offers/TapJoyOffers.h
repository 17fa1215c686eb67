#pragma once

// TapJoyOffers: the offer wall, with the same outward face as AppCircleOffers and no network of
// its own: it never fetches an offer. It keeps the reward pack id of the last offer opened (the
// status archives it) and credits it once when the wall reports the points spent. Offers it is
// handed reach the delegate (retained) once and are announced with "TapJoyOffersLoadSuccess";
// "TapJoyOffersLoadFailed" says none came. The status it reports to is not retained.
// Made only by a decoded character status. Main thread only.

#include "store/offers/TapJoyOffersDelegate.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

class AppCircleOffer;

class TapJoyOffers : public platform::Object {
public:
    static constexpr const char* kLoadSuccessNotification = "TapJoyOffersLoadSuccess";
    static constexpr const char* kLoadFailedNotification = "TapJoyOffersLoadFailed";

    TapJoyOffers() = default;
    TapJoyOffers(std::optional<std::string> lastPendingReward, std::weak_ptr<TapJoyOffersDelegate> characterStatus)
        : characterStatusDelegate_(std::move(characterStatus)), lastPendingReward_(std::move(lastPendingReward)) {}
    static std::shared_ptr<TapJoyOffers> initWithCharacterStatus(std::weak_ptr<TapJoyOffersDelegate> status) {
        return std::make_shared<TapJoyOffers>(std::nullopt, std::move(status));
    }
    static std::shared_ptr<TapJoyOffers> initWithLastPendingReward(std::optional<std::string> packId,
                                                                   std::weak_ptr<TapJoyOffersDelegate> status) {
        return std::make_shared<TapJoyOffers>(std::move(packId), std::move(status));
    }

    std::string className() const override { return "TapJoyOffers"; }

    const std::optional<std::string>& lastPendingReward() const { return lastPendingReward_; }
    void setLastPendingReward(std::optional<std::string> packId) { lastPendingReward_ = std::move(packId); }
    std::shared_ptr<TapJoyOffersDelegate> characterStatusDelegate() const { return characterStatusDelegate_.lock(); }
    // Answered when it implements AppCircleOffersDelegate.
    const std::shared_ptr<platform::Object>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }
    double cachedTime() const { return cachedTime_; }
    double lastOffersCheckStart() const { return lastOffersCheckStart_; }
    const std::shared_ptr<AppCircleOffer>& featuredAppOffer() const { return featuredAppOffer_; }
    const std::shared_ptr<AppCircleOffer>& adAppOffer() const { return adAppOffer_; }
    const std::shared_ptr<AppCircleOffer>& currentOffer() const { return currentOffer_; }

    // The wall's network side is empty: these do nothing.
    void getNewTapJoyOffer() {}
    void checkForNewOffersOnTapJoy() {}
    void getTapJoyPoints() {}
    void getNewDisplayAd() {}
    void gotTapJoyPoints(const platform::Value& points) { (void)points; }
    void gotFeaturedApp(const platform::Value& app) { (void)app; }
    void gotNewCurrentOffer(const std::shared_ptr<AppCircleOffer>& offer) { (void)offer; }
    void didRecieveAd(const std::shared_ptr<platform::Object>& ad) { (void)ad; }
    std::optional<platform::Value> adContentSize() const { return std::nullopt; }
    bool shouldRefreshAd() const { return false; }

    bool hasAnOfferInCache() const { return featuredAppOffer_ || adAppOffer_; }
    std::shared_ptr<AppCircleOffer> getNewOfferFromCache() const {
        return featuredAppOffer_ ? featuredAppOffer_ : adAppOffer_;
    }

    // The offer becomes current, reaches the delegate once (then cleared) and is announced.
    void notifyNewOfferAvailable(const std::shared_ptr<AppCircleOffer>& offer);
    void postLoadingOffersSuccess(const std::shared_ptr<AppCircleOffer>& offer);
    void postLoadingOffersFailed();
    void didFailWithMessage(const std::string& message) {
        (void)message;
        postLoadingOffersFailed();
    }
    // The icon download of AppCircleOffers, then notifyNewOfferAvailable.
    void flurryOfferLoadAppIcon(const std::shared_ptr<AppCircleOffer>& offer);

    // Remembers the cookies' "rewardtype", tells the status (which saves) and opens the offer's
    // referral URL as it is (the wall tracks its own installs).
    void openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const platform::Dictionary& cookies);
    // The wall spent the points of the pending offer: credits its pack once.
    void gotTapJoyPointsSpentSuccess();

private:
    std::weak_ptr<TapJoyOffersDelegate> characterStatusDelegate_;
    std::optional<std::string> lastPendingReward_;
    std::shared_ptr<platform::Object> delegate_;
    double cachedTime_ = 0;
    double lastOffersCheckStart_ = 0;
    std::shared_ptr<AppCircleOffer> featuredAppOffer_;
    std::shared_ptr<AppCircleOffer> adAppOffer_;
    std::shared_ptr<AppCircleOffer> currentOffer_;
};
