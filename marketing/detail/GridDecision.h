#pragma once

// Whether a grid fetch starts: the decision of the load cycle as a pure function of what it reads.

#include <optional>

namespace marketing::detail {

struct GridDecisionInput {
    std::optional<double> cacheDate; // "Grid2.json" modification time (seconds since 2001); none when missing
    double now = 0;
    double refreshInterval = 86400;
    double lastDateCheck = 0;         // when the last grid request was sent
    bool forced = false;              // forceGridRefreshFlag
    bool newsSplashPending = false;   // QZNews::hasNewsSplashDict
    bool lastFetchViaWifi = false;    // user default "gViaWifi"
    bool wifiReachable = false;
};

enum class GridDecision {
    Fetch,            // send a request
    ForcedFetch,      // send a request and clear the force flag
    CheckReachability // no request: only the backend reachability check
};

// A request spaced less than this from the previous one is not sent unless forced.
inline constexpr double kMinimumRequestSpacing = 20;

GridDecision decideGridFetch(const GridDecisionInput& in);

} // namespace marketing::detail
