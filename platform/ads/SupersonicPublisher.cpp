#include "platform/ads/SupersonicPublisher.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ui/ViewController.h"

namespace platform {

struct SupersonicPublisher::Private {};

SupersonicPublisher::SupersonicPublisher(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)) {}

std::shared_ptr<SupersonicPublisher> SupersonicPublisher::sharedPublisher() {
    return AdSimulator::sharedFront<SupersonicPublisher>(kNetwork, [](const std::shared_ptr<AdSimulator>& simulator) {
        return std::make_shared<SupersonicPublisher>(Private{}, simulator);
    });
}

void SupersonicPublisher::initialize(const std::string& appKey, const std::string& userId,
                                     std::weak_ptr<SupersonicPublisherDelegate> delegate,
                                     const std::optional<Dictionary>& parameters) {
    simulator_->recordCall(kNetwork, "initialize " + appKey + " " + userId + (parameters ? " parameters" : ""));
    delegate_ = std::move(delegate);
    auto weak = std::weak_ptr<SupersonicPublisher>(std::static_pointer_cast<SupersonicPublisher>(shared_from_this()));
    simulator_->requestAd(kNetwork, appKey, [weak](bool filled, const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (!filled) {
            self->tell([error](SupersonicPublisherDelegate& d) { d.supersonicInitFailed(error.value_or("error")); });
            return;
        }
        self->campaigns_.clear();
        for (const auto& credits : self->campaignCredits_)
            self->campaigns_.push_back(Dictionary{{"credits", credits}});
        self->nextCampaign_ = 0;
        Dictionary info{{"firstCampaignCredits", self->campaignCredits_.empty() ? Value(0) : self->campaignCredits_[0]},
                        {"numberAvailableCampaigns", Value(static_cast<int>(self->campaigns_.size()))}};
        self->tell([info](SupersonicPublisherDelegate& d) { d.supersonicInitSucceeded(info); });
    });
}

void SupersonicPublisher::setDelegate(std::weak_ptr<SupersonicPublisherDelegate> delegate) {
    simulator_->recordCall(kNetwork, "setDelegate");
    delegate_ = std::move(delegate);
}

void SupersonicPublisher::showOfferWindow(const std::shared_ptr<ViewController>& parent) {
    simulator_->recordCall(kNetwork, std::string("showOfferWindow ") + (parent ? parent->className() : "none"));
    if (window_ || !parent)
        return;
    window_ = AdNetworkBanner::testScreen(kNetwork, parent->view()->bounds(), "TEST VIDEO supersonic");
    parent->view()->addSubview(window_);
    simulator_->noteEvent(kNetwork, "shown");
    tell([](SupersonicPublisherDelegate& d) { d.supersonicWindowWillOpen(); });
}

bool SupersonicPublisher::closeFullScreen() {
    if (!window_)
        return false;
    window_->removeFromSuperview();
    window_.reset();
    simulator_->noteEvent(kNetwork, "dismissed");
    if (simulator_->videoPlay(kNetwork) == AdSimulator::VideoPlay::full && nextCampaign_ < campaigns_.size()) {
        const Dictionary finished = *campaigns_[nextCampaign_++].dictionary();
        tell([finished](SupersonicPublisherDelegate& d) { d.supersonicAdFinished(finished); });
        if (nextCampaign_ == campaigns_.size())
            tell([](SupersonicPublisherDelegate& d) { d.supersonicNoMoreOffers(); });
    }
    tell([](SupersonicPublisherDelegate& d) { d.supersonicWindowDidClose(); });
    return true;
}

} // namespace platform
