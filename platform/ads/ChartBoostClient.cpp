/*
 * Plays the ChartBoost library against the simulator's scripted outcomes. An interstitial goes
 * from requested to cached to on screen, tracked by two flags and the screen pointer. A filled
 * request may go straight to the screen if the delegate agrees, otherwise it waits for a show
 * call. Delegate questions are called directly because their answers steer the flow, while reports
 * go through the simulator's delivery and may run on its worker thread.
 */
#include "platform/ads/ChartBoostClient.h"

#include "platform/ads/AdScreen.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Window.h"

#include <utility>

namespace platform {

// Defined only here, so other code can't build the argument the public constructor needs, yet
// make_shared can still call it.
struct ChartBoostClient::Private {};

ChartBoostClient::ChartBoostClient(const Private&, std::shared_ptr<AdSimulator> simulator)
    : simulator_(std::move(simulator)) {}

std::shared_ptr<ChartBoostClient> ChartBoostClient::sharedChartBoost() {
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    if (!simulator)
        simulator = std::make_shared<AdSimulator>();
    if (auto kept = std::dynamic_pointer_cast<ChartBoostClient>(simulator->keptObject(kNetwork)))
        return kept;
    auto client = std::make_shared<ChartBoostClient>(Private{}, simulator);
    simulator->keepObject(kNetwork, client);
    simulator->registerFront(kNetwork, std::static_pointer_cast<AdSimulatorFront>(client));
    return client;
}

void ChartBoostClient::setAppId(const std::string& appId) {
    // Also names the ad unit in requestAd, so set the id before caching for outcomes scripted per
    // unit to apply.
    appId_ = appId;
    simulator_->recordCall(kNetwork, "appId " + appId);
}

void ChartBoostClient::setAppSignature(const std::string& signature) {
    simulator_->recordCall(kNetwork, "appSignature " + signature);
}

void ChartBoostClient::startSession() {
    simulator_->recordCall(kNetwork, "startSession");
}

template <typename Fn> void ChartBoostClient::tell(Fn fn) {
    // The delegate is read here, on the main thread, not where the call runs.
    simulator_->deliver([self = shared_from_this(), delegate = delegate_, fn = std::move(fn)] {
        if (auto d = delegate.lock())
            fn(*d);
    });
}

void ChartBoostClient::cacheInterstitial() {
    simulator_->recordCall(kNetwork, "cacheInterstitial");
    // A repeated call is still recorded, but while an ad is cached or on its way it neither asks
    // the delegate nor uses up another scripted outcome.
    if (cached_ || caching_)
        return;
    if (auto delegate = delegate_.lock(); delegate && !delegate->shouldRequestInterstitial(kDefaultLocation))
        return;
    caching_ = true;
    auto weak = std::weak_ptr<ChartBoostClient>(std::static_pointer_cast<ChartBoostClient>(shared_from_this()));
    simulator_->requestAd(kNetwork, appId_, [weak](bool filled, const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self)
            return;
        // Cleared before any report, so a delegate that caches again from its failure callback
        // isn't turned away.
        self->caching_ = false;
        if (filled)
            self->cached();
        else
            self->tell([](ChartBoostDelegate& d) { d.didFailToLoadInterstitial(kDefaultLocation); });
    });
}

void ChartBoostClient::cached() {
    // Set before the question, so a refusal leaves the ad cached for a later showInterstitial().
    cached_ = true;
    // The library offers a fresh interstitial for display at once; the delegate may refuse.
    auto delegate = delegate_.lock();
    if (delegate && delegate->shouldDisplayInterstitial(kDefaultLocation))
        show();
}

void ChartBoostClient::showInterstitial() {
    simulator_->recordCall(kNetwork, "showInterstitial");
    if (!cached_ || screen_)
        return;
    auto delegate = delegate_.lock();
    // With no delegate the ad is shown, whereas cached() needs a delegate that says yes.
    if (!delegate || delegate->shouldDisplayInterstitial(kDefaultLocation))
        show();
}

void ChartBoostClient::show() {
    // Showing uses the ad up: after one fill, a second showInterstitial() does nothing until
    // another request fills.
    cached_ = false;
    auto window = Application::shared().keyWindow();
    const Rect bounds = window ? window->bounds() : Rect::make(0, 0, 320, 480);
    screen_ = AdScreen::create(kNetwork, bounds, std::string("TEST INTERSTITIAL ") + kNetwork);
    // The client owns the screen, so strong captures in its actions would form a cycle.
    auto weak = weakAs<ChartBoostClient>();
    screen_->setCloseAction([weak] {
        if (auto self = weak.lock())
            self->closeFullScreen();
    });
    screen_->setTapAction([weak] {
        if (auto self = weak.lock())
            self->openFullScreen();
    });
    if (window)
        window->addSubview(screen_);
    simulator_->noteEvent(kNetwork, "shown");
}

bool ChartBoostClient::openFullScreen() {
    if (!screen_)
        return false;
    // A click only reports; the screen stays up until closeFullScreen().
    tell([](ChartBoostDelegate& d) { d.didClickInterstitial(kDefaultLocation); });
    return true;
}

bool ChartBoostClient::closeFullScreen() {
    auto keepAlive = shared_from_this();
    if (!AdScreen::takeDown(screen_))
        return false;
    simulator_->noteEvent(kNetwork, "dismissed");
    // One delivery carries both reports, which keeps the dismissal ahead of the close.
    tell([](ChartBoostDelegate& d) {
        d.didDismissInterstitial(kDefaultLocation);
        d.didCloseInterstitial(kDefaultLocation);
    });
    return true;
}

} // namespace platform
