#include "shell/VessioAppDelegate.h"

#include "shell/QZReachabilityObserver.h"
#include "shell/QZSettingsController.h"
#include "shell/QZSettingsItemBool.h"
#include "shell/detail/ShellState.h"
#include "shell/detail/WidgetSupport.h"

using platform::InterfaceOrientation;

std::shared_ptr<VessioAppDelegate> VessioAppDelegate::create() {
    return std::make_shared<VessioAppDelegate>();
}

std::shared_ptr<VessioAppDelegate> VessioAppDelegate::getDelegate() {
    if (auto installed =
            std::dynamic_pointer_cast<VessioAppDelegate>(platform::Application::shared().delegate()))
        return installed;
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    if (!state.appDelegate)
        state.appDelegate = create();
    return state.appDelegate;
}

bool VessioAppDelegate::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    if (shell::detail::isTablet())
        return orientation == InterfaceOrientation::portrait ||
               orientation == InterfaceOrientation::portraitUpsideDown;
    return orientation == InterfaceOrientation::portrait;
}

platform::InterfaceOrientationMask VessioAppDelegate::supportedInterfaceOrientations() const {
    if (shell::detail::isTablet())
        return platform::kOrientationMaskPortrait | platform::kOrientationMaskPortraitUpsideDown;
    return platform::kOrientationMaskPortrait;
}

bool VessioAppDelegate::childMode() const {
    auto item = QZSettingsController::settingChildMode();
    return item && item->value();
}

void VessioAppDelegate::setChildMode(bool childMode) {
    auto item = QZSettingsController::settingChildMode();
    if (item && item->value() != childMode)
        item->setValue(childMode);
}

std::shared_ptr<QZReachabilityObserver> VessioAppDelegate::reachObserver() const {
    return QZReachabilityObserver::sharedObserver();
}
