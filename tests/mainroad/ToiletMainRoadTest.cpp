// The toilet game through the program as a new user plays it: the first-start prompts answered,
// the toilet-paper button tapped, the paper flung down thirty times, a screenshot mid-game.

#include "MainRoadSupport.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/MachineSlowness.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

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

// The first-start prompts answered, the toilet-paper button tapped at its place, thirty flings of
// 400 points in 0.05 s every 0.8 s left of the paper line, a screenshot mid-game. `delay` moves
// every command later. Eleven flings unroll the phone's paper when the roll steps every frame; the
// rest are the margin for a starved window, whose roll steps fewer frames between two flings while
// the game's 30 s run on the real clock (a fling ends what is left of the one before). Those that
// come after the win land on the result and then the scene, and change nothing.
std::string toiletScript(const std::string& midShot, double delay) {
    auto at = [delay](double t) { return platform::format("%.1f", t + delay); };
    std::string script = at(0.5) + " tap-title OK\n" + at(1.0) + " tap-title NO\n" + at(3.0) + " tap 92 532\n";
    for (int i = 0; i < 30; ++i) {
        script += at(5.0 + 0.8 * i) + " drag 100 60 100 460 0.05\n";
        if (i == 5)
            script += at(9.1) + " screenshot " + midShot + "\n";
    }
    return script;
}

// Mid-game: the paper strip hangs left of the middle, the kitten sits right of it; the scene's
// record button is gone.
void expectGameShown(const std::string& midShot) {
    auto mid = platform::Image::fromFile(midShot);
    ASSERT_TRUE(mid);
    const double s = mid->pixelWidth() / 320.0;
    auto at = [&](double x, double y) { return rgbAt(*mid, static_cast<int>(x * s), static_cast<int>(y * s)); };
    EXPECT_FALSE(isWhite(at(120, 400))) << "the strip";
    // Right of the roll view (which ends at x 229), so the paper's own colour cannot count.
    int fur = 0;
    for (int y = 0; y < mid->pixelHeight(); y += 2)
        for (int x = static_cast<int>(235 * s); x < mid->pixelWidth(); x += 2)
            fur += isFur(rgbAt(*mid, x, y));
    EXPECT_GT(fur, 1500) << "the kitten, right of the paper line";
    EXPECT_FALSE(isRed(at(30, 70))) << "no record button during the game";
}

// The result: one "regular" game in the log, the score file, the scene back.
void expectGameRecorded(const std::string& home, const std::string& endShot) {
    const auto events = platform::testing::loggedEvents(home);
    int games = 0;
    for (const auto& event : events)
        if (event.name == "ToiletGame") {
            ++games;
            EXPECT_TRUE(event.args.find("regular"));
        }
    EXPECT_EQ(games, 1);
    EXPECT_TRUE(platform::FileSystem::exists(home + "/Documents/toiletScores.plist"));
    auto end = platform::Image::fromFile(endShot);
    ASSERT_TRUE(end);
    const double s = end->pixelWidth() / 320.0;
    EXPECT_TRUE(isRed(rgbAt(*end, static_cast<int>(30 * s), static_cast<int>(70 * s))))
        << "the scene's record button is back";
}

TEST(ToiletMainRoadTest, FlingsWinTheGameAndTheSceneComesBack) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const double delay = 5;
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("toilet.txt"),
                                                          toiletScript(scratch.file("mid.png"), delay)));
    const auto run = runCommand(quoted(TUFTIN_PROGRAM) + " --headless --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " +
                                quoted(home) + " --script " + quoted(scratch.file("toilet.txt")) +
                                " --seconds 50 --screenshot " + quoted(scratch.file("end.png")));
    ASSERT_EQ(run.status, 0) << run.output;
    expectGameShown(scratch.file("mid.png"));
    expectGameRecorded(home, scratch.file("end.png"));
}

// The same script in the SDL2 window under Xvfb, on the real clock, with SDL's disk driver as the
// speaker: the game draws its roll beside the window's renderer and its sounds reach the speaker.
// The script counts from the launch, however long the first start's preparation takes; its
// commands start 5 s later, stretched by the machine's slowness, as a loaded machine may still be
// drawing the first frames. The game's own clock is not stretched: nor are its flings' gaps.
TEST(ToiletMainRoadTest, TheSameScriptPlaysInTheWindowAndIsHeard) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    const double delay = 5 * platform::testing::machineSlowness();
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("toilet.txt"),
                                                          toiletScript(scratch.file("mid.png"), delay)));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("in.raw"), std::string(2, '\0')));
    const auto run = runCommand(
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quoted(scratch.file("out.raw")) +
        " SDL_DISKAUDIOFILEIN=" + quoted(scratch.file("in.raw")) + " xvfb-run -a " + quoted(TUFTIN_PROGRAM) +
        " --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --script " +
        quoted(scratch.file("toilet.txt")) + platform::format(" --seconds %.2f --screenshot ", 45 + delay) +
        quoted(scratch.file("end.png")));
    ASSERT_EQ(run.status, 0) << run.output;
    expectGameShown(scratch.file("mid.png"));
    expectGameRecorded(home, scratch.file("end.png"));

    // The speaker (44,100 Hz mono). The launch's toy question is the first thing heard; the music
    // box and the fart follow the toilet button, tapped 3 s after the script's start.
    const auto bytes = platform::FileSystem::readFile(scratch.file("out.raw"));
    ASSERT_TRUE(bytes);
    std::vector<std::int16_t> samples(bytes->size() / 2);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>((*bytes)[2 * i] | ((*bytes)[2 * i + 1] << 8));
    auto loud = [](std::int16_t sample) { return std::abs(sample) > 4000; };
    const auto launch = std::find_if(samples.begin(), samples.end(), loud);
    ASSERT_NE(launch, samples.end()) << "the toy question at the launch";
    const std::ptrdiff_t afterButton = static_cast<std::ptrdiff_t>((3 + delay + 1) * 44100);
    ASSERT_LT(afterButton, samples.end() - launch);
    EXPECT_GT(std::count_if(launch + afterButton, samples.end(), loud), 2000) << "the game is heard";
}

} // namespace
} // namespace mainroad
