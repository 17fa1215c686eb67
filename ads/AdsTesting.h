#pragma once

// AdsTesting: test support that brings the full-screen ads to a ready state through the ad
// networks' simulator with the inputs a run has: the network ids of QZVannicAdManager::initAds,
// an outcome for the network, the premium ad's HTML. The grid values the gates read
// ("adRichMediaTimespan", "adFullScreenTimespan", "fullPageAdProviders") are the test's to write.
// Main thread only.

#include <string>

namespace platform {
class AdSimulator;
}

class AdsTesting {
public:
    // The premium ad's network fills at once with this HTML, and the run's one load is made now
    // (as initAndLoadNewAd does 5 s later) with the main scene's positions: the ad is ready after
    // the next turns of the main run loop, when the gate was open.
    static void loadPremiumAd(platform::AdSimulator& ads, const std::string& html);
    // MoPub's interstitial network fills at once and the interstitial controller loads through
    // MoPub: ready after the next turns of the main run loop.
    static void loadInterstitial(platform::AdSimulator& ads);
};
