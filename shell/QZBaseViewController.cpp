/*
 * Gives a screen its fixed orientation family and works out how much of the display it can use.
 * The family is sampled in the constructor and drives the supported mask, which in turn decides
 * the autorotation answer. The size functions are static and build on sizeInOrientation(); they
 * share the status-bar switch, kept in the shell state under its mutex.
 */
#include "shell/QZBaseViewController.h"

#include "shell/detail/ShellState.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/device/DeviceProfile.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Screen.h"

#include <algorithm>

using platform::Application;
using platform::InterfaceOrientation;

QZBaseViewController::QZBaseViewController() {
    updateBaseOrientation();
}

std::shared_ptr<QZBaseViewController> QZBaseViewController::create() {
    return std::make_shared<QZBaseViewController>();
}

void QZBaseViewController::updateBaseOrientation() {
    baseOrientationLandscape_ = platform::isLandscape(Application::shared().statusBarOrientation());
}

platform::InterfaceOrientationMask QZBaseViewController::supportedInterfaceOrientations() const {
    if (baseOrientationLandscape_)
        return platform::kOrientationMaskLandscape;
    if (shell::detail::isTablet())
        return platform::kOrientationMaskPortrait | platform::kOrientationMaskPortraitUpsideDown;
    return platform::kOrientationMaskPortrait;
}

bool QZBaseViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    // Tests the orientation's bit in the mask, so the two answers cannot disagree.
    return (supportedInterfaceOrientations() & platform::orientationMaskBit(orientation)) != 0;
}

platform::Size QZBaseViewController::sizeInOrientation(InterfaceOrientation orientation) {
    const platform::Rect screen = platform::Screen::mainScreen().bounds();
    // The bounds are taken as upright and swapped for landscape: 320x480 becomes 480x320.
    platform::Size size = platform::isLandscape(orientation)
                              ? platform::Size{screen.size.height, screen.size.width}
                              : screen.size;
    const Application& application = Application::shared();
    if (!application.isStatusBarHidden() && !statusBarZeroSize()) {
        const platform::Rect bar = application.statusBarFrame();
        // The shorter side is the bar's thickness whichever way its frame is turned: 320x20 and
        // 20x480 both give 20. It comes off the turned height, so 480x320 becomes 480x300.
        size.height -= std::min(bar.width(), bar.height());
    }
    return size;
}

platform::Size QZBaseViewController::currentOrientationScreenSize() {
    return sizeInOrientation(Application::shared().statusBarOrientation());
}

platform::Rect QZBaseViewController::currentOrientationScreenFrame() {
    return platform::Rect{{0, 0}, currentOrientationScreenSize()};
}

bool QZBaseViewController::statusBarZeroSize() {
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    // The device profile is asked only when the switch is on.
    return state.statusBarZeroSize &&
           platform::DeviceProfile::current().offers(platform::DeviceProfile::kBackgroundRefreshStatus);
}

void QZBaseViewController::setStatusBarZeroSize(bool zero) {
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    state.statusBarZeroSize = zero;
}
