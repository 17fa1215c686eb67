#pragma once

// AppCircleOffersDelegate: what an offers object tells the one waiting for its next offer. The
// message is optional: the default answers false ("not implemented").

#include "platform/core/Object.h"

#include <memory>

class AppCircleOffer;

class AppCircleOffersDelegate {
public:
    virtual ~AppCircleOffersDelegate() = default;
    // The next offer, or nothing when there is none.
    virtual bool gotNewAppCircleOffer(const std::shared_ptr<AppCircleOffer>& offer) {
        (void)offer;
        return false;
    }
};

// Hands the offer to the delegate held in `slot` (when it implements the message) and lets it go:
// one answer per request. The slot is cleared first, so the delegate may wait for the next offer
// from inside its answer.
inline void answerDelegateOnce(std::shared_ptr<platform::Object>& slot, const std::shared_ptr<AppCircleOffer>& offer) {
    const auto delegate = std::move(slot);
    slot.reset();
    if (auto* answering = dynamic_cast<AppCircleOffersDelegate*>(delegate.get()))
        answering->gotNewAppCircleOffer(offer);
}
