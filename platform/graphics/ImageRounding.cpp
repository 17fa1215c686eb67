/*
 * Draws the picture through a rounded-rectangle clip into a new context of the same pixel size, so
 * the border and the cut corners are simply never painted.
 */
#include "platform/graphics/ImageRounding.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Image> roundedCornerImage(const std::shared_ptr<Image>& image, int cornerSize, int borderSize) {
    if (!image)
        return nullptr;
    const int width = image->pixelWidth();
    const int height = image->pixelHeight();
    // Drawn in pixels, then given the image's scale back.
    Context context(Size{static_cast<double>(width), static_cast<double>(height)}, 1);
    const double border = std::max(0, borderSize);
    const Rect inner = Rect::make(border, border, width - 2 * border, height - 2 * border);
    // A border that uses up a side draws nothing: a 20-pixel side with border 10 leaves 0. A
    // negative border or corner size counts as 0.
    if (inner.size.width > 0 && inner.size.height > 0) {
        context.beginPath();
        context.addRoundedRect(inner, std::max(0, cornerSize));
        context.clip();
        context.drawImage(*image->withScale(1), Rect::make(0, 0, width, height));
    }
    return context.makeImage()->withScale(image->scale());
}

} // namespace platform
