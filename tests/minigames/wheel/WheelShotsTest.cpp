// Screenshots of the wheel at rest on the three screens and of the winning popup: the slices lie
// around the face, each showing its prize's colour, and the pointer points to the top.

#include "WheelFixture.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"

namespace minigames_test {
namespace {

using Strings = std::vector<std::string>;

struct Rgb {
    int r, g, b;
};

// Takes a position in points and turns it into a pixel by the scale, dropping the fraction. Red is
// in bits 16 to 23, green in 8 to 15 and blue in 0 to 7, so a pixel ending in fff1c1 gives 255,
// 241, 193.
Rgb rgbAt(const platform::Image& image, double x, double y, double scale) {
    const std::uint32_t p = image.pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}
// The sum of the three channel differences, from 0 for equal colours to 765 for black against
// white. For example 255, 241, 193 against 245, 236, 190 gives 10 + 5 + 3 = 18.
int distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }
bool isRed(Rgb c) { return c.r > 150 && c.g < 90 && c.b < 90; }
// Each channel may be up to 39 away from 91, 103, 112. Red therefore stays between 52 and 130,
// below the 150 that isRed demands, so no colour passes both tests.
bool isSlate(Rgb c) { return std::abs(c.r - 0x5b) < 40 && std::abs(c.g - 0x67) < 40 && std::abs(c.b - 0x70) < 40; }

class WheelShots : public WheelFixture {
protected:
    void SetUp() override {
        WheelFixture::SetUp();
        navigation_->setNavigationBarHidden(true, false);
        // Losing slots (slate) and prizes alternate round the wheel.
        status_->setWheelOrderNormal(Strings{"0", "1", "0", "2", "0", "3", "0", "4", "0", "5", "0", "6"});
    }
    // Lets half a second pass before drawing, which callers have to count into their own timing.
    std::shared_ptr<platform::Image> shot() {
        runFor(0.5);
        return platform::Compositor::renderView(*window(), platform::DeviceProfile::current().scale());
    }
    // Both lengths are in points and belong to the device: 150 and 18 on the phones, 300 and 40 on
    // the tablet.
    void checkWheelAtRest(double faceRadius, double markerOffset) {
        pushWheel();
        auto image = shot();
        ASSERT_TRUE(image);
        const double scale = image->pixelWidth() / window()->bounds().size.width;
        const platform::Point c = centre();
        const double r = faceRadius * 0.55;
        for (int slot = 0; slot < 12; ++slot) {
            SCOPED_TRACE(slot);
            // Slot 0 is at the top, and since y grows downwards the slots follow clockwise by 30
            // degrees each: slot 3 has angle 0 and lies to the right of the centre.
            const double a = -std::numbers::pi / 2 + slot * std::numbers::pi / 6;
            const Rgb here = rgbAt(*image, c.x + r * std::cos(a), c.y + r * std::sin(a), scale);
            // Reads the wheel's filled slots and not the order given in SetUp, because filling the
            // wheel may rotate that order.
            const bool losing = wheel()->filledSegments()[static_cast<std::size_t>(slot)] == 0;
            EXPECT_EQ(isSlate(here), losing) << here.r << "," << here.g << "," << here.b;
            // Across the rim the room shows, not a slice.
            const Rgb outside = rgbAt(*image, c.x + faceRadius * 1.2 * std::cos(a),
                                      c.y + faceRadius * 1.2 * std::sin(a), scale);
            EXPECT_GT(distance(here, outside), 60);
        }
        // The pointer: red above the hub, never below it.
        EXPECT_TRUE(isRed(rgbAt(*image, c.x, c.y - markerOffset * 2.5, scale)));
        EXPECT_FALSE(isRed(rgbAt(*image, c.x, c.y + markerOffset * 2.5, scale)));
    }
};

class WheelShotsPhone : public WheelShots {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::Phone; }
};
// Keeps the fixture's own device kind, whose wheel centre is expected at 160, 284.
class WheelShotsTallPhone : public WheelShots {};
class WheelShotsTablet : public WheelShots {
protected:
    platform::DeviceProfile::Kind deviceKind() const override { return platform::DeviceProfile::Kind::Pad; }
};

TEST_F(WheelShotsPhone, TheWheelAtRest) {
    checkWheelAtRest(150, 18);
    EXPECT_EQ(wheel()->center(), (platform::Point{160, 240}));
}

TEST_F(WheelShotsTallPhone, TheWheelAtRest) {
    checkWheelAtRest(150, 18);
    EXPECT_EQ(wheel()->center(), (platform::Point{160, 284}));
}

TEST_F(WheelShotsTablet, TheWheelAtRest) {
    checkWheelAtRest(300, 40);
    EXPECT_EQ(wheel()->center(), (platform::Point{384, 512}));
}

TEST_F(WheelShotsTallPhone, TheWinningPopup) {
    // Every slot pays 5, so the winning popup appears wherever the wheel stops.
    status_->setWheelOrderNormal(Strings(12, "5"));
    pushWheel();
    ASSERT_TRUE(minigames_testing::spinWheelByTap(window(), screen_));
    // Together with the half second in shot() the picture is taken 3 s after the spin: the popup
    // has settled and the screen has not yet closed by itself.
    runFor(2.5);
    auto image = shot();
    const double scale = image->pixelWidth() / window()->bounds().size.width;
    const platform::Point c = centre();
    const Rgb card = rgbAt(*image, c.x + 10, c.y - 60, scale);
    EXPECT_LT(distance(card, {0xff, 0xf1, 0xc1}), 30) << "the popup's card over the faded wheel";
    // This is the spot 2.5 times 18 points above the hub where checkWheelAtRest finds the red
    // pointer on the same device.
    EXPECT_FALSE(isRed(rgbAt(*image, c.x, c.y - 45, scale))) << "the pointer has faded out";
}

} // namespace
} // namespace minigames_test
