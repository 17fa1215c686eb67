/*
 * Passes offers it is handed to a delegate and a notification, and ties a pending reward id to the
 * points report that pays it out. Opening an offer stores the id, and a later report consumes it.
 * An icon load ends in the same announcement as a direct hand-over.
 */
#include "store/offers/TapJoyOffers.h"

#include "store/offers/AppCircleOffer.h"
#include "store/offers/AppCircleOffers.h"
#include "store/offers/AppCircleOffersDelegate.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/app/Application.h"

void TapJoyOffers::notifyNewOfferAvailable(const std::shared_ptr<AppCircleOffer>& offer) {
    // Keeps this object alive to the end, since the answered delegate may release its last owner.
    auto self = shared_from_this();
    currentOffer_ = offer;
    answerDelegateOnce(delegate_, offer);
    postLoadingOffersSuccess(offer);
}

void TapJoyOffers::postLoadingOffersSuccess(const std::shared_ptr<AppCircleOffer>& offer) {
    platform::NotificationCenter::defaultCenter().post(kLoadSuccessNotification, offer);
}

void TapJoyOffers::postLoadingOffersFailed() {
    platform::NotificationCenter::defaultCenter().post(kLoadFailedNotification);
}

void TapJoyOffers::flurryOfferLoadAppIcon(const std::shared_ptr<AppCircleOffer>& offer) {
    AppCircleOffers::loadAppIcon(offer, shared_from_this(), [weak = weakAs<TapJoyOffers>()](const auto& loaded) {
        // If this object is gone when the icon arrives, nothing is announced.
        if (auto self = weak.lock())
            self->notifyNewOfferAvailable(loaded);
    });
}

void TapJoyOffers::openOfferUrl(const std::shared_ptr<AppCircleOffer>& offer, const platform::Dictionary& cookies) {
    auto self = shared_from_this();
    const auto* rewardType = cookies.find("rewardtype");
    // A missing or non-string value clears the earlier id, so a later report cannot credit the
    // previous offer's pack.
    lastPendingReward_ = rewardType && rewardType->isString() ? std::optional<std::string>(*rewardType->string())
                                                              : std::nullopt;
    // Told after the id is stored, because the status archives it on this call.
    if (auto status = characterStatusDelegate_.lock())
        status->tapJoyWillOpenUrl();
    if (offer && offer->referralUrl)
        platform::Application::shared().openURL(*offer->referralUrl);
}

void TapJoyOffers::gotTapJoyPointsSpentSuccess() {
    auto self = shared_from_this();
    if (!lastPendingReward_)
        return;
    // Cleared first, so a report arriving again while the status credits pays nothing more.
    const std::string packId = std::move(*lastPendingReward_);
    lastPendingReward_.reset();
    if (auto status = characterStatusDelegate_.lock())
        status->gotTapJoyPoints(packId);
}
