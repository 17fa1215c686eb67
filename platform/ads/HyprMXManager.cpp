/*
 * Answers display requests from the simulator's scripted outcomes and plays the offers they win.
 * addDisplayRequest asks for an ad, and the answer stores an offer in the request; display then
 * shows a video screen for that offer, and endOffer takes it down and tells the offer's own
 * delegate. The manager holds one screen and one shown offer at a time. Rewards should be set
 * before the answer arrives, since the offer's quantity is worked out then. Delegates are held
 * weakly and told through the simulator's deliver.
 */
#include "platform/ads/HyprMXManager.h"

#include "platform/ads/AdScreen.h"
#include "platform/core/Format.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {

// The header only declares these, so code elsewhere cannot build one. That keeps the public
// constructors, which std::make_shared needs, for this file alone.
struct HyprMXDisplayRequest::Private {};
struct HyprMXManager::Private {};

HyprMXDisplayRequest::HyprMXDisplayRequest(const Private&, std::weak_ptr<HyprMXRequestDelegate> delegate)
    : delegate_(std::move(delegate)) {}

void HyprMXDisplayRequest::display() {
    HyprMXManager::sharedManager()->display(*this);
}

HyprMXManager::HyprMXManager(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)) {}

std::shared_ptr<HyprMXManager> HyprMXManager::sharedManager() {
    return AdSimulator::sharedFront<HyprMXManager>(kNetwork, [](const std::shared_ptr<AdSimulator>& simulator) {
        return std::make_shared<HyprMXManager>(Private{}, simulator);
    });
}

void HyprMXManager::setRewards(std::vector<HyprMXReward> rewards) {
    for (const auto& reward : rewards)
        simulator_->recordCall(kNetwork, format("reward %d %g %d %@%@", reward.rewardId, reward.valueInDollars,
                                                reward.maxQuantity, reward.title,
                                                reward.imageName ? " " + *reward.imageName : std::string()));
    // Moved only after the loop, which still reads the list to record each reward.
    rewards_ = std::move(rewards);
}

void HyprMXManager::initialize(const std::string& distributionId, const std::string& propertyId,
                               const std::string& userId) {
    simulator_->recordCall(kNetwork, "initialize " + distributionId + " " + propertyId + " " + userId);
    // Only the distribution id is kept, because each later ad request passes it on.
    distributionId_ = distributionId;
}

std::shared_ptr<HyprMXDisplayRequest> HyprMXManager::addDisplayRequest(std::weak_ptr<HyprMXRequestDelegate> delegate) {
    simulator_->recordCall(kNetwork, "addDisplayRequest");
    auto request = std::make_shared<HyprMXDisplayRequest>(HyprMXDisplayRequest::Private{}, std::move(delegate));
    // The pending answer holds the request weakly, so a request its owner has dropped gets no
    // offer and no notice.
    std::weak_ptr<HyprMXDisplayRequest> weakRequest = request;
    auto self = std::static_pointer_cast<HyprMXManager>(shared_from_this());
    simulator_->requestAd(kNetwork, distributionId_, [self, weakRequest](bool filled, const std::optional<std::string>&) {
        auto request = weakRequest.lock();
        if (!request || request->removed_)
            return;
        std::shared_ptr<HyprMXOffer> offer;
        // A fill still gives no offer without a first reward of positive value, which also keeps
        // the division below from dividing by zero. With an offer value of 1.0 and a reward worth
        // 0.05, units is 20; a maxQuantity of 10 cuts that to 10.
        if (filled && !self->rewards_.empty() && self->rewards_[0].valueInDollars > 0) {
            const auto& reward = self->rewards_[0];
            const double units = std::round(self->offerValue_ / reward.valueInDollars);
            offer = std::make_shared<HyprMXOffer>(std::min(units, static_cast<double>(reward.maxQuantity)));
        }
        request->offer_ = offer;
        self->simulator_->deliver(kNetwork, [request, offer, delegate = request->delegate_] {
            auto d = delegate.lock();
            if (!d)
                return;
            if (offer)
                d->requestCanDisplayOffer(*request, offer);
            else
                d->requestCannotDisplay(*request);
        });
    });
    return request;
}

// Only marks the request: an answer still to come is ignored and display refuses it. A notice
// already handed to deliver still goes out.
void HyprMXManager::removeDisplayRequest(const std::shared_ptr<HyprMXDisplayRequest>& request) {
    simulator_->recordCall(kNetwork, "removeDisplayRequest");
    if (request)
        request->removed_ = true;
}

void HyprMXManager::display(HyprMXDisplayRequest& request) {
    simulator_->recordCall(kNetwork, "display");
    // The call is recorded even when it is refused here, so the record shows what the app asked
    // for.
    if (screen_ || !request.offer_ || request.removed_)
        return;
    auto window = Application::shared().keyWindow();
    const Rect bounds = window ? window->bounds() : Rect::make(0, 0, 320, 480);
    // The manager owns the screen, so a strong pointer in the screen's callback would keep both
    // alive in a cycle.
    auto weak = std::weak_ptr<HyprMXManager>(std::static_pointer_cast<HyprMXManager>(shared_from_this()));
    screen_ = AdScreen::createVideo(*simulator_, kNetwork, bounds, [weak](bool completed) {
        if (auto self = weak.lock())
            self->endOffer(completed);
    });
    if (window)
        window->addSubview(screen_);
    shownOffer_ = request.offer_;
    simulator_->noteEvent(kNetwork, "shown");
    auto self = std::static_pointer_cast<HyprMXDisplayRequest>(request.shared_from_this());
    // Both notices go in one delivery, which keeps requestWillDisplay ahead of offerDidDisplay.
    simulator_->deliver(kNetwork, [self, offer = shownOffer_, delegate = request.delegate_] {
        if (auto d = delegate.lock()) {
            d->requestWillDisplay(*self);
            d->offerDidDisplay(*offer);
        }
    });
}

bool HyprMXManager::closeFullScreen() {
    return screen_ && screen_->endVideo(simulator_->videoPlay(kNetwork) == AdSimulator::VideoPlay::full);
}

void HyprMXManager::endOffer(bool completed) {
    auto keepAlive = shared_from_this();
    // When there is no screen to take down, nothing more happens, so one showing is not reported
    // as ended twice.
    if (!AdScreen::takeDown(screen_))
        return;
    auto offer = std::exchange(shownOffer_, nullptr);
    simulator_->noteEvent(kNetwork, "dismissed");
    // The offer's delegate is read at this point, so one set while the offer plays is still told.
    simulator_->deliver(kNetwork, [offer, completed, delegate = offer->delegate()] {
        auto d = delegate.lock();
        if (!d)
            return;
        if (completed)
            d->offerCompleted(*offer);
        else
            d->offerCancelled(*offer);
    });
}

} // namespace platform
