#pragma once

// SupersonicPublisher: the simulated Supersonic library's one publisher object (kept by the
// simulator for the process): an initialisation with an application key, a user id and a delegate
// (answered once by the network "supersonic"'s next outcome: a fill reports the campaign
// information, anything else an error), the delegate, the offer window shown over a controller,
// and the list of campaigns (dictionaries with "credits"). The shown video plays for the
// simulator's play length; watched to the end, the finished ad reports its campaign's credits, and
// the last campaign used up reports that no more offers remain; then the window closes. Its Close
// ends it early, without credits; the simulated user's close
// (AdSimulator::closeFullScreen("supersonic")) ends it as AdSimulator::setVideoPlay says. Made and used on
// the main thread; the delegate hears on the main thread, or on the simulator's worker thread when a test
// asks for that.
//
//   auto publisher = SupersonicPublisher::sharedPublisher();
//   publisher->initialize(appKey, userId, adapter, std::nullopt);
//   publisher->showOfferWindow(parent);

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdScreen;
class ViewController;

class SupersonicPublisherDelegate {
public:
    virtual ~SupersonicPublisherDelegate() = default;
    // "firstCampaignCredits" and "numberAvailableCampaigns", as numbers.
    virtual void supersonicInitSucceeded(const Dictionary& campaignInfo) = 0;
    virtual void supersonicInitFailed(const std::string& error) = 0;
    virtual void supersonicNoMoreOffers() = 0;
    virtual void supersonicWindowWillOpen() = 0;
    virtual void supersonicWindowDidClose() = 0;
    // The finished ad's information: "credits".
    virtual void supersonicAdFinished(const Dictionary& info) = 0;
};

class SupersonicPublisher final : public Object, public AdSimulatorFront {
public:
    static constexpr const char* kNetwork = "supersonic";

    static std::shared_ptr<SupersonicPublisher> sharedPublisher();

    void initialize(const std::string& appKey, const std::string& userId,
                    std::weak_ptr<SupersonicPublisherDelegate> delegate, const std::optional<Dictionary>& parameters);
    // Not retained.
    void setDelegate(std::weak_ptr<SupersonicPublisherDelegate> delegate);
    std::shared_ptr<SupersonicPublisherDelegate> delegate() const { return delegate_.lock(); }
    void showOfferWindow(const std::shared_ptr<ViewController>& parent);
    const Array& campaigns() const { return campaigns_; }
    bool isWindowShown() const { return window_ != nullptr; }

    // The campaigns a successful initialisation finds, by their credits (a number or a text);
    // one campaign of 1 credit unless told.
    void setCampaignCredits(Array credits) { campaignCredits_ = std::move(credits); }

    bool openFullScreen() override { return false; }
    bool closeFullScreen() override;

    std::string className() const override { return "SupersonicPublisher"; }

    struct Private;
    SupersonicPublisher(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    template <typename Fn> void tell(Fn fn) { simulator_->tell(kNetwork, shared_from_this(), delegate_, std::move(fn)); }
    // The video's end: watched to the end or closed early.
    void endVideo(bool finished);

    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<SupersonicPublisherDelegate> delegate_;
    Array campaignCredits_{Value(1)};
    Array campaigns_;
    std::size_t nextCampaign_ = 0;
    std::shared_ptr<AdScreen> window_;
};

} // namespace platform
