// The native news screen through the tuftin program on the tablet, as a user meets it: the first
// start fetches the demo grid and its news item, the second shows the news in its sheet over the
// scene once the daily wheel is closed by its close button. The screenshot is measured in points.

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ProgramRuns.h"
#include "platform/testing/RunCommand.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/servers/MakerServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using platform::testing::MakerServer;
using platform::testing::quoted;

constexpr double kScreenWidth = 768;
// The sheet is 540 points wide, centred on the screen.
constexpr double kSheetLeft = (768 - 540) / 2.0, kSheetRight = kSheetLeft + 540;

struct Pixels {
    std::shared_ptr<platform::Image> image;
    double scale = 1;
    // Whether the point shows the title band's grey (white 220).
    bool band(double x, double y) const {
        const std::uint32_t p = image->pixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
        const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        return std::abs(r - 220) <= 3 && std::abs(g - 220) <= 3 && std::abs(b - 220) <= 3;
    }
};

TEST(NewsProgramTest, TheTabletsTitleBandEndsAtItsSheetsRightEdge) {
    MakerServer server(MakerServer::defaultFixtures());
    ASSERT_TRUE(platform::testing::startServingGrid(server, TUFTIN_DEMO_GRID));
    platform::testing::ScratchFolder folder;
    const std::string home = folder.file("home"), shot = folder.file("news.png");
    const auto launch = [&](const std::string& name, const std::string& script, int seconds) {
        EXPECT_TRUE(platform::FileSystem::writeTextAtomically(folder.file(name), script));
        return platform::testing::runCommand(
            "XDG_STATE_HOME=" + quoted(folder.file("state")) + " " + quoted(TUFTIN_PROGRAM) +
            " --headless --device ipad --retina --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " +
            quoted(home) + " --store-dir " + quoted(folder.file("store")) + " --server " + server.base() +
            " --script " + quoted(folder.file(name)) + " --seconds " + std::to_string(seconds));
    };
    const auto first = launch("first.txt", "0.5 tap-title OK\n1.0 tap-title NO\n", 6);
    ASSERT_EQ(first.status, 0) << first.output;
    // The daily wheel comes first; its close (top right) shows the news waiting beneath.
    const auto second = launch("second.txt", "1.0 tap 728 40\n3.0 screenshot " + shot + "\n", 4);
    ASSERT_EQ(second.status, 0) << second.output;

    Pixels pixels{platform::Image::fromFile(shot)};
    ASSERT_NE(pixels.image, nullptr);
    pixels.scale = pixels.image->pixelWidth() / kScreenWidth;
    // The band's rows, just inside the sheet's left edge, beside the title.
    double top = -1, bottom = -1;
    for (double y = 300; y < 700; y += 0.5)
        if (pixels.band(kSheetLeft + 6, y)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    ASSERT_GT(top, 0) << "no title band on the news sheet";
    const double middle = (top + bottom) / 2;
    // Right of the title's text the band reaches the sheet's edge, and ends there.
    int inside = 0, insideBand = 0, outside = 0, outsideBand = 0;
    for (double x = kSheetRight - 60; x < kSheetRight - 1; x += 0.5, ++inside)
        insideBand += pixels.band(x, middle);
    for (double x = kSheetRight + 1; x < kScreenWidth; x += 0.5, ++outside)
        outsideBand += pixels.band(x, middle);
    EXPECT_EQ(insideBand, inside) << "the band stops short of the sheet's right edge";
    EXPECT_EQ(outsideBand, 0) << "of " << outside << " points right of the sheet at y " << middle
                              << ", these show the band";
}

} // namespace
