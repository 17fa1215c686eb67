// The wheel button of the kitten's scene, through the program on each device against the fake
// maker server with the demo grid (which brings the wheel's prize lists): a new home's first start
// never shows the button, from the first picture under the microphone popup to the scene after the
// grid came, so a tap where it stands opens nothing; the next start, where the wheel is due, opens
// it by itself, keeps the button hidden beside the news that follows, and shows it once the scene
// is back, where it opens the wheel again. Every screen is left by its own close control.

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/testing/servers/MakerServer.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using platform::Rect;

struct Device {
    const char* name;
    const char* options;
    Rect wheelButton; // points
    Rect wheelClose;
    Rect info;
    Rect infoClose;
    Rect newsClose;
    double screenWidth;
};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

constexpr Rect R(double x, double y, double w, double h) {
    return Rect{{x, y}, {w, h}};
}

const Device kDevices[] = {
    {"iphone", "--device iphone --retina", R(260, 180, 60, 60), R(280, 0, 40, 40), R(220, 62, 40, 40),
     R(280, 0, 40, 40), R(270, 10, 40, 40), 320},
    {"iphone5", "--device iphone5", R(260, 180, 60, 60), R(280, 0, 40, 40), R(220, 62, 40, 40), R(280, 0, 40, 40),
     R(270, 54, 40, 40), 320},
    {"ipad", "--device ipad", R(648, 380, 120, 120), R(688, 0, 80, 80), R(558, 118, 80, 80), R(574, 202, 80, 80),
     R(559, 217, 80, 80), 768},
};

std::string centre(Rect r) {
    return platform::format("%.1f %.1f", r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

// The share of the picture's pixels that differ between two screenshots.
double changedShare(const std::string& a, const std::string& b) {
    const auto one = platform::Image::fromFile(a);
    const auto two = platform::Image::fromFile(b);
    if (!one || !two || one->pixelWidth() != two->pixelWidth() || one->pixelHeight() != two->pixelHeight())
        return -1;
    std::size_t differ = 0;
    for (int y = 0; y < one->pixelHeight(); ++y)
        for (int x = 0; x < one->pixelWidth(); ++x) {
            const auto p = one->pixelAt(x, y), r = two->pixelAt(x, y);
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((p >> shift) & 0xff) - static_cast<int>((r >> shift) & 0xff)) > 40) {
                    ++differ;
                    break;
                }
        }
    return static_cast<double>(differ) / (static_cast<double>(one->pixelWidth()) * one->pixelHeight());
}

// The share of the button's middle (sampled every two points) in the wheel's strong colours: the
// wall, the window and the popups' dimming behind it hold none, the button's red and yellow
// segments most of it, dimmed or not.
double wheelColoursIn(const std::string& file, Rect button, double screenWidth) {
    const auto image = platform::Image::fromFile(file);
    if (!image)
        return -1;
    const double scale = image->pixelWidth() / screenWidth;
    const Rect middle{{button.origin.x + button.size.width / 4, button.origin.y + button.size.height / 4},
                      {button.size.width / 2, button.size.height / 2}};
    int points = 0, strong = 0;
    for (double y = middle.origin.y; y < middle.origin.y + middle.size.height; y += 2)
        for (double x = middle.origin.x; x < middle.origin.x + middle.size.width; x += 2) {
            const auto p = image->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
            const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            ++points;
            strong += high > 60 && high - low > 0.45 * high;
        }
    return points ? static_cast<double>(strong) / points : 0;
}

class WheelButtonProgramTest : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override { ASSERT_TRUE(platform::testing::startServingGrid(server_, DEMO_GRID)); }
    platform::testing::RunResult launch(const std::string& script, double seconds) {
        const auto q = [](const std::string& text) { return platform::testing::quoted(text); };
        const std::string path = dir("script.txt");
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(path, script));
        return platform::testing::runCommand(
            "cd " + q(scratch_.path().string()) + " && XDG_STATE_HOME=" + q(dir("state")) + " " + q(TUFTIN_PROGRAM) +
            " --headless --bundle " + q(TUFTIN_BUNDLE_DIR) + " " + GetParam().options + " --home " + q(dir("home")) +
            " --server " + server_.base() + " --script " + q(path) + platform::format(" --seconds %.1f", seconds));
    }
    std::string dir(const std::string& name) const { return scratch_.file(name); }
    // The wheel's colours where its button stands in the screenshot.
    double wheelShown(const std::string& shot) const {
        return wheelColoursIn(dir(shot), GetParam().wheelButton, GetParam().screenWidth);
    }

    platform::testing::ScratchFolder scratch_;
    platform::testing::MakerServer server_{platform::testing::MakerServer::defaultFixtures()};
};

TEST_P(WheelButtonProgramTest, AFirstStartNeverShowsTheButtonAndTheNextStartShowsItForTheDueWheel) {
    const std::string button = centre(GetParam().wheelButton), close = centre(GetParam().wheelClose);
    // The first start: a picture under the microphone popup, the questions answered, the grid with
    // the prize lists fetched, the info screen opened and closed (the scene shows its controls
    // anew), then a tap where the button stands.
    const auto first = launch("0.3 screenshot 1-popup.png\n0.5 tap-title OK\n1.0 tap-title NO\n4.0 tap " +
                                  centre(GetParam().info) + "\n5.5 tap " + centre(GetParam().infoClose) +
                                  "\n7.0 screenshot 1-before.png\n7.5 tap " + button +
                                  "\n9.0 screenshot 1-after.png\n",
                              10);
    ASSERT_EQ(first.status, 0) << first.output;
    ASSERT_TRUE(platform::FileSystem::exists(dir("home/Documents/Grid2.json"))) << "no grid came";
    const double underPopup = wheelShown("1-popup.png"), afterGrid = wheelShown("1-before.png");
    EXPECT_LT(underPopup, 0.05) << "the button shows under the first popup";
    EXPECT_LT(afterGrid, 0.05) << "the button shows once the grid brought the prize lists";
    const double untouched = changedShare(dir("1-before.png"), dir("1-after.png"));
    EXPECT_LT(untouched, 0.3) << "the tap opened a screen";

    // The next start: the due wheel opens by itself, then the news waiting, beside which the
    // button stays hidden; the news closed, the scene shows the button, which opens the wheel again.
    const auto second = launch("3.0 screenshot 2-wheel.png\n3.5 tap " + close +
                                   "\n5.0 screenshot 2-news.png\n5.5 tap " + centre(GetParam().newsClose) +
                                   "\n7.0 screenshot 2-scene.png\n7.5 tap " + button +
                                   "\n9.0 screenshot 2-again.png\n9.5 tap " + close +
                                   "\n11.0 screenshot 2-closed.png\n",
                               12);
    ASSERT_EQ(second.status, 0) << second.output;
    const double besideNews = wheelShown("2-news.png"), inScene = wheelShown("2-scene.png");
    EXPECT_LT(besideNews, 0.05) << "the button shows beside the news";
    EXPECT_GT(inScene, 0.25) << "the scene does not show the button of the due wheel";
    const double closed = changedShare(dir("2-wheel.png"), dir("2-scene.png"));
    const double opened = changedShare(dir("2-scene.png"), dir("2-again.png"));
    const double reclosed = changedShare(dir("2-again.png"), dir("2-closed.png"));
    EXPECT_GT(closed, 0.3) << "the wheel did not open at the start, or its close did nothing";
    EXPECT_GT(opened, 0.3) << "the button did not open the wheel";
    EXPECT_GT(reclosed, 0.3);
    std::printf("[ %s ] the wheel's colours: %.3f under the popup, %.3f after the grid, %.3f beside the news, "
                "%.3f in the next scene; first start's tap %.3f; next start: close %.3f, button %.3f, close %.3f\n",
                GetParam().name, underPopup, afterGrid, besideNews, inScene, untouched, closed, opened, reclosed);
}

INSTANTIATE_TEST_SUITE_P(Devices, WheelButtonProgramTest, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
