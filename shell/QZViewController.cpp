/*
 * Forwards presentation to the platform and orientation questions to the application delegate.
 * Screens built on this class therefore share one orientation policy, and a delegate that
 * overrides those virtual answers changes it for them all.
 */
#include "shell/QZViewController.h"

#include "shell/VessioAppDelegate.h"

std::shared_ptr<QZViewController> QZViewController::create() {
    return std::make_shared<QZViewController>();
}

void QZViewController::presentCompatibleViewController(std::shared_ptr<platform::ViewController> controller,
                                                       bool animated, std::function<void()> completion) {
    presentViewController(std::move(controller), animated, std::move(completion));
}

void QZViewController::dismissCompatibleViewControllerAnimated(bool animated,
                                                               std::function<void()> completion) {
    dismissViewControllerAnimated(animated, std::move(completion));
}

bool QZViewController::shouldAutorotateToInterfaceOrientation(
    platform::InterfaceOrientation orientation) const {
    // No null check is needed: getDelegate() makes a fallback delegate when no suitable one is
    // installed.
    return VessioAppDelegate::getDelegate()->shouldAutorotateToInterfaceOrientation(orientation);
}

platform::InterfaceOrientationMask QZViewController::supportedInterfaceOrientations() const {
    return VessioAppDelegate::getDelegate()->supportedInterfaceOrientations();
}
