// The toilet game through the program as a new user plays it: the first-start prompts answered,
// the toilet-paper button tapped, the paper flung down fifteen times, a screenshot mid-game.

#include "MainRoadSupport.h"

#include "platform/core/Format.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"

namespace mainroad {
namespace {

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const platform::Image& image, int x, int y) {
    const std::uint32_t p = image.pixelAt(x, y);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff), static_cast<int>(p & 0xff)};
}

bool isWhite(Rgb c) { return c.r > 240 && c.g > 240 && c.b > 240; }
bool isRed(Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; }
// The kitten's apricot coat.
bool isFur(Rgb c) { return c.r > 220 && c.g > 140 && c.g < 190 && c.b > 60 && c.b < 120; }

TEST(ToiletMainRoadTest, FifteenFlingsWinTheGameAndTheSceneComesBack) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    std::string script = "0.5 tap-title OK\n1.0 tap-title NO\n3.0 tap 28 217\n";
    // Flings of 400 points in 0.05 s, one every 0.8 s, left of the paper line.
    for (int i = 0; i < 15; ++i) {
        script += platform::format("%.1f", 5.0 + 0.8 * i) + " drag 100 60 100 460 0.05\n";
        if (i == 5)
            script += "9.1 screenshot " + scratch.file("mid.png") + "\n";
    }
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("toilet.txt"), script));
    const auto run = runCommand(quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " +
                                quoted(home) + " --script " + quoted(scratch.file("toilet.txt")) +
                                " --seconds 45 --screenshot " + quoted(scratch.file("end.png")));
    ASSERT_EQ(run.status, 0) << run.output;

    // Mid-game: the paper strip hangs left of the middle, the kitten sits right of it; the
    // scene's record button is gone.
    auto mid = platform::Image::fromFile(scratch.file("mid.png"));
    ASSERT_TRUE(mid);
    const double s = mid->pixelWidth() / 320.0;
    auto at = [&](const platform::Image& image, double x, double y) {
        return rgbAt(image, static_cast<int>(x * s), static_cast<int>(y * s));
    };
    EXPECT_FALSE(isWhite(at(*mid, 120, 400))) << "the strip";
    // Right of the roll view (which ends at x 229), so the paper's own colour cannot count.
    int fur = 0;
    for (int y = 0; y < mid->pixelHeight(); y += 2)
        for (int x = static_cast<int>(235 * s); x < mid->pixelWidth(); x += 2)
            fur += isFur(rgbAt(*mid, x, y));
    EXPECT_GT(fur, 1500) << "the kitten, right of the paper line";
    EXPECT_FALSE(isRed(at(*mid, 30, 70))) << "no record button during the game";

    // The result: one "regular" game in the log, the score file, the scene back.
    const auto events = platform::testing::loggedEvents(home);
    int games = 0;
    for (const auto& event : events)
        if (event.name == "ToiletGame") {
            ++games;
            EXPECT_TRUE(event.args.find("regular"));
        }
    EXPECT_EQ(games, 1);
    EXPECT_TRUE(platform::FileSystem::exists(home + "/Documents/toiletScores.plist"));
    auto end = platform::Image::fromFile(scratch.file("end.png"));
    ASSERT_TRUE(end);
    EXPECT_TRUE(isRed(at(*end, 30, 70))) << "the scene's record button is back";
}

} // namespace
} // namespace mainroad
