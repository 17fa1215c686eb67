/*
 * Picks a modal style from the current device's idiom, sets it on the screen itself and lets the
 * controller underneath present it.
 */
#include "sharing/flows/QZFlowScreenPresenter.h"

#include "shell/QZViewController.h"

#include "platform/device/DeviceProfile.h"

namespace QZFlowScreenPresenter {

void present(const std::shared_ptr<platform::ViewController>& screen, QZViewController& over,
             std::function<void()> shown) {
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        screen->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        screen->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    // Comes after the style is set, because presenting uses the style the screen has at that
    // moment.
    over.presentCompatibleViewController(screen, true, std::move(shown));
}

} // namespace QZFlowScreenPresenter
