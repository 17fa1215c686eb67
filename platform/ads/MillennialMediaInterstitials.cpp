/*
 * Maps class-level calls onto the shared interstitial for each placement id, so no state is kept
 * here. A fetch attaches a one-shot listener and starts a load; a display presents that same
 * interstitial and reports at once whether it was shown.
 */
#include "platform/ads/MillennialMediaInterstitials.h"

#include "platform/ads/AdNetworkInterstitial.h"
#include "platform/core/Format.h"

namespace platform {

namespace {

// Turns the interstitial's load answer into the fetch's completion, once.
class FetchListener final : public AdNetworkInterstitialListener {
public:
    explicit FetchListener(MillennialMediaInterstitials::Completion completion) : completion_(std::move(completion)) {}
    void adNetworkInterstitialDidLoad(AdNetworkInterstitial&) override { finish(true); }
    void adNetworkInterstitialDidFail(AdNetworkInterstitial&, const std::optional<std::string>&) override {
        finish(false);
    }
    void adNetworkInterstitialWillPresent(AdNetworkInterstitial&) override {}
    void adNetworkInterstitialDidDismiss(AdNetworkInterstitial&) override {}

private:
    void finish(bool success) {
        // Emptying completion_ before the call means a later load or fail notice finds nothing to
        // run. An empty completion is skipped too.
        if (auto completion = std::exchange(completion_, nullptr))
            completion(success);
    }
    MillennialMediaInterstitials::Completion completion_;
};

std::shared_ptr<AdNetworkInterstitial> interstitial(const std::string& apid) {
    return AdNetworkInterstitial::shared(AdNetworkInterstitial::kNotifyingNetwork, apid);
}

} // namespace

void MillennialMediaInterstitials::setLogLevel(int level) {
    // The cast gives null when the current ad service is not a simulator, and the level is then
    // dropped.
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    if (simulator)
        simulator->recordCall(AdNetworkInterstitial::kNotifyingNetwork, format("logLevel %d", level));
}

bool MillennialMediaInterstitials::isAdAvailable(const std::string& apid) {
    return interstitial(apid)->isReady();
}

void MillennialMediaInterstitials::fetch(const std::string& apid, Completion completion) {
    auto ad = interstitial(apid);
    // The listener lives as long as the interstitial, which the library keeps.
    auto listener = std::make_shared<FetchListener>(std::move(completion));
    // The listener is in place before load, so even an immediate answer reaches it.
    ad->setListener(listener);
    ad->keepListener(listener);
    ad->load();
}

void MillennialMediaInterstitials::display(const std::string& apid, const std::shared_ptr<ViewController>& from,
                                           int orientation, Completion completion) {
    auto ad = interstitial(apid);
    // Set before present, so that the option is there when the ad goes up.
    ad->setOption("orientation", format("%d", orientation));
    const bool shown = ad->present(from, true);
    // Runs before display returns, with present's own result; it does not wait for the ad to be
    // dismissed.
    if (completion)
        completion(shown);
}

} // namespace platform
