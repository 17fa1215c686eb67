/*
 * Runs a simulated interstitial from load to close, with an AdSimulator choosing the answer to a
 * load and logging what happens. A load sets kLoading, the simulator's answer sets kReady or
 * kFailed, present() sets kActive and a close goes back to kInitial, so a second showing needs a
 * second load. Listener calls pass through tell(), which hands them to the simulator to run inline
 * or on its worker, while the state itself is changed before that hand-over. For
 * kNotifyingNetwork, the showing and the close are posted to NotificationCenter instead.
 */
#include "platform/ads/AdNetworkInterstitial.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/AdScreen.h"
#include "platform/core/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/controllers/ViewController.h"

namespace platform {

namespace {

// When the current ad service is of another class, the caller gets a fresh simulator made for that
// call, which is why an ad keeps the one it was created with.
std::shared_ptr<AdSimulator> installedSimulator() {
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    return simulator ? simulator : std::make_shared<AdSimulator>();
}

// For network "n" and unit "u" the key is "interstitial/n/u". With an empty unit it becomes the
// prefix "interstitial/n/", whose last slash keeps a network called "n2" out of sharedList().
std::string sharedKey(const std::string& network, const std::string& unit) {
    return "interstitial/" + network + "/" + unit;
}

} // namespace

// Defined only here, so code elsewhere cannot make one: the constructor is public for make_shared,
// yet ads come from create().
struct AdNetworkInterstitial::Private {};

AdNetworkInterstitial::AdNetworkInterstitial(const Private&, std::string network, std::string unit,
                                             std::shared_ptr<AdSimulator> simulator)
    : network_(std::move(network)), unit_(std::move(unit)), simulator_(std::move(simulator)) {}

std::shared_ptr<AdNetworkInterstitial> AdNetworkInterstitial::create(const std::string& network,
                                                                     const std::string& unit) {
    auto simulator = installedSimulator();
    auto ad = std::make_shared<AdNetworkInterstitial>(Private{}, network, unit, simulator);
    simulator->recordCall(network, "create " + unit);
    simulator->registerFront(network, std::static_pointer_cast<AdSimulatorFront>(ad));
    return ad;
}

std::shared_ptr<AdNetworkInterstitial> AdNetworkInterstitial::shared(const std::string& network,
                                                                     const std::string& unit) {
    auto simulator = installedSimulator();
    const auto key = sharedKey(network, unit);
    // The cast also gives null for an object of another class kept under the key; a new ad then
    // replaces it.
    if (auto kept = std::dynamic_pointer_cast<AdNetworkInterstitial>(simulator->keptObject(key)))
        return kept;
    auto ad = create(network, unit);
    simulator->keepObject(key, ad);
    return ad;
}

std::vector<std::shared_ptr<AdNetworkInterstitial>> AdNetworkInterstitial::sharedList(const std::string& network) {
    auto simulator = installedSimulator();
    std::vector<std::shared_ptr<AdNetworkInterstitial>> list;
    for (const auto& key : simulator->keptKeys(sharedKey(network, "")))
        if (auto ad = std::dynamic_pointer_cast<AdNetworkInterstitial>(simulator->keptObject(key)))
            list.push_back(ad);
    return list;
}

void AdNetworkInterstitial::removeShared(const std::string& network, const std::string& unit) {
    installedSimulator()->dropObject(sharedKey(network, unit));
}

void AdNetworkInterstitial::setOption(const std::string& name, const std::string& value) {
    simulator_->recordCall(network_, name + " " + value);
}

// The call holds the ad strongly until it has run, but the listener weakly, so a listener that is
// gone by then is skipped.
template <typename Fn> void AdNetworkInterstitial::tell(Fn fn) {
    // The listener is read here, on the main thread, not where the call runs.
    auto self = std::static_pointer_cast<AdNetworkInterstitial>(shared_from_this());
    simulator_->deliver([self, listener = listener_, fn = std::move(fn)] {
        if (auto l = listener.lock())
            fn(*l, *self);
    });
}

void AdNetworkInterstitial::load() {
    simulator_->recordCall(network_, "load " + unit_);
    // A silent outcome brings no answer, and the state then stays at kLoading.
    state_ = kLoading;
    used_ = false;
    // Held weakly, so a pending request does not keep a dropped ad alive; its answer is then
    // ignored.
    auto weak = std::weak_ptr<AdNetworkInterstitial>(
        std::static_pointer_cast<AdNetworkInterstitial>(shared_from_this()));
    simulator_->requestAd(network_, unit_, [weak](bool filled, const std::optional<std::string>& error) {
        if (auto self = weak.lock())
            self->answer(filled, error);
    });
}

// The state is set before tell(), so a listener called inline already sees isReady() as true after
// a fill.
void AdNetworkInterstitial::answer(bool filled, const std::optional<std::string>& error) {
    // State changes here, on the main thread; the listener hears on the delivery thread.
    state_ = filled ? kReady : kFailed;
    if (filled)
        tell([](AdNetworkInterstitialListener& l, AdNetworkInterstitial& ad) { l.adNetworkInterstitialDidLoad(ad); });
    else
        tell([error](AdNetworkInterstitialListener& l, AdNetworkInterstitial& ad) {
            l.adNetworkInterstitialDidFail(ad, error);
        });
}

bool AdNetworkInterstitial::present(const std::shared_ptr<ViewController>& from, bool animated) {
    // Logged before the checks, so a refused presentation also appears among the network's calls.
    simulator_->recordCall(network_, format("present %@ %@", from ? from->className() : std::string("none"),
                                            animated ? "animated" : "not-animated"));
    if (state_ != kReady || !from)
        return false;
    // Leaving kReady here makes a second present() return false while the ad is up.
    state_ = kActive;
    used_ = true;
    screen_ = AdScreen::create(network_, from->view()->bounds(), "TEST INTERSTITIAL " + network_);
    // The ad owns the screen and the screen owns this action, so a strong reference would form a
    // cycle.
    screen_->setCloseAction([weak = weakAs<AdNetworkInterstitial>()] {
        if (auto self = weak.lock())
            self->closeFullScreen();
    });
    from->view()->addSubview(screen_);
    simulator_->noteEvent(network_, "shown");
    if (network_ == kNotifyingNetwork) {
        NotificationCenter::defaultCenter().post(AdNetworkBanner::kModalWillAppear, nullptr,
                                                 Dictionary{{AdNetworkBanner::kPlacementIdKey, unit_}});
        return true;
    }
    tell([](AdNetworkInterstitialListener& l, AdNetworkInterstitial& ad) { l.adNetworkInterstitialWillPresent(ad); });
    return true;
}

bool AdNetworkInterstitial::closeFullScreen() {
    // Whoever hears of the dismissal may drop the last outside reference to the ad; this one lasts
    // until the method returns.
    auto keepAlive = shared_from_this();
    // takeDown() empties screen_, so closing twice gives false the second time and announces
    // nothing.
    if (!AdScreen::takeDown(screen_))
        return false;
    // Reset before the listener is told: a listener called inline may start the next load(), and a
    // later reset would overwrite its kLoading.
    state_ = kInitial;
    simulator_->noteEvent(network_, "dismissed");
    if (network_ == kNotifyingNetwork) {
        NotificationCenter::defaultCenter().post(AdNetworkBanner::kModalDidDismiss, nullptr,
                                                 Dictionary{{AdNetworkBanner::kPlacementIdKey, unit_}});
        return true;
    }
    tell([](AdNetworkInterstitialListener& l, AdNetworkInterstitial& ad) { l.adNetworkInterstitialDidDismiss(ad); });
    return true;
}

} // namespace platform
