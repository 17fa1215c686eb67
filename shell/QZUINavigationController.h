#pragma once

// QZUINavigationController: the root container of the main scene and the about screen. It always
// autorotates and answers the supported and preferred orientations of its top controller.

#include "platform/ui/controllers/NavigationController.h"

#include <memory>

class QZUINavigationController : public platform::NavigationController {
public:
    QZUINavigationController() = default;
    static std::shared_ptr<QZUINavigationController> create(std::shared_ptr<platform::ViewController> root);

    bool shouldAutorotate() const override { return true; }
    // The platform's answers while the stack is empty.
    platform::InterfaceOrientationMask supportedInterfaceOrientations() const override;
    platform::InterfaceOrientation preferredInterfaceOrientationForPresentation() const override;
};
