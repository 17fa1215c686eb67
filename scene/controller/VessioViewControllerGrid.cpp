// The grid screen over the main scene: the grid button opens it (the scene stops recording and
// pauses, its ads hide), and the scene answers the grid's delegate calls: the alerts over its
// view, the child-mode gate before a grid link, and the grid's loads that refresh its buttons.

#include "scene/controller/VessioViewController.h"

#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/gridui/QZAppsGridUtils.h"

void VessioViewController::showGrid() {
    QZAnalitics::event("GridShow");
    showAppsGrid();
}

void VessioViewController::showAppsGrid() {
    auto keepAlive = self();
    std::weak_ptr<VessioViewController> weak = keepAlive;
    const bool shown = QZAppsGridUtils::showQZGridOnViewController(keepAlive, !isChildModeActive(), [weak] {
        auto scene = weak.lock();
        if (!scene)
            return;
        scene->showAds(false);
        QZPremiumAdManager::closeRichMediaFloaterAdIfShown();
        scene->stopRecAndPauseAnimations();
    });
    if (!shown)
        initViews();
}

void VessioViewController::appGridDidClose() {
    auto keepAlive = self();
    initViews();
    if (animationsPaused_)
        resumeAnimations();
    showAds(true);
}

bool VessioViewController::appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>&) {
    QZAppsGridUtils::showAppGridDidFailToLoadTapAlert(view());
    return true;
}

void VessioViewController::appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                                            const std::shared_ptr<platform::ViewController>& grid) {
    QZAppsGridUtils::showChildModeLinkOpenWithUrl(url, grid);
}

void VessioViewController::appGridNoInternetConnection() {
    QZAppsGridUtils::showNoInternetConnectionTapAlertOnView(view());
}

void VessioViewController::shopAppGridTapAlertView(const std::string& message,
                                                   const std::shared_ptr<platform::View>& onView) {
    QZAppsGridUtils::showAppGridTapAlertView(message, onView);
}

bool VessioViewController::gridHasBeenLoaded() {
    auto keepAlive = self();
    showBtnMediaPreview(!basicControlsHidden_);
    if (isViewControllerVisible_)
        showUpdateBanner();
    setGridButton();
    refreshAdProvidersFromGrid();
    return true;
}

bool VessioViewController::gridIconIsAvailable() {
    setGridButton();
    refreshAdProvidersFromGrid();
    return true;
}
