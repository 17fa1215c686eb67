#pragma once

// TuftinSceneHost: the scene's host in the running app. The base scene's calls up into the
// character status's rewards, the upgrade screen and the video gallery land here, each on the
// object that owns it. install() also makes the shared performance recorder the one the scene
// engine feeds. Main thread only; holds no scene.

#include "scene/SceneHost.h"

class TuftinSceneHost final : public SceneHost {
public:
    // This host and the shared recorder, before any scene is built.
    static void install();

    void showPendingRewards() override;
    bool hasPendingPushRewards() override;
    std::shared_ptr<platform::ViewController>
    makeUpgradeScreen(const std::shared_ptr<VessioViewController>& scene, bool showChildModeInstruction,
                      bool openedViaAlertView) override;
    bool shouldShowChildModeInstruction(const std::shared_ptr<Upgrade>& upgrade) override;

    bool isMediaListReady() override;
    std::shared_ptr<platform::ViewController>
    makeMediaPreview(const std::shared_ptr<VessioViewController>& scene) override;
};
