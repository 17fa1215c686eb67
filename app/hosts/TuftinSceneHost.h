#pragma once

// TuftinSceneHost: the scene's host in the running app. The base scene's calls up into the grid,
// news, prompts, analytics, rewards, upgrade, video gallery and premium ad land here, each on the
// shared object that owns it; the delegate's launch address and flags keep the scene's own
// answers. install() also makes the shared performance recorder the one the scene engine feeds.
// Main thread only; holds no scene.

#include "scene/SceneHost.h"

class TuftinSceneHost final : public SceneHost {
public:
    // This host and the shared recorder, before any scene is built.
    static void install();

    void showPendingRewards(const std::shared_ptr<platform::ViewController>& over) override;
    bool hasPendingPushRewards() override;
    void cancelRewardsBubblesAutoHide() override;
    void resumeRewardsBubblesAutoHide() override;
    bool isUpgradePacketActive() override;
    std::shared_ptr<platform::ViewController>
    makeUpgradeScreen(const std::shared_ptr<VessioViewController>& scene, bool showChildModeInstruction,
                      bool openedViaAlertView) override;
    bool shouldShowChildModeInstruction(const std::shared_ptr<Upgrade>& upgrade) override;

    bool hasPendingNews() override;
    void showPendingNews(const std::shared_ptr<platform::ViewController>& parent) override;
    void logEventNoImpForCacheNews(const std::string& reason) override;
    void logEventNoImpForNewsSplash(const platform::Dictionary& details) override;
    bool checkIfUserHasSubscribedToNewsletter(const std::shared_ptr<VessioViewController>& scene) override;
    bool didShowNewsletterAlert() override;
    bool canAskToRateApp() override;
    void showUserApplicationRateDialog(const std::shared_ptr<VessioViewController>& scene) override;
    void forgetRateAppDelegate() override;
    bool checkIfInAppNewsAlertToShow() override;
    void event(const std::string& name) override;
    void event(const std::string& name, const platform::Dictionary& args) override;
    void animStartEvent(const std::string& folderName) override;
    void animFinishedEvent(const std::string& folderName) override;

    void setGridDelegate(const std::shared_ptr<VessioViewController>& scene) override;
    void resetUsageTimeStartTime() override;
    void updateUsageTime(bool save) override;
    bool showGridOnViewController(const std::shared_ptr<VessioViewController>& scene,
                                  bool canShowExternalLinks,
                                  const std::function<void()>& onWillShow) override;
    void showAppGridDidFailToLoadTapAlert(const std::shared_ptr<platform::View>& view) override;
    void showChildModeLinkOpenWithUrl(const std::string& url,
                                      const std::shared_ptr<platform::ViewController>& grid) override;
    void showNoInternetConnectionTapAlertOnView(const std::shared_ptr<platform::View>& view) override;
    void showAppGridTapAlertView(const std::string& message,
                                 const std::shared_ptr<platform::View>& view) override;
    bool shouldHideGridButtonIfChildMode() override;
    void setGridButtonStyle(const std::shared_ptr<platform::Button>& button) override;
    bool canShowHTMLGrid() override;
    void showUpdateBannerOnView(const std::shared_ptr<platform::View>& view, bool shouldSwapViewSizes,
                                double topOffset, double delay) override;
    void removeUpdateBanner() override;

    void closeRichMediaFloaterAdIfShown() override;
    void closeRichMediaAdIfNotExpanded() override;
    bool isPremiumAdShown() override;

    bool isMediaListReady() override;
    std::shared_ptr<platform::ViewController>
    makeMediaPreview(const std::shared_ptr<VessioViewController>& scene) override;
};
