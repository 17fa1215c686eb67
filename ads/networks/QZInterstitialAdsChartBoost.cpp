/*
 * Drives the ChartBoost client from request to dismissal, with loaded_ and displayRequested_ as
 * the shared state. A request clears both and starts polling; a poll that finds a cached
 * interstitial or the client's display question, whichever comes first, sets loaded_ and reports
 * ready. displayAd then sets displayRequested_, which the next display question uses up to let the
 * interstitial appear. Failure, dismissal and closing clear loaded_ on the main thread.
 */
#include "ads/networks/QZInterstitialAdsChartBoost.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"

#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"

namespace {
constexpr const char* kPollKey = "poll";
}

std::shared_ptr<QZInterstitialAdsChartBoost> QZInterstitialAdsChartBoost::sharedController() {
    auto& shared = AdsGlobals::shared().chartBoostProvider;
    if (!shared)
        shared = std::make_shared<QZInterstitialAdsChartBoost>();
    return shared;
}

QZInterstitialAdsChartBoost::~QZInterstitialAdsChartBoost() {
    if (auto client = client_.lock())
        client->setDelegate({});
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

bool QZInterstitialAdsChartBoost::requestNewAd() {
    const auto appId = QZAdManager::getAdsSiteId("chartboost_appid");
    if (!appId)
        return false;
    auto client = platform::ChartBoostClient::sharedChartBoost();
    client_ = client;
    client->setAppId(*appId);
    // A missing signature is sent as an empty one and does not stop the request, unlike a missing
    // app id.
    client->setAppSignature(QZAdManager::getAdsSiteId("chartboost_signature").value_or(""));
    // Set before the session and the caching start, so the client has its delegate from the first
    // question on.
    client->setDelegate(std::static_pointer_cast<QZInterstitialAdsChartBoost>(shared_from_this()));
    client->startSession();
    client->cacheInterstitial();
    requestTime_ = platform::Clock::shared().now();
    displayRequested_ = false;
    loaded_ = false;
    startPolling();
    return true;
}

bool QZInterstitialAdsChartBoost::isAdReady() {
    auto client = client_.lock();
    return loaded_ && !displayRequested_ && client && client->hasCachedInterstitial();
}

bool QZInterstitialAdsChartBoost::displayAd() {
    auto client = client_.lock();
    if (!isAdReady() || !client)
        return false;
    // Must be set before the client is told to show, because shouldDisplayInterstitial agrees only
    // while it is set. It also makes isAdReady false, so a second displayAd is refused meanwhile.
    displayRequested_ = true;
    client->showInterstitial();
    return true;
}

void QZInterstitialAdsChartBoost::startPolling() {
    // Drops a poll still pending from an earlier request, so that one chain of polls runs at a
    // time.
    stopPolling();
    polling_ = true;
    platform::RunLoop::main().performAfterDelay(shared_from_this(), kPollInterval, [this] { poll(); }, kPollKey);
}

void QZInterstitialAdsChartBoost::stopPolling() {
    polling_ = false;
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kPollKey);
}

// Looks once and schedules the next look itself. A poll 19 s after the request still schedules
// another; one at 20 s or later, finding nothing, ends the chain.
void QZInterstitialAdsChartBoost::poll() {
    auto client = client_.lock();
    if (client && client->hasCachedInterstitial()) {
        polling_ = false;
        loaded_ = true;
        reportReady();
        return;
    }
    // Past the limit the controller has long moved on: stop without a report.
    if (platform::Clock::shared().now() - requestTime_ < kPollLimit)
        platform::RunLoop::main().performAfterDelay(shared_from_this(), kPollInterval, [this] { poll(); }, kPollKey);
    else
        polling_ = false;
}

bool QZInterstitialAdsChartBoost::shouldRequestInterstitial(const std::string&) {
    return true;
}

bool QZInterstitialAdsChartBoost::shouldDisplayInterstitial(const std::string&) {
    // Clearing the flag makes the permission good for one display: the next question is refused
    // until displayAd is called again.
    if (displayRequested_) {
        displayRequested_ = false;
        reportShown();
        return true;
    }
    // Ready was already reported by a poll or an earlier question, so the answer is no, without a
    // second report.
    if (loaded_)
        return false;
    // A freshly cached interstitial: it waits for a display.
    stopPolling();
    loaded_ = true;
    reportReady();
    return false;
}

void QZInterstitialAdsChartBoost::didFailToLoadInterstitial(const std::string&) {
    onMainThread([this] {
        stopPolling();
        loaded_ = false;
        reportFailed();
    });
}

void QZInterstitialAdsChartBoost::didDismissInterstitial(const std::string&) {
    onMainThread([this] {
        displayRequested_ = false;
        loaded_ = false;
        reportDismissed();
    });
}

// Clears the loaded mark but reports nothing; the report of the end comes from
// didDismissInterstitial.
void QZInterstitialAdsChartBoost::didCloseInterstitial(const std::string&) {
    onMainThread([this] { loaded_ = false; });
}

void QZInterstitialAdsChartBoost::didClickInterstitial(const std::string&) {}
