/*
 * Serves the scene engine's requests for rewards, the upgrade screen and the video gallery.
 * install() registers one instance as the scene host and then hooks up the recorder; later
 * requests reach the overrides through that instance. The screens it builds get the scene as a
 * weak delegate and are returned to the caller to show.
 */
#include "app/hosts/TuftinSceneHost.h"

#include "scene/controller/VessioViewController.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/gallery/MediaPreviewViewController.h"
#include "sharing/recording/AnimRecording.h"
#include "shell/VessioAppDelegate.h"
#include "store/status/CharacterStatus.h"
#include "store/upgrade/Upgrade.h"

void TuftinSceneHost::install() {
    SceneHost::install(std::make_shared<TuftinSceneHost>());
    AnimRecording::installAsSceneRecorder();
}

// ---- rewards and the upgrade

void TuftinSceneHost::showPendingRewards() {
    if (auto status = VessioAppDelegate::getDelegate()->characterStatus()) {
        // The bubble is allowed first, so the check on the next line already runs with permission
        // to show it.
        status->setCanShowRewardsBubble(true);
        status->checkForPendingRewardsToShowInTopViewController();
    }
}

bool TuftinSceneHost::hasPendingPushRewards() {
    // True needs both the push-reward flag and a non-empty pending list; with the flag set but the
    // list null or empty, the answer is false.
    auto status = VessioAppDelegate::getDelegate()->characterStatus();
    if (!status || !status->didGivePushReward())
        return false;
    auto rewards = status->getPendingRewards();
    return rewards && !rewards->empty();
}

std::shared_ptr<platform::ViewController>
TuftinSceneHost::makeUpgradeScreen(const std::shared_ptr<VessioViewController>& scene,
                                   bool showChildModeInstruction, bool openedViaAlertView) {
    // The scene is handed over as a weak pointer, so this call gives the screen no ownership of
    // it.
    auto upgrade = Upgrade::initWithDelegate(
        std::weak_ptr<UpgradeDelegate>(std::static_pointer_cast<UpgradeDelegate>(scene)));
    // Both flags are set before the screen is returned, so the caller never gets it half
    // configured.
    upgrade->setShouldShowChildModeInstruction(showChildModeInstruction);
    upgrade->setOpenedViaAlertView(openedViaAlertView);
    return upgrade;
}

bool TuftinSceneHost::shouldShowChildModeInstruction(const std::shared_ptr<Upgrade>& upgrade) {
    return upgrade && upgrade->shouldShowChildModeInstruction();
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
