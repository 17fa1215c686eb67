#pragma once

// SceneHost: what the base scene asks of the later libraries: the character status's rewards and
// the upgrade screen (store), and the video gallery (sharing). The scene calls
// the shell, the grid, the news, the prompts, analytics and the ads directly. The application
// installs its own host before any scene is built; until then (and in tests that install none)
// the bodies here answer as an app without those libraries would: no reward, no upgrade screen,
// no gallery.
//
// Main thread only. The installed host is kept for the run (resetForTesting puts the base back);
// scenes are passed per call and never retained.

#include <memory>

namespace platform {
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

    // ---- rewards and the upgrade
    // The character status may show reward bubbles, and shows the pending ones over the top
    // controller.
    virtual void showPendingRewards() {}
    // A push message was rewarded and its rewards wait to be shown.
    virtual bool hasPendingPushRewards() { return false; }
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

    // ---- the video gallery
    virtual bool isMediaListReady() { return false; }
    // The gallery screen with the scene as its delegate; null when there is none.
    virtual std::shared_ptr<platform::ViewController>
    makeMediaPreview(const std::shared_ptr<VessioViewController>& scene) {
        (void)scene;
        return nullptr;
    }
};
