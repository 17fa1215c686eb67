#pragma once

// QZPremiumAdManager: the full-screen premium (rich-media) ad manager. Until the ad is built it
// never has an ad to show and records what it is asked. Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZPremiumAdManager : public platform::Object {
public:
    std::string className() const override { return "QZPremiumAdManager"; }

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZPremiumAdManager> sharedManager();
    // Closes the shared manager's floating ad when one is shown; none ever is: NO.
    static bool closeRichMediaFloaterAdIfShown() { return false; }

    void initAndLoadNewAd() { ++loadRequestCount_; }
    bool isAdShown() const { return false; }
    // NO: no ad is ready.
    bool displayRichMediaAdForPosition(const std::string& position,
                                       const std::shared_ptr<platform::Object>& rootController);

    int loadRequestCount() const { return loadRequestCount_; }
    int displayRequestCount() const { return displayRequestCount_; }

private:
    int loadRequestCount_ = 0;
    int displayRequestCount_ = 0;
};
