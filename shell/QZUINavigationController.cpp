/*
 * A navigation stack that hands orientation questions to its top controller. The top is looked up
 * on every call, so a push or pop changes the answer with nothing to update.
 */
#include "shell/QZUINavigationController.h"

std::shared_ptr<QZUINavigationController>
QZUINavigationController::create(std::shared_ptr<platform::ViewController> root) {
    auto navigation = std::make_shared<QZUINavigationController>();
    // A null root leaves the stack empty, and the base class then answers.
    if (root)
        navigation->setViewControllers({std::move(root)}, false);
    return navigation;
}

platform::InterfaceOrientationMask QZUINavigationController::supportedInterfaceOrientations() const {
    if (auto top = topViewController())
        return top->supportedInterfaceOrientations();
    return NavigationController::supportedInterfaceOrientations();
}

platform::InterfaceOrientation
QZUINavigationController::preferredInterfaceOrientationForPresentation() const {
    if (auto top = topViewController())
        return top->preferredInterfaceOrientationForPresentation();
    return NavigationController::preferredInterfaceOrientationForPresentation();
}
