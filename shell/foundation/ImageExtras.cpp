#include "shell/foundation/ImageExtras.h"

#include "shell/foundation/QZUtils.h"

#include "platform/core/Error.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/ImageName.h"
#include "platform/ui/Screen.h"

#include <array>

using platform::AffineTransform;
using platform::Image;

std::shared_ptr<Image> imageNamed(std::string_view name) {
    const auto& bundle = platform::Bundle::main();
    auto exists = [&](const std::string& fileName) {
        return bundle.pathForResource(fileName, "").has_value();
    };
    const platform::ImageNameDevice device{.retina = platform::DeviceProfile::current().scale() == 2.0};
    const auto resolved = platform::resolveImageName(name, device, exists);
    if (!resolved)
        return nullptr;
    const auto path = bundle.pathForResource(resolved->fileName, "");
    return path ? Image::fromFile(*path, resolved->scale) : nullptr;
}

std::shared_ptr<Image> universalImageNamed(std::string_view name) {
    return QZUtils::universalImageNamed(name);
}

namespace {

// Where a source point (x, y) lands, as a transform of the source's width w and height h in
// pixels (y down), and whether the output swaps width and height.
struct Orientation {
    double a, b, c, d; // x' = a x + c y, y' = b x + d y
    double txW, txH;   // x offset: txW w + txH h
    double tyW, tyH;   // y offset: tyW w + tyH h
    bool swapsSides;
};

// Each row is the platform's orientation transform followed by the bitmap's half turn about the
// output's centre, written for y growing downwards. The half turn is taken about the output
// bitmap's own size, so images that are not square stay whole in the orientations that keep
// their sides.
constexpr std::array<Orientation, 8> kOrientations{{
    {1, 0, 0, 1, 0, 0, 0, 0, false},  // 0: unused (the image itself)
    {1, 0, 0, 1, 0, 0, 0, 0, false},  // 1
    {0, -1, 1, 0, 0, 0, 1, 0, true},  // 2: (y, w - x)
    {0, 1, -1, 0, 0, 1, 0, 0, true},  // 3: (h - y, x)
    {1, 0, 0, -1, 0, 0, 0, 1, false}, // 4: (x, h - y)
    {-1, 0, 0, 1, 1, 0, 0, 0, false}, // 5: (w - x, y)
    {0, -1, -1, 0, 0, 1, 1, 0, true}, // 6: (h - y, w - x)
    {0, 1, 1, 0, 0, 0, 0, 0, true},   // 7: (y, x)
}};

} // namespace

std::shared_ptr<Image> qzimageByRotatingImage(const std::shared_ptr<Image>& image, int orientation) {
    if (orientation < 0 || orientation >= static_cast<int>(kOrientations.size()))
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "Invalid image orientation");
    if (!image || orientation == 0)
        return image;
    const Orientation& o = kOrientations[static_cast<std::size_t>(orientation)];
    const double w = image->pixelWidth();
    const double h = image->pixelHeight();
    const platform::Size output = o.swapsSides ? platform::Size{h, w} : platform::Size{w, h};
    platform::Context context(output, 1);
    context.setInterpolation(platform::Interpolation::none);
    context.concat(AffineTransform{o.a, o.b, o.c, o.d, o.txW * w + o.txH * h, o.tyW * w + o.tyH * h});
    context.drawImage(*image, platform::Rect::make(0, 0, w, h));
    auto rotated = context.makeImage();
    return rotated ? rotated->withScale(platform::Screen::mainScreen().scale()) : nullptr;
}
