/*
 * Acts as an ad network's publisher object: it turns simulator answers and video ends into
 * delegate calls. A filled initialisation builds the campaign list, a shown window plays one
 * video, and the video's end, by itself or through closeFullScreen, comes back to endVideo, which
 * spends a campaign if the video was watched through. The window pointer doubles as the showing
 * flag, and the campaign index carries over from one window to the next until another fill resets
 * it.
 */
#include "platform/ads/SupersonicPublisher.h"

#include "platform/ads/AdScreen.h"
#include "platform/ui/controllers/ViewController.h"

#include <utility>

namespace platform {

// Defined only here, so other files cannot build one and must go through sharedPublisher, although
// make_shared needs the constructor public.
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
    // Set before the request so that the answer finds this delegate; a setDelegate call before the
    // answer redirects it.
    delegate_ = std::move(delegate);
    // A weak capture keeps a pending request from prolonging the publisher's life; if it is gone,
    // the answer is dropped.
    auto weak = std::weak_ptr<SupersonicPublisher>(std::static_pointer_cast<SupersonicPublisher>(shared_from_this()));
    simulator_->requestAd(kNetwork, appKey, [weak](bool filled, const std::optional<std::string>& error) {
        auto self = weak.lock();
        if (!self)
            return;
        // A failed initialisation leaves the earlier campaigns and the index as they were.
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
    // One window at a time; a refused call is still recorded but tells the delegate nothing.
    if (window_ || !parent)
        return;
    auto weak = std::weak_ptr<SupersonicPublisher>(std::static_pointer_cast<SupersonicPublisher>(shared_from_this()));
    window_ = AdScreen::createVideo(*simulator_, kNetwork, parent->view()->bounds(), [weak](bool finished) {
        if (auto self = weak.lock())
            self->endVideo(finished);
    });
    parent->view()->addSubview(window_);
    simulator_->noteEvent(kNetwork, "shown");
    tell([](SupersonicPublisherDelegate& d) { d.supersonicWindowWillOpen(); });
}

bool SupersonicPublisher::closeFullScreen() {
    return window_ && window_->endVideo(simulator_->videoPlay(kNetwork) == AdSimulator::VideoPlay::full);
}

void SupersonicPublisher::endVideo(bool finished) {
    auto keepAlive = shared_from_this();
    if (!AdScreen::takeDown(window_))
        return;
    simulator_->noteEvent(kNetwork, "dismissed");
    // With two campaigns, the first full watch moves the index to 1; the second moves it to 2, the
    // list's size, and also reports no more offers. A third reports only the close.
    if (finished && nextCampaign_ < campaigns_.size()) {
        const Dictionary finished = *campaigns_[nextCampaign_++].dictionary();
        tell([finished](SupersonicPublisherDelegate& d) { d.supersonicAdFinished(finished); });
        if (nextCampaign_ == campaigns_.size())
            tell([](SupersonicPublisherDelegate& d) { d.supersonicNoMoreOffers(); });
    }
    tell([](SupersonicPublisherDelegate& d) { d.supersonicWindowDidClose(); });
}

} // namespace platform
