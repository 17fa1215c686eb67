#include "marketing/detail/GridDecision.h"

#include <cmath>

namespace marketing::detail {

GridDecision decideGridFetch(const GridDecisionInput& in) {
    // A date in the future counts by its distance too: a clock set back must not freeze the cache.
    bool candidate = !in.cacheDate || std::fabs(*in.cacheDate - in.now) > in.refreshInterval;
    // A fresh cache fetched over a cellular network is fetched again once Wi-Fi is up.
    if (!candidate)
        candidate = !in.newsSplashPending && !in.lastFetchViaWifi && in.wifiReachable;
    if (candidate && std::fabs(in.now - in.lastDateCheck) < kMinimumRequestSpacing)
        candidate = false;
    if (in.forced)
        return GridDecision::ForcedFetch;
    return candidate ? GridDecision::Fetch : GridDecision::CheckReachability;
}

} // namespace marketing::detail
