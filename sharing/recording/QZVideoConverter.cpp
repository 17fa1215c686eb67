/*
 * Answers what video the device can encode, from its profile and the names of its export presets,
 * and draws images into bitmaps of a given size. QZdeviceSupportsVideoEncoding builds on
 * maximumFrameSize, which in turn asks softwareAvailable first; resizedImage stands apart and
 * keeps no state.
 */
#include "sharing/recording/QZVideoConverter.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <cmath>
#include <cstdlib>
#include <regex>
#include <string>

namespace {

// The numbers are not in order of quality: 3 is high and 4 is medium. Unknown numbers also get
// medium.
platform::Interpolation interpolationFor(int quality) {
    switch (quality) {
    case 1:
        return platform::Interpolation::none;
    case 2:
        return platform::Interpolation::low;
    case 3:
        return platform::Interpolation::high;
    default: // 0 (the default) and 4 (medium)
        return platform::Interpolation::medium;
    }
}

} // namespace

bool QZVideoConverter::softwareAvailable() {
    return platform::DeviceProfile::current().offers(platform::DeviceProfile::kH264Encoding);
}

platform::Size QZVideoConverter::maximumFrameSize() {
    if (!softwareAvailable())
        return {0, 0};
    static const std::regex sized("AVAssetExportPreset\\d+x\\d+");
    constexpr std::size_t kPrefixLength = 19;
    platform::Size best{0, 0};
    const auto device = platform::DeviceProfile::current();
    for (const auto& name : device.exportPresetNames()) {
        if (!std::regex_match(name, sized))
            continue;
        // The prefix has to go first, because the x in Export would be found before the one
        // between the numbers. AVAssetExportPreset1280x720 leaves 1280x720, read as 1280 and 720.
        const std::string size = name.substr(kPrefixLength);
        const auto x = size.find('x');
        const double width = std::strtod(size.substr(0, x).c_str(), nullptr);
        const double height = std::strtod(size.substr(x + 1).c_str(), nullptr);
        if (width > best.width)
            best = {width, height};
    }
    return best;
}

bool QZVideoConverter::QZdeviceSupportsVideoEncoding() {
    const auto size = maximumFrameSize();
    return softwareAvailable() && !(size.width == 0 && size.height == 0);
}

std::shared_ptr<platform::Image> QZVideoConverter::resizedImage(const std::shared_ptr<platform::Image>& image,
                                                                platform::Size newSize,
                                                                const platform::Rect& newRect,
                                                                const platform::AffineTransform& transform,
                                                                int interpolationQuality) {
    // Written as !(x > 0) so that NaN is refused too; infinity has to be caught before the
    // conversion to int.
    if (!image || !(newSize.width > 0) || !(newSize.height > 0) || !std::isfinite(newSize.width) ||
        !std::isfinite(newSize.height))
        return nullptr;
    const int width = static_cast<int>(std::round(newSize.width));
    const int height = static_cast<int>(std::round(newSize.height));
    // Tested again after rounding: a width of 0.4 is positive but rounds to 0.
    if (width <= 0 || height <= 0 || width > platform::Image::kMaxSide || height > platform::Image::kMaxSide)
        return nullptr;

    platform::Context bitmap({static_cast<double>(width), static_cast<double>(height)}, 1);
    bitmap.setInterpolation(interpolationFor(interpolationQuality));
    // The top-down canvas seen as a bottom-up bitmap: flip the whole canvas, and flip the image
    // within newRect so that it still comes out upright.
    const platform::AffineTransform canvasFlip{1, 0, 0, -1, 0, static_cast<double>(height)};
    const platform::AffineTransform uprightInRect{1, 0, 0, -1, 0, 2 * newRect.minY() + newRect.height()};
    // With an identity transform, a 100 high canvas and a rect from y 10 to 30, the first flip
    // swaps 10 and 30 and the canvas flip turns them into 90 and 70. The image's top edge, drawn
    // at 10, thus ends at 70 from the top and its bottom edge at 90.
    bitmap.concat(uprightInRect.concat(transform).concat(canvasFlip));
    bitmap.drawImage(*image, newRect);
    return bitmap.makeImage();
}
