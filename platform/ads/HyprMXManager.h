#pragma once

// HyprMXManager: the simulated HyprMX library's shared manager (kept by the simulator for the
// process): the list of reward definitions, an initialisation with distribution id, property id
// and user id, and display requests added with a presentation delegate and removed again. Each
// added request is answered by the network "hyprmx"'s next outcome: a fill offers an offer (its
// reward quantity: the offer's value, 1.0 dollars unless told, in the first reward's units, at
// most its maximum), anything else says the request cannot display. A request displays its offer,
// which plays for the simulator's play length and then completes; its Close cancels it early. The
// simulated user's close (AdSimulator::closeFullScreen("hyprmx")) completes or cancels it as
// AdSimulator::setVideoPlay says. Made and used on the main thread; the delegates hear on
// the main thread, or on the simulator's worker thread when a test asks for that.

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class HyprMXDisplayRequest;
class HyprMXOffer;
class AdScreen;

class HyprMXOfferDelegate {
public:
    virtual ~HyprMXOfferDelegate() = default;
    virtual void offerCompleted(HyprMXOffer& offer) = 0;
    virtual void offerCancelled(HyprMXOffer& offer) = 0;
};

// The display request's presentation delegate. The notices without a body here are optional.
class HyprMXRequestDelegate {
public:
    virtual ~HyprMXRequestDelegate() = default;
    virtual void requestCanDisplayOffer(HyprMXDisplayRequest& request, const std::shared_ptr<HyprMXOffer>& offer) = 0;
    virtual void requestCannotDisplay(HyprMXDisplayRequest& request) = 0;
    virtual void requestWillDisplay(HyprMXDisplayRequest&) {}
    virtual void offerDidDisplay(HyprMXOffer&) {}
    virtual void requestFinished(HyprMXDisplayRequest&) {}
};

// One reward the app pays for offers.
struct HyprMXReward {
    int rewardId = 0;
    double valueInDollars = 0;
    int maxQuantity = 0;
    std::string title;
    std::optional<std::string> imageName;
};

class HyprMXOffer final : public Object {
public:
    double rewardQuantity() const { return rewardQuantity_; }
    // Not retained.
    void setDelegate(std::weak_ptr<HyprMXOfferDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::weak_ptr<HyprMXOfferDelegate>& delegate() const { return delegate_; }
    std::string className() const override { return "HyprMXOffer"; }

    explicit HyprMXOffer(double rewardQuantity) : rewardQuantity_(rewardQuantity) {}

private:
    const double rewardQuantity_;
    std::weak_ptr<HyprMXOfferDelegate> delegate_;
};

class HyprMXDisplayRequest final : public Object {
public:
    // Shows the request's offer over the key window; nothing without one.
    void display();
    std::string className() const override { return "HyprMXDisplayRequest"; }

    struct Private;
    HyprMXDisplayRequest(const Private&, std::weak_ptr<HyprMXRequestDelegate> delegate);

private:
    friend class HyprMXManager;
    std::weak_ptr<HyprMXRequestDelegate> delegate_;
    std::shared_ptr<HyprMXOffer> offer_;
    bool removed_ = false;
};

class HyprMXManager final : public Object, public AdSimulatorFront {
public:
    static constexpr const char* kNetwork = "hyprmx";

    static std::shared_ptr<HyprMXManager> sharedManager();

    void setRewards(std::vector<HyprMXReward> rewards);
    const std::vector<HyprMXReward>& rewards() const { return rewards_; }
    void initialize(const std::string& distributionId, const std::string& propertyId, const std::string& userId);
    std::shared_ptr<HyprMXDisplayRequest> addDisplayRequest(std::weak_ptr<HyprMXRequestDelegate> delegate);
    void removeDisplayRequest(const std::shared_ptr<HyprMXDisplayRequest>& request);

    // The dollars an offer is worth.
    void setOfferValue(double dollars) { offerValue_ = dollars; }

    bool openFullScreen() override { return false; }
    bool closeFullScreen() override;

    std::string className() const override { return "HyprMXManager"; }

    struct Private;
    HyprMXManager(const Private&, std::shared_ptr<AdSimulator> simulator);

private:
    friend class HyprMXDisplayRequest;
    void display(HyprMXDisplayRequest& request);
    // The offer's end: watched to the end or closed early.
    void endOffer(bool completed);

    std::shared_ptr<AdSimulator> simulator_;
    std::vector<HyprMXReward> rewards_;
    std::string distributionId_;
    double offerValue_ = 1.0;
    std::shared_ptr<AdScreen> screen_;
    std::shared_ptr<HyprMXOffer> shownOffer_;
};

} // namespace platform
