/*
 * Builds the button around its background picture, choosing the picture by device family and
 * taking the frame's size from it.
 */
#include "sharing/gallery/MediaButton.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"

std::shared_ptr<MediaButton> MediaButton::customMediaButtonAtPosition(platform::Point position) {
    const bool ipad =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    auto button = std::make_shared<MediaButton>();
    auto background = imageNamed(platform::familyImageName("mediaOkButton.png", ipad, "Ipad"));
    // If the picture cannot be loaded, the button still gets a usable 80 x 30 frame. The given
    // position is the frame's origin, not its centre.
    const auto size = background ? background->size() : platform::Size{80, 30};
    button->setFrame(platform::Rect::make(position.x, position.y, size.width, size.height));
    button->setBackgroundImage(background, platform::ControlState::normal);
    button->setTitleColor(platform::Color::black(), platform::ControlState::normal);
    return button;
}
