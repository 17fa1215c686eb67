/*
 * Draws the expected alert in this process and counts the pixels of a screenshot that differ from
 * it inside the alert's box. draw() keeps the image, the box and the scale together, because
 * pixelsUnlike() needs all three to turn points into pixel ranges.
 */
#include "platform/testing/AlertPicture.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/AlertView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform::testing {

namespace {

// The box's corner radius and a point more: the corners show the screen behind the box.
constexpr double kCornerMargin = 8;
// A channel moved by more than this differs: the box lets 3 % of what is behind it through.
constexpr int kChannelStep = 24;

} // namespace

AlertPicture AlertPicture::draw(DeviceProfile::Kind device, const std::string& title,
                                const std::string& message, const std::string& button, double scale) {
    // Clears what earlier code left, then sets the device before the window and alert are created,
    // so both are made under it.
    resetUiStateForTesting();
    DeviceProfile::setCurrent(DeviceProfile(device));
    auto window = Window::create();
    window->makeKeyAndVisible();
    auto alert = AlertView::create(title, message, {}, button);
    alert->show();
    window->layoutIfNeeded();
    AlertPicture picture;
    picture.image_ = Compositor::renderView(*window, scale);
    // Read after the layout and before the alert is dismissed, so it matches the picture just
    // rendered.
    picture.box_ = alert->boxFrame();
    picture.scale_ = scale;
    alert->dismissWithClickedButtonIndex(0, false);
    window.reset();
    resetUiStateForTesting();
    DeviceProfile::resetCurrent();
    return picture;
}

int AlertPicture::pixelsUnlike(const Image& screenshot) const {
    // A box of 270 by 120 points at scale 2 leaves 254 by 104 points, so 508 by 208 pixels are
    // compared.
    const Rect inside = box_.insetBy(kCornerMargin, kCornerMargin);
    const int left = static_cast<int>(inside.minX() * scale_),
              right = static_cast<int>(inside.maxX() * scale_);
    const int top = static_cast<int>(inside.minY() * scale_),
              bottom = static_cast<int>(inside.maxY() * scale_);
    // Counts the whole inner box as unlike, and keeps pixelAt() from being asked for places a
    // smaller screenshot lacks.
    if (screenshot.pixelWidth() != image_->pixelWidth() || screenshot.pixelHeight() != image_->pixelHeight())
        return (right - left) * (bottom - top);
    int unlike = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const std::uint32_t p = screenshot.pixelAt(x, y), q = image_->pixelAt(x, y);
            int most = 0;
            // Compares the three low bytes and ignores the top one. The largest difference
            // decides: 24, 24, 24 counts as alike, 0, 25, 0 as one unlike pixel.
            for (int shift : {0, 8, 16})
                most = std::max(most, std::abs(static_cast<int>((p >> shift) & 0xff) -
                                               static_cast<int>((q >> shift) & 0xff)));
            unlike += most > kChannelStep;
        }
    return unlike;
}

} // namespace platform::testing
