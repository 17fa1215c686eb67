#pragma once

// AdNetworkInterstitial: the interstitial of a simulated ad network, the shape the networks'
// client libraries give theirs (AdMob, MoPub, Domob, InMobi, Millennial Media): options set before
// a load (each kept by the simulator as an SDK call), a load for an ad unit, a ready state, a
// presentation that covers a controller's view with a test pattern naming the network, and a
// listener told of a load, a failure, the ad about to cover the screen and its close. MoPub's
// library keeps one interstitial per ad unit (shared()); Millennial Media's tells its
// full-screen views by notification (placement id in the user info, no object) instead of through
// the listener. The user closes a shown interstitial with its Close button, or the simulated user
// with AdSimulator::closeFullScreen.
// Made and used on the main thread; the listener is told on the main thread, or on the
// simulator's worker thread when a test asks for that.
//
//   auto ad = AdNetworkInterstitial::create("admob_interstitial", unitId);
//   ad->setListener(provider);
//   ad->load();
//   if (ad->isReady()) ad->present(parent, true);

#include "platform/ads/AdSimulator.h"
#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AdNetworkInterstitial;
class AdScreen;
class ViewController;

class AdNetworkInterstitialListener {
public:
    virtual ~AdNetworkInterstitialListener() = default;
    virtual void adNetworkInterstitialDidLoad(AdNetworkInterstitial& ad) = 0;
    virtual void adNetworkInterstitialDidFail(AdNetworkInterstitial& ad, const std::optional<std::string>& error) = 0;
    virtual void adNetworkInterstitialWillPresent(AdNetworkInterstitial& ad) = 0;
    virtual void adNetworkInterstitialDidDismiss(AdNetworkInterstitial& ad) = 0;
};

class AdNetworkInterstitial final : public Object, public AdSimulatorFront {
public:
    // The load states; InMobi's library reports them as numbers (2: ready).
    enum State { kInitial = 0, kLoading = 1, kReady = 2, kActive = 3, kFailed = 4 };

    // On the installed simulator (a standalone one when the installed ad service is another).
    static std::shared_ptr<AdNetworkInterstitial> create(const std::string& network, const std::string& unit);
    // The one interstitial the network's library keeps for the unit (made on first use) and the
    // list of them; removing one drops it from the list.
    static std::shared_ptr<AdNetworkInterstitial> shared(const std::string& network, const std::string& unit);
    static std::vector<std::shared_ptr<AdNetworkInterstitial>> sharedList(const std::string& network);
    static void removeShared(const std::string& network, const std::string& unit);

    const std::string& network() const { return network_; }
    const std::string& unit() const { return unit_; }
    void setListener(std::weak_ptr<AdNetworkInterstitialListener> listener) { listener_ = std::move(listener); }
    // A listener the interstitial owns (a library's own completion handler).
    void keepListener(std::shared_ptr<AdNetworkInterstitialListener> listener) {
        ownedListener_ = std::move(listener);
    }
    // Kept by the simulator as "<name> <value>".
    void setOption(const std::string& name, const std::string& value);
    void load();
    // Loaded and not shown yet.
    bool isReady() const { return state_ == kReady; }
    bool hasBeenUsed() const { return used_; }
    int state() const { return state_; }
    // Covers the controller's view with the ad (false when it is not ready or there is no
    // controller); the listener hears that it will present.
    bool present(const std::shared_ptr<ViewController>& from, bool animated);
    // The shown ad's screen (nothing before the presentation and after the close); its Close
    // button closes the ad as closeFullScreen does.
    const std::shared_ptr<AdScreen>& screen() const { return screen_; }

    // The network that tells its full-screen views by notification (object: none; user info: the
    // placement id under kPlacementIdKey).
    static constexpr const char* kNotifyingNetwork = "millenialmedia_interstitial";

    // The user's part: a shown interstitial cannot be opened further; closing it.
    bool openFullScreen() override { return false; }
    bool closeFullScreen() override;

    std::string className() const override { return "AdNetworkInterstitial"; }

    struct Private;
    AdNetworkInterstitial(const Private&, std::string network, std::string unit,
                          std::shared_ptr<AdSimulator> simulator);

private:
    void answer(bool filled, const std::optional<std::string>& error);
    template <typename Fn> void tell(Fn fn);

    std::string network_;
    std::string unit_;
    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<AdNetworkInterstitialListener> listener_;
    std::shared_ptr<AdNetworkInterstitialListener> ownedListener_;
    int state_ = kInitial;
    bool used_ = false;
    std::shared_ptr<AdScreen> screen_;
};

} // namespace platform
