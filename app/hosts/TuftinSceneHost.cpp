#include "app/hosts/TuftinSceneHost.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/NewsletterController.h"
#include "marketing/news/PelmoraNews.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/grid/QZAppsGridUtils.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "marketing/news/QZNews.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/news/QZUpdateAppBanner.h"
#include "scene/controller/VessioViewController.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/gallery/MediaPreviewViewController.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/VessioAppDelegate.h"
#include "store/status/CharacterStatus.h"
#include "store/rewards/RewardsBubbleManager.h"
#include "store/Settings.h"
#include "store/upgrade/Upgrade.h"
#include "store/upgrade/UpgradePacket.h"

void TuftinSceneHost::install() {
    SceneHost::install(std::make_shared<TuftinSceneHost>());
    AnimRecording::installAsSceneRecorder();
}

// ---- rewards and the upgrade

void TuftinSceneHost::showPendingRewards(const std::shared_ptr<platform::ViewController>&) {
    if (auto status = VessioAppDelegate::getDelegate()->characterStatus()) {
        status->setCanShowRewardsBubble(true);
        status->checkForPendingRewardsToShowInTopViewController();
    }
}

bool TuftinSceneHost::hasPendingPushRewards() {
    auto status = VessioAppDelegate::getDelegate()->characterStatus();
    if (!status || !status->didGivePushReward())
        return false;
    auto rewards = status->getPendingRewards();
    return rewards && !rewards->empty();
}

void TuftinSceneHost::cancelRewardsBubblesAutoHide() {
    RewardsBubbleManager::sharedManager()->cancelRewardsBubblesAutoHide();
}

void TuftinSceneHost::resumeRewardsBubblesAutoHide() {
    RewardsBubbleManager::sharedManager()->resumeRewardsBubblesAutoHide();
}

bool TuftinSceneHost::isUpgradePacketActive() {
    const auto& settings = VessioAppDelegate::getDelegate()->settings();
    return settings && settings->isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier());
}

std::shared_ptr<platform::ViewController>
TuftinSceneHost::makeUpgradeScreen(const std::shared_ptr<VessioViewController>& scene,
                                   bool showChildModeInstruction, bool openedViaAlertView) {
    auto upgrade = Upgrade::initWithDelegate(
        std::weak_ptr<UpgradeDelegate>(std::static_pointer_cast<UpgradeDelegate>(scene)));
    upgrade->setShouldShowChildModeInstruction(showChildModeInstruction);
    upgrade->setOpenedViaAlertView(openedViaAlertView);
    return upgrade;
}

bool TuftinSceneHost::shouldShowChildModeInstruction(const std::shared_ptr<Upgrade>& upgrade) {
    return upgrade && upgrade->shouldShowChildModeInstruction();
}

// ---- news, prompts and reports

bool TuftinSceneHost::hasPendingNews() {
    return PelmoraNews::sharedNews()->hasPendingNewsToShow();
}

void TuftinSceneHost::showPendingNews(const std::shared_ptr<platform::ViewController>& parent) {
    PelmoraNews::sharedNews()->showPendingNews(parent);
}

void TuftinSceneHost::logEventNoImpForCacheNews(const std::string& reason) {
    QZEventReporting::logEventNoImpForCacheNews(reason);
}

void TuftinSceneHost::logEventNoImpForNewsSplash(const platform::Dictionary& details) {
    QZEventReporting::logEventNoImpForNewsItem(QZNews::getNewsSplashItem(), details);
}

bool TuftinSceneHost::checkIfUserHasSubscribedToNewsletter(
    const std::shared_ptr<VessioViewController>& scene) {
    return NewsletterController::sharedNewsletter()->checkIfUserHasSubscribedToNewsletter(scene);
}

bool TuftinSceneHost::didShowNewsletterAlert() {
    return NewsletterController::sharedNewsletter()->didShowNewsletterAlert();
}

bool TuftinSceneHost::canAskToRateApp() {
    return !QZRateApp::hasUserRatedApplication() && QZAppsGrid::sharedAppsGrid()->didStartWithCachedGrid();
}

void TuftinSceneHost::showUserApplicationRateDialog(const std::shared_ptr<VessioViewController>& scene) {
    QZRateApp::sharedRateApp()->showUserApplicationRateDialog(scene->weakAs<QZRateAppDelegate>());
}

void TuftinSceneHost::forgetRateAppDelegate() {
    QZRateApp::sharedRateApp()->setDelegate({});
}

bool TuftinSceneHost::checkIfInAppNewsAlertToShow() {
    return PelmoraNews::sharedNews()->checkIfInAppNewsAlertToShow();
}

void TuftinSceneHost::event(const std::string& name) {
    QZAnalitics::event(name);
}

void TuftinSceneHost::event(const std::string& name, const platform::Dictionary& args) {
    QZAnalitics::event(name, args);
}

void TuftinSceneHost::animStartEvent(const std::string& folderName) {
    QZAnalitics::animStartEvent(folderName);
}

void TuftinSceneHost::animFinishedEvent(const std::string& folderName) {
    QZAnalitics::animFinishedEvent(folderName);
}

// ---- the grid

void TuftinSceneHost::setGridDelegate(const std::shared_ptr<VessioViewController>& scene) {
    // Weak: the grid forgets the scene when the scene goes.
    QZAppsGrid::sharedAppsGrid()->setDelegate(std::static_pointer_cast<QZAppsGridDelegate>(scene));
}

void TuftinSceneHost::resetUsageTimeStartTime() {
    QZAppsGrid::sharedAppsGrid()->resetUsageTimeStartTime();
}

void TuftinSceneHost::updateUsageTime(bool save) {
    QZAppsGrid::sharedAppsGrid()->updateUsageTime(save);
}

bool TuftinSceneHost::showGridOnViewController(const std::shared_ptr<VessioViewController>& scene,
                                               bool canShowExternalLinks,
                                               const std::function<void()>& onWillShow) {
    return QZAppsGridUtils::showQZGridOnViewController(scene, canShowExternalLinks, onWillShow);
}

void TuftinSceneHost::showAppGridDidFailToLoadTapAlert(const std::shared_ptr<platform::View>& view) {
    QZAppsGridUtils::showAppGridDidFailToLoadTapAlert(view);
}

void TuftinSceneHost::showChildModeLinkOpenWithUrl(const std::string& url,
                                                   const std::shared_ptr<platform::ViewController>& grid) {
    QZAppsGridUtils::showChildModeLinkOpenWithUrl(url, grid);
}

void TuftinSceneHost::showNoInternetConnectionTapAlertOnView(const std::shared_ptr<platform::View>& view) {
    QZAppsGridUtils::showNoInternetConnectionTapAlertOnView(view);
}

void TuftinSceneHost::showAppGridTapAlertView(const std::string& message,
                                              const std::shared_ptr<platform::View>& view) {
    QZAppsGridUtils::showAppGridTapAlertView(message, view);
}

bool TuftinSceneHost::shouldHideGridButtonIfChildMode() {
    return QZAppsGridUtils::shouldHideGridButtonIfChildMode();
}

void TuftinSceneHost::setGridButtonStyle(const std::shared_ptr<platform::Button>& button) {
    QZAppsGridUtils::setGridButtonStyle(button, QZAppsGridUtils::getGridButtonImage());
}

bool TuftinSceneHost::canShowHTMLGrid() {
    return QZHTMLAppsGridViewController::canShowHTMLGrid();
}

void TuftinSceneHost::showUpdateBannerOnView(const std::shared_ptr<platform::View>& view,
                                             bool shouldSwapViewSizes, double topOffset, double delay) {
    QZUpdateAppBanner::showUpdateBannerOnView(view, shouldSwapViewSizes, topOffset, delay);
}

void TuftinSceneHost::removeUpdateBanner() {
    QZUpdateAppBanner::removeUpdateBanner();
}

// ---- the premium ad

void TuftinSceneHost::closeRichMediaFloaterAdIfShown() {
    QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
}

void TuftinSceneHost::closeRichMediaAdIfNotExpanded() {
    QZPremiumAdManager::sharedManager()->closeRichMediaAdIfNotExpanded();
}

bool TuftinSceneHost::isPremiumAdShown() {
    return QZPremiumAdManager::sharedManager()->isAdShown();
}

// ---- the video gallery

bool TuftinSceneHost::isMediaListReady() {
    return MediaList::sharedMediaList()->isDataReady();
}

std::shared_ptr<platform::ViewController>
TuftinSceneHost::makeMediaPreview(const std::shared_ptr<VessioViewController>& scene) {
    return MediaPreviewViewController::initWithDelegate(std::weak_ptr<MediaPreviewViewControllerDelegate>(
        std::static_pointer_cast<MediaPreviewViewControllerDelegate>(scene)));
}
