/*
 * Picks the presentation style from the device idiom and then presents the sheet; neither pointer
 * may be null.
 */
#include "sharing/detail/FlowSheet.h"

#include "platform/device/DeviceProfile.h"
#include "platform/ui/ViewController.h"

namespace sharing::detail {

void presentFlowSheet(const std::shared_ptr<platform::ViewController>& sheet,
                      const std::shared_ptr<platform::ViewController>& viewController,
                      std::function<void()> shown) {
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        sheet->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        sheet->setModalTransitionStyle(platform::ModalTransitionStyle::flipHorizontal);
    // The style is set before this call because it decides how the presentation looks. The
    // callback is moved on, so `shown` is empty afterwards.
    viewController->presentViewController(sheet, true, std::move(shown));
}

} // namespace sharing::detail
