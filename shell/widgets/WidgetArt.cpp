/*
 * Answers which device family is running and derives image names, images and panel sizes from it.
 * familyImage goes through familyName, so callers pass just the phone name.
 */
#include "shell/widgets/WidgetArt.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/Screen.h"

namespace shell::art {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool isTallPhone() {
    return !isTablet() && platform::Screen::mainScreen().bounds().size.height == 568;
}

platform::Size fullScreenSize() {
    if (isTablet())
        return {768, 1024};
    // The sizes are fixed, not read from the screen: a phone of any height other than 568 gets
    // 480.
    return {320, isTallPhone() ? 568.0 : 480.0};
}

std::string familyName(std::string_view phoneName) {
    return platform::familyImageName(phoneName, isTablet(), "_ipad");
}

std::shared_ptr<platform::Image> familyImage(std::string_view phoneName) {
    return imageNamed(familyName(phoneName));
}

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    // A null image gives a zero size, so callers need no check of their own.
    return image ? image->size() : platform::Size{};
}

} // namespace shell::art
