/*
 * Renders one view twice, with a label hidden and then shown, and compares the two images pixel by
 * pixel to learn what the text touched. The counts come back in a TextInk, which expectTextInside
 * turns into test failures. forEachDeviceAndLanguage puts the global text measurer and device
 * profile in place before it calls the check, so views created inside the check are built under
 * them.
 */
#include "platform/testing/TextInk.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/UiState.h"
#include "platform/ui/View.h"
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace platform::testing {

namespace {

// The largest difference over the four 8-bit channels, not their sum: 0xff102030 against
// 0xff104030 gives 32.
int channelDistance(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift : {0, 8, 16, 24})
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return most;
}

} // namespace

TextInk textInkOn(View& canvas, Label& label, double scale) {
    // A change this large is ink (anti-aliasing's faint edge aside); the ground's own gradient
    // stays within the second.
    constexpr int kInk = 40, kGround = 48;
    TextInk ink;
    const bool hidden = label.isHidden();
    label.setHidden(true);
    const auto without = Compositor::renderView(canvas, scale);
    label.setHidden(false);
    const auto with = Compositor::renderView(canvas, scale);
    // Restored before the null check, so a failed render still leaves the label as it was found.
    label.setHidden(hidden);
    if (!without || !with)
        return ink;
    const Rect frame = label.convertRectToView(label.bounds(), &canvas);
    const int mx = std::clamp(static_cast<int>((frame.origin.x + frame.size.width / 2) * scale), 0,
                              without->pixelWidth() - 1);
    const int my = std::clamp(static_cast<int>((frame.origin.y + frame.size.height / 2) * scale), 0,
                              without->pixelHeight() - 1);
    // Read from the render without the label, since a glyph may cover the middle pixel in the
    // other one.
    const std::uint32_t ground = without->pixelAt(mx, my);
    for (int y = 0; y < without->pixelHeight(); ++y)
        for (int x = 0; x < without->pixelWidth(); ++x) {
            const std::uint32_t under = without->pixelAt(x, y);
            if (channelDistance(with->pixelAt(x, y), under) <= kInk)
                continue;
            ++ink.inked;
            // Judges the picture's colour under the ink, not the ink's own colour; the comparison
            // adds 1 or 0.
            ink.offGround += channelDistance(under, ground) > kGround;
        }
    const Rect bounds = label.bounds();
    // Half a point of overrun still counts as fitting: text 20.4 points high fits a 20-point
    // label, 20.6 does not.
    ink.fits = label.textRectForBounds(bounds, label.numberOfLines()).size.height <= bounds.size.height + 0.5;
    return ink;
}

void expectTextInside(View& canvas, Label& label) {
    const auto ink = textInkOn(canvas, label);
    EXPECT_GT(ink.inked, 50) << "no text shows: " << label.text();
    EXPECT_EQ(ink.offGround, 0) << "pixels (of " << ink.inked << ") of \"" << label.text()
                                << "\" are on its picture's border or past it";
    EXPECT_TRUE(ink.fits) << "\"" << label.text() << "\" is cut off";
}

void forEachDeviceAndLanguage(std::initializer_list<DeviceProfile::Kind> kinds, const std::function<void()>& check) {
    setUiTextMeasurer(nullptr);
    for (const DeviceProfile::Kind kind : kinds)
        for (const char* language : {"en", "de"}) {
            DeviceProfile device(kind);
            device.setPreferredLanguages({language});
            // The last device and language stay current after the loops end; UiTest's TearDown
            // resets them.
            DeviceProfile::setCurrent(device);
            SCOPED_TRACE(std::string(device.userInterfaceIdiom() == DeviceProfile::Idiom::Pad ? "tablet " : "phone ") +
                         (device.scale() == 2 ? "retina " : "") + language);
            check();
        }
}

} // namespace platform::testing
