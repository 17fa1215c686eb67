#pragma once

// QZPremiumAdManager: the full-screen premium (rich-media) ad manager, over the outside ad
// networks (platform AdService). It shows an ad for a named position over a root screen (a
// QZPremiumAdsDelegate), transparent and touch-through for a floater position, and posts
// "qz_padmngr_will_show" (the ad's full-screen view is opening), "qz_padmngr_dismissed" (the ad
// was closed by the user) and "qz_padmngr_removed" (the ad was taken away). Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZPremiumAdManager : public platform::Object {
public:
    static constexpr const char* kWillShowNotification = "qz_padmngr_will_show";
    static constexpr const char* kDismissedNotification = "qz_padmngr_dismissed";
    static constexpr const char* kRemovedNotification = "qz_padmngr_removed";
    // User-defaults key of the manager's time gate.
    static constexpr const char* kRichMediaAdTimeKey = "rmts";

    std::string className() const override { return "QZPremiumAdManager"; }

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZPremiumAdManager> sharedManager();
    // Closes the shared manager's floater when one is shown (YES), else NO.
    static bool closeRichMediaFloaterAdIfShown();
    // The controller is the root of the last ad shown.
    static bool isThisLastRootController(const std::shared_ptr<platform::Object>& controller);

    void initAndLoadNewAd() { ++loadRequestCount_; }
    bool isAdShown() const { return adShown_; }
    bool isFloaterShown() const { return adShown_ && floater_; }
    // NO while an ad is shown, while a performance is recorded or when no ad is ready for the
    // position. Otherwise shows it over the root (as a floater
    // when the root says the position is one), makes the root the last root, restarts the time
    // gate, stores the position in the root and tells it; YES.
    bool displayRichMediaAdForPosition(const std::string& position,
                                       const std::shared_ptr<platform::Object>& rootController);
    bool closeRichMediaFloaterAd();
    // Closes a shown floater that is not expanded (its full-screen view is not open).
    void closeRichMediaAdIfNotExpanded();
    // The ad opens its full-screen view: "qz_padmngr_will_show".
    void expandAd();
    // The user closed the ad: "qz_padmngr_dismissed".
    void dismissAd();
    // Drops the ad; a shown one is taken away ("qz_padmngr_removed").
    void removeAds();
    // Stores now under "rmts".
    void resetRichMediaAdTime();

    const std::optional<std::string>& shownPosition() const { return position_; }
    // What the root screen answered for the ad's page at the last show.
    const std::optional<std::vector<std::string>>& pageSearchQueries() const { return pageSearchQueries_; }
    const std::optional<std::string>& pageDefaultPosition() const { return pageDefaultPosition_; }
    int loadRequestCount() const { return loadRequestCount_; }
    int displayRequestCount() const { return displayRequestCount_; }

private:
    void closeShownAd(const char* notification);

    std::weak_ptr<platform::Object> lastRoot_;
    std::optional<std::string> position_;
    std::optional<std::vector<std::string>> pageSearchQueries_;
    std::optional<std::string> pageDefaultPosition_;
    bool adShown_ = false;
    bool floater_ = false;
    bool expanded_ = false;
    int loadRequestCount_ = 0;
    int displayRequestCount_ = 0;
};
