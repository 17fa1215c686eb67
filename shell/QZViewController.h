#pragma once

// QZViewController: the base of the application's own screens. It presents and dismisses with an
// optional completion (the platform always offers completion blocks, so both run through the
// platform's presentation: the completion comes on a later turn of the main run loop) and takes
// its orientation answers from the application delegate.

#include "platform/ui/controllers/ViewController.h"

#include <functional>
#include <memory>

class QZViewController : public platform::ViewController {
public:
    QZViewController() = default;
    static std::shared_ptr<QZViewController> create();

    void presentCompatibleViewController(std::shared_ptr<platform::ViewController> controller, bool animated,
                                         std::function<void()> completion = {});
    void dismissCompatibleViewControllerAnimated(bool animated, std::function<void()> completion = {});

    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) const override;
    platform::InterfaceOrientationMask supportedInterfaceOrientations() const override;
};
