// The scene's ads, prompts and news operations that the set-up and the life cycle call. Their
// bodies here are what the scene needs to build and run; the ads and news behaviour grows in place
// behind the same members.

#include "scene/VessioViewController.h"

#include "scene/detail/SceneAppLinks.h"
#include "sharing/AnimRecording.h"
#include "shell/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Screen.h"

void VessioViewController::initAds() {}

void VessioViewController::removeAds() {}

void VessioViewController::startPrecachingAds() {
    scene::detail::startPrecachingAds();
}

void VessioViewController::PelmoraNewsNewSplashScreenReady() {}

void VessioViewController::PelmoraNewsDidClose() {
    initViews();
}

void VessioViewController::openAppUrlWithDelay(const std::string& url) {
    // Later, when a screen is up now; the scene pauses before the router opens one.
    const double delay = presentedViewController() ? 1.0 : 0.01;
    auto scene = self();
    platform::RunLoop::main().performAfterDelay(
        scene, delay,
        [scene, url] {
            if (scene->presentedViewController())
                return;
            std::weak_ptr<VessioViewController> weak = scene;
            scene::detail::openAppUrl(url, scene, [weak] {
                if (auto self = weak.lock())
                    self->pauseAnimations();
            });
        },
        "openAppUrl");
}

void VessioViewController::QZPremiumAdManagerAdModalDismissed(const platform::Notification&) {}

void VessioViewController::QZPremiumAdManagerAdModalWillShow(const platform::Notification&) {}

void VessioViewController::QZPremiumAdManagerAdRemoved(const platform::Notification&) {}
