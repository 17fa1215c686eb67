/*
 * Loads the picture whose name fits the current device family, and measures images so that layout
 * code needs no null check of its own.
 */
#include "shell/detail/ScreenImages.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"

namespace shell::detail {

std::shared_ptr<platform::Image> familyImage(const char* tablet, const char* phone) {
    return imageNamed(byFamily(tablet, phone));
}

platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

} // namespace shell::detail
