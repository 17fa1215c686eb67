#pragma once

// QZPremiumAdManager: the application's gate over the premium ad (a QZPremiumAdsController).
// initAndLoadNewAd makes the controller and, 5 s later, makes the run's one load when the gate is
// open: nothing bought, the grid's "adRichMediaTimespan" above 4 and that many seconds past the
// last premium or interstitial display ("rmts" in the user defaults; below 100: never). A display
// at a position needs the gate, no performance being recorded, the ad's HTML naming the position
// (or the main scene's default position when it names none) and a loaded ad; the main scene says
// which positions show a floater. The first attempt of the run past the gate and the recording
// logs "InContextAdRequest" (never for "qz_ad_pos_idle_anims"). The manager posts, with no object,
// "qz_padmngr_will_show" (the ad opened its full-screen view), "qz_padmngr_dismissed" (that view
// closed, or a normal ad's time ran out) and "qz_padmngr_removed" (a floater was taken away).
// Main thread only.

#include "ads/premium/QZPremiumAdsDelegate.h"

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class ViewController;
}

class QZPremiumAdsController;

class QZPremiumAdManager : public platform::Object, public QZPremiumAdsDelegate {
public:
    static constexpr const char* kWillShowNotification = "qz_padmngr_will_show";
    static constexpr const char* kDismissedNotification = "qz_padmngr_dismissed";
    static constexpr const char* kRemovedNotification = "qz_padmngr_removed";
    // User-defaults key of the manager's time gate.
    static constexpr const char* kRichMediaAdTimeKey = "rmts";
    static constexpr const char* kInContextEvent = "InContextAdRequest";
    static constexpr const char* kIdleAnimsPosition = "qz_ad_pos_idle_anims";
    static constexpr double kLoadDelay = 5.0;

    std::string className() const override { return "QZPremiumAdManager"; }
    ~QZPremiumAdManager() override;

    // Made on first use; kept in AdsGlobals.
    static std::shared_ptr<QZPremiumAdManager> sharedManager();
    // Closes the shared manager's floater when one is shown (YES), else NO.
    static bool closeRichMediaFloaterAdIfShown();
    // The controller is the root of the last display.
    static bool isThisLastRootController(const std::shared_ptr<platform::Object>& controller);
    static void logInContextAdRequestEvent(const std::optional<std::string>& position);

    void initAndLoadNewAd();
    void removeAds();
    bool isAdShown() const { return shown_; }
    bool canShowRichMediaAd();
    void resetRichMediaAdTime();
    // The main scene's answers.
    std::optional<std::vector<std::string>> getRichMediaAdHtmlSearchQueries();
    std::optional<std::string> getRichMediaAdHtmlDefaultPos();
    bool isRichMediaFloaterAdPos(const std::string& position);
    bool canShowRichMediaAdForPosition(const std::optional<std::string>& position);
    bool isRichMediaFloaterAdShown();
    bool closeRichMediaFloaterAd();
    bool closeRichMediaAdIfNotExpanded();
    void loadRichMediaAd();
    bool isRichMediaAdForPositionReady(const std::optional<std::string>& position);
    bool displayRichMediaAdForPosition(const std::string& position,
                                       const std::shared_ptr<platform::ViewController>& rootController);

    // QZPremiumAdsDelegate
    void QZPremiumAdWillPresentModalView(QZPremiumAdsController& controller) override;
    void QZPremiumAdDidDismissModalView(QZPremiumAdsController& controller) override;
    void QZPremiumAdWasRemovedFromView(QZPremiumAdsController& controller) override;

    void reloadPremiumAd();
    // Nothing: a shown premium ad is not replaced in the same run.
    void reloadPremiumAdIfAllowed() {}
    const std::optional<std::string>& lastRichMediaAdPos() const { return lastPosition_; }
    std::shared_ptr<platform::ViewController> lastRootController() const { return lastRoot_.lock(); }
    bool isExpanded() const { return expanded_; }
    const std::shared_ptr<QZPremiumAdsController>& premiumController() const { return controller_; }
    // How often initAndLoadNewAd was called.
    int loadRequestCount() const { return loadRequestCount_; }

    // Diagnostics for tools: "load", "gate closed", "refused <position>", "shown <position>
    // normal|floater", "removed".
    using EventObserver = std::function<void(const std::string& event)>;
    void setEventObserver(EventObserver observer) { observer_ = std::move(observer); }

private:
    void note(const std::string& event) {
        if (observer_)
            observer_(event);
    }

    std::shared_ptr<QZPremiumAdsController> controller_;
    bool shown_ = false;
    bool expanded_ = false;
    std::optional<std::string> lastPosition_;
    std::weak_ptr<platform::ViewController> lastRoot_;
    int loadRequestCount_ = 0;
    EventObserver observer_;
};
