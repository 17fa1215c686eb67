/*
 * Runs the Nexage banner through one adapter and one client start, both tracked in AdsGlobals. A
 * load checks its three ids, starts or updates the client, then makes the view or rolls the
 * existing one over before asking for an ad. Calls to the client are recorded by name when the
 * current ad service is a simulator.
 */
#include "ads/networks/QZAdAdapterNexage.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"

#include "platform/ads/AdService.h"
#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"

namespace {

constexpr const char* kNetwork = "nexage";

// With another kind of ad service, or none, the cast gives null and the call leaves no record.
void recordClientCall(const std::string& call) {
    if (auto simulator = std::dynamic_pointer_cast<platform::AdSimulator>(platform::AdService::current()))
        simulator->recordCall(kNetwork, call);
}

} // namespace

std::shared_ptr<QZAdAdapterNexage>
QZAdAdapterNexage::getSharedInstanceWithDelegate(std::weak_ptr<QZAdAdapterDelegate> delegate) {
    auto& shared = AdsGlobals::shared().nexageAdapter;
    // The delegate is copied here, not moved, because the call below still needs it.
    if (!shared)
        shared = std::make_shared<QZAdAdapterNexage>(delegate);
    shared->setDelegate(std::move(delegate));
    return shared;
}

// Makes no adapter when there is none yet, and keeps an existing one for the next delegate.
void QZAdAdapterNexage::clearDelegate() {
    if (auto& shared = AdsGlobals::shared().nexageAdapter)
        shared->setDelegate({});
}

void QZAdAdapterNexage::initNexage(const std::string& rootControllerName, const std::string& url,
                                   const std::string& dcn) {
    auto& globals = AdsGlobals::shared();
    // The flag guards the start alone. The feature list is fixed by the first call, so a later
    // change of debug mode does not alter it.
    if (!globals.nexageStarted) {
        globals.nexageStarted = true;
        std::string features = "nocalendar,nosms,nophonedialing,nostorepictures";
        if (QZAdManager::isDebugMode())
            features += ",logging";
        recordClientCall(
            platform::format("start url=%@ dcn=%@ attributes=(none) features=%@", url, dcn, features));
        recordClientCall("adBackgroundColor black 0.75");
    }
    recordClientCall("currentViewController " + rootControllerName);
}

bool QZAdAdapterNexage::loadNewAd() {
    auto dcn = QZAdManager::getAdsSiteId("nexage_dcn");
    auto url = QZAdManager::getAdsSiteId("nexage_url");
    auto position = QZAdManager::getAdsSiteId("nexage_banner_pos");
    if (!dcn || !url || !position)
        return false;
    // Comes after the id checks, so a load with an id missing neither starts the client nor
    // changes its view controller.
    initNexage(rootControllerName(), *url, *dcn);
    if (!banner()) {
        setPassesErrors(false);
        const auto& view = makeBanner(kNetwork, baseBannerRect());
        view->setOption("position", *position);
        view->setOption("refreshInterval", kRefreshInterval);
        // Test mode and orientation are read when the view is made; a reused view keeps the values
        // it got then.
        view->setOption("testMode", testMode() ? "YES" : "NO");
        view->setOption("expandOrientation", std::to_string(expandOrientation()));
    } else {
        banner()->setOption("rollover", "");
    }
    banner()->loadAd(*position);
    return true;
}

bool QZAdAdapterNexage::testMode() const {
    return QZAdManager::isDebugMode();
}

int QZAdAdapterNexage::expandOrientation() const {
    // Portrait (1), or landscape left (4) in a landscape application.
    return QZAdManager::isLandscapeApp() ? 4 : 1;
}
