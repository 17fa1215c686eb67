#pragma once

// SceneHost: what the base scene asks of the application around it: the delegate's launch
// address and flags, the app's link router, and the grid, news, prompts, analytics, rewards,
// upgrade, video gallery and premium ad of the later libraries. The application installs its own
// host before any scene is built; until then (and in tests that install none) the bodies here
// answer. Those that reach the shell's delegate and router work as in the app; the others answer
// as an app without those services would: no news, no grid, no reward, nothing reported.
//
// Main thread only. The installed host is kept for the run (resetForTesting puts the base back);
// scenes are passed per call and never retained.

#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class View;
class ViewController;
} // namespace platform

class Upgrade;
class VessioViewController;

class SceneHost {
public:
    virtual ~SceneHost() = default;

    // The installed host, or the base.
    static SceneHost& shared();
    // Null puts the base back.
    static void install(std::shared_ptr<SceneHost> host);
    static void resetForTesting() { install(nullptr); }

    // ---- the application delegate and the app's links
    // The launch address kept by the application delegate, and whether it opens a screen of the app.
    virtual std::optional<std::string> startUrl();
    virtual void clearStartUrl();
    virtual bool isValidAppUrl(const std::optional<std::string>& url);
    // Hands the address to the app's URL router with the parent; onWillOpen runs before a screen opens.
    virtual bool openAppUrl(const std::string& url, const std::shared_ptr<platform::ViewController>& parent,
                            const std::function<void()>& onWillOpen);
    virtual bool isChildModeActive();
    virtual bool isSingleSignOnStart();
    // Lets the delegate start the ads now that the scene allows it.
    virtual void startPrecachingAds();

    // ---- rewards and the upgrade
    // The character status may show reward bubbles, and shows the pending ones over the controller.
    virtual void showPendingRewards(const std::shared_ptr<platform::ViewController>& over) { (void)over; }
    // A push message was rewarded and its rewards wait to be shown.
    virtual bool hasPendingPushRewards() { return false; }
    virtual void cancelRewardsBubblesAutoHide() {}
    virtual void resumeRewardsBubblesAutoHide() {}
    // The no-ads upgrade is in the settings record.
    virtual bool isUpgradePacketActive() { return false; }
    // The upgrade screen with the scene as its delegate; null when there is none.
    virtual std::shared_ptr<platform::ViewController>
    makeUpgradeScreen(const std::shared_ptr<VessioViewController>& scene, bool showChildModeInstruction,
                      bool openedViaAlertView) {
        (void)scene, (void)showChildModeInstruction, (void)openedViaAlertView;
        return nullptr;
    }

    // The closed upgrade screen asks for the child-mode instruction.
    virtual bool shouldShowChildModeInstruction(const std::shared_ptr<Upgrade>& upgrade) {
        (void)upgrade;
        return false;
    }

    // ---- news, prompts and reports
    // The news object has loaded news waiting to be shown.
    virtual bool hasPendingNews() { return false; }
    // Shows the pending news over the scene; the scene is built when the news closes.
    virtual void showPendingNews(const std::shared_ptr<platform::ViewController>& parent) { (void)parent; }
    // A splash that could not show: the cached news, or the splash item with these details.
    virtual void logEventNoImpForCacheNews(const std::string& reason) { (void)reason; }
    virtual void logEventNoImpForNewsSplash(const platform::Dictionary& details) { (void)details; }
    // The newsletter's question is up (the scene is its delegate).
    virtual bool checkIfUserHasSubscribedToNewsletter(const std::shared_ptr<VessioViewController>& scene) {
        (void)scene;
        return true;
    }
    virtual bool didShowNewsletterAlert() { return false; }
    // The rate prompt may show: not rated yet and the grid came from the cache at start.
    virtual bool canAskToRateApp() { return false; }
    virtual void showUserApplicationRateDialog(const std::shared_ptr<VessioViewController>& scene) {
        (void)scene;
    }
    virtual void forgetRateAppDelegate() {}
    virtual bool checkIfInAppNewsAlertToShow() { return false; }
    // Analytics.
    virtual void event(const std::string& name) { (void)name; }
    virtual void event(const std::string& name, const platform::Dictionary& args) { (void)name, (void)args; }
    virtual void animStartEvent(const std::string& folderName) { (void)folderName; }
    virtual void animFinishedEvent(const std::string& folderName) { (void)folderName; }

    // ---- the grid
    // The scene hears of grid loads (not retained).
    virtual void setGridDelegate(const std::shared_ptr<VessioViewController>& scene) { (void)scene; }
    // The grid's usage-time count.
    virtual void resetUsageTimeStartTime() {}
    virtual void updateUsageTime(bool save) { (void)save; }
    // The grid screen over the scene; onWillShow runs before it shows. NO when it cannot show.
    virtual bool showGridOnViewController(const std::shared_ptr<VessioViewController>& scene,
                                          bool canShowExternalLinks,
                                          const std::function<void()>& onWillShow) {
        (void)scene, (void)canShowExternalLinks, (void)onWillShow;
        return false;
    }
    virtual void showAppGridDidFailToLoadTapAlert(const std::shared_ptr<platform::View>& view) { (void)view; }
    virtual void showChildModeLinkOpenWithUrl(const std::string& url,
                                              const std::shared_ptr<platform::ViewController>& grid) {
        (void)url, (void)grid;
    }
    virtual void showNoInternetConnectionTapAlertOnView(const std::shared_ptr<platform::View>& view) {
        (void)view;
    }
    virtual void showAppGridTapAlertView(const std::string& message,
                                         const std::shared_ptr<platform::View>& view) {
        (void)message, (void)view;
    }
    // The grid button: hidden in child mode, its picture and style from the grid.
    virtual bool shouldHideGridButtonIfChildMode() { return true; }
    virtual void setGridButtonStyle(const std::shared_ptr<platform::Button>& button) { (void)button; }
    virtual bool canShowHTMLGrid() { return false; }
    // The update banner over the view.
    virtual void showUpdateBannerOnView(const std::shared_ptr<platform::View>& view, bool shouldSwapViewSizes,
                                        double topOffset, double delay) {
        (void)view, (void)shouldSwapViewSizes, (void)topOffset, (void)delay;
    }
    virtual void removeUpdateBanner() {}

    // ---- the premium ad
    virtual void closeRichMediaFloaterAdIfShown() {}
    virtual void closeRichMediaAdIfNotExpanded() {}
    virtual bool isPremiumAdShown() { return false; }

    // ---- the video gallery
    virtual bool isMediaListReady() { return false; }
    // The gallery screen with the scene as its delegate; null when there is none.
    virtual std::shared_ptr<platform::ViewController>
    makeMediaPreview(const std::shared_ptr<VessioViewController>& scene) {
        (void)scene;
        return nullptr;
    }
};
