#pragma once

// TapJoyOffers: the offer wall: the reward pack id of the last offer opened and the status it
// reports to (not retained). For now without its network side: it never has an offer. Made only
// by a decoded character status. Main thread only.

#include "store/TapJoyOffersDelegate.h"

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class TapJoyOffers : public platform::Object {
public:
    TapJoyOffers() = default;
    TapJoyOffers(std::optional<std::string> lastPendingReward, std::weak_ptr<TapJoyOffersDelegate> characterStatus)
        : characterStatusDelegate_(std::move(characterStatus)), lastPendingReward_(std::move(lastPendingReward)) {}

    std::string className() const override { return "TapJoyOffers"; }

    const std::optional<std::string>& lastPendingReward() const { return lastPendingReward_; }
    void setLastPendingReward(std::optional<std::string> packId) { lastPendingReward_ = std::move(packId); }
    std::shared_ptr<TapJoyOffersDelegate> characterStatusDelegate() const { return characterStatusDelegate_.lock(); }
    const std::shared_ptr<platform::Object>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<platform::Object> delegate) { delegate_ = std::move(delegate); }

    bool hasAnOfferInCache() const { return false; }
    void getNewTapJoyOffer() {}

private:
    std::weak_ptr<TapJoyOffersDelegate> characterStatusDelegate_;
    std::optional<std::string> lastPendingReward_;
    std::shared_ptr<platform::Object> delegate_;
};
