// The grid button's look, from the grid.

#include "marketing/gridui/QZAppsGridUtils.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"

std::shared_ptr<platform::Image> QZAppsGridUtils::getGridButtonImage() {
    return QZAppsGrid::sharedAppsGrid()->getGridItemButtonImage();
}

void QZAppsGridUtils::setGridButtonStyle(const std::shared_ptr<platform::Button>& button,
                                         const std::shared_ptr<platform::Image>& image) {
    if (!button)
        return;
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    const double side = tablet ? 120 : 60;
    // The frame is written only when the size differs. On a phone, a 44 by 44 button at (10, 20)
    // becomes 60 by 60 at (10, 20); a second call leaves the frame alone.
    const auto frame = button->frame();
    if (frame.size.width != side || frame.size.height != side)
        button->setFrame({frame.origin.x, frame.origin.y, side, side});
    button->setContentMode(platform::ContentMode::scaleAspectFit);
    button->setClipsToBounds(true);
    button->setTitle(std::string(), platform::ControlState::normal);
    button->setBackgroundImage(image, platform::ControlState::normal);
    button->setImage(nullptr, platform::ControlState::normal);
    button->setExclusiveTouch(true);
    // Set on every call rather than only when hiding, so the same button can be styled while its
    // image is still downloading, which hides it, and styled again with the image later, which
    // brings it back.
    button->setHidden(image == nullptr);
}

bool QZAppsGridUtils::shouldHideGridButtonIfChildMode() {
    return !QZHTMLAppsGridViewController::canShowHTMLGrid();
}
