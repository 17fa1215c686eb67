// The puzzle gallery through the program as a user with three completed pictures meets it: the
// first-start prompts answered, the scene's gallery button, the forward arrow, PLAY, one jigsaw
// piece dragged onto its place, and the close, which brings the scene back. The home's status is
// written through the status archive first; the grid has no rate link, so closing asks nothing.

#include "MainRoadSupport.h"
#include "PuzzleHome.h"

#include "character/TuftinCharacterStatus.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/files/Sandbox.h"
#include "platform/graphics/Image.h"
#include "platform/testing/AnalyticsLog.h"
#include "platform/testing/MachineSlowness.h"

#include <algorithm>
#include <cstdlib>

namespace mainroad {
namespace {

// The pictures' warm colours (the kitten's coat and the pack's orange squares).
bool isWarm(Rgb c) { return c.r > 200 && c.g > 110 && c.g < 215 && c.b < 170 && c.r - c.b > 70; }

// Warm points of a rectangle (points), sampled every 4 points.
int warmIn(const platform::Image& image, double x0, double y0, double x1, double y1) {
    int warm = 0;
    for (double y = y0; y < y1; y += 4)
        for (double x = x0; x < x1; x += 4)
            warm += isWarm(rgbAt(image, x, y));
    return warm;
}

// The cells' centres of the 4 x 4 jigsaw under the picture (300 points from y 42), each with the
// finger 65 points lower: a dragged piece hangs above the finger.
std::vector<std::pair<double, double>> dropPoints() {
    std::vector<std::pair<double, double>> points;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            points.emplace_back(10 + 37.5 + 75 * column, 42 + 37.5 + 75 * row + 65);
    return points;
}

// `delay` moves every command later.
std::string galleryScript(const std::string& dir, double delay, double stretch = 1) {
    auto at = [delay, stretch](double t) { return platform::format("%.2f", t * stretch + delay); };
    std::string script = at(0.5) + " tap-title OK\n" + at(1.0) + " tap-title NO\n";
    // The centre of the scene's puzzle button (0, 420, 60 x 60).
    script += at(3.0) + " tap 30 450\n";
    script += at(5.0) + " screenshot " + dir + "/first.png\n";
    script += at(5.5) + " tap 291 455\n";                           // forward
    script += at(6.5) + " screenshot " + dir + "/gallery.png\n";
    script += at(7.0) + " tap 160 417\n";                           // PLAY
    script += at(12.0) + " screenshot " + dir + "/jigsaw.png\n";
    // The piece in the shelf's first slot tried on every cell: a wrong cell sends it back.
    double t = 13.0;
    for (const auto& [x, y] : dropPoints()) {
        script += at(t) + platform::format(" drag 35 427 %.1f %.1f 0.5\n", x, y);
        t += 1.5;
    }
    script += at(t) + " screenshot " + dir + "/placed.png\n";
    script += at(t + 0.5) + " tap 300 20\n";                        // the jigsaw's close
    return script;
}

void expectRoad(const std::string& home, const std::string& dir) {
    auto gallery = platform::Image::fromFile(dir + "/gallery.png");
    auto jigsaw = platform::Image::fromFile(dir + "/jigsaw.png");
    auto placed = platform::Image::fromFile(dir + "/placed.png");
    auto end = platform::Image::fromFile(dir + "/end.png");
    ASSERT_TRUE(gallery && jigsaw && placed && end);
    EXPECT_FALSE(isRed(rgbAt(*gallery, 30, 70))) << "the scene's record button is covered";
    EXPECT_GT(warmIn(*gallery, 20, 50, 300, 330), 400) << "the second picture, whole";
    EXPECT_GT(warmIn(*jigsaw, 0, 390, 320, 470), 60) << "pieces of the picture on the shelf";
    EXPECT_LT(warmIn(*jigsaw, 20, 50, 300, 330), 100) << "the picture darkened under the frame";
    EXPECT_GT(warmIn(*placed, 20, 50, 300, 330), warmIn(*jigsaw, 20, 50, 300, 330) + 20) << "a piece in its place";
    EXPECT_TRUE(isRed(rgbAt(*end, 30, 70))) << "the scene is back";

    int sessions = 0, games = 0;
    for (const auto& event : platform::testing::loggedEvents(home)) {
        sessions += event.name == "PuzzleGameSession";
        if (event.name == "PuzzleGame") {
            ++games;
            const auto* solved = event.args.find("piecesCompleted");
            ASSERT_TRUE(solved);
            EXPECT_GE(std::stoi(solved->asString()), 1) << "at least the piece dragged onto its place";
        }
    }
    EXPECT_EQ(sessions, 1);
    EXPECT_EQ(games, 1);
}

TEST(GalleryMainRoadTest, ThreeCompletedPicturesOpenThePlayAndAPieceGoesInItsPlace) {
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    prepareThreePictureHome(home);
    const std::string dir = scratch.file("shots");
    ASSERT_TRUE(platform::FileSystem::createDirectories(dir));
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("gallery.txt"), galleryScript(dir, 0)));
    const auto run = runCommand(quoted(TUFTIN_PROGRAM) + " --headless --device iphone --retina --bundle " +
                                quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) + " --script " +
                                quoted(scratch.file("gallery.txt")) + " --seconds 45 --screenshot " +
                                quoted(dir + "/end.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    expectRoad(home, dir);
}

// The same script in the SDL2 window under Xvfb, on the real clock, with SDL's disk driver for the
// speaker and microphone. The script counts from the launch, however long the first start's
// preparation takes, and its gaps are stretched by the machine's slowness.
TEST(GalleryMainRoadTest, TheSameScriptPlaysInTheWindow) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    platform::testing::ScratchFolder scratch;
    const std::string home = scratch.file("home");
    prepareThreePictureHome(home);
    const std::string dir = scratch.file("shots");
    ASSERT_TRUE(platform::FileSystem::createDirectories(dir));
    const double slowness = platform::testing::machineSlowness();
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("gallery.txt"),
                                                          galleryScript(dir, 0, slowness)));
    // SDL's disk driver stands for the speaker and a silent microphone.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(scratch.file("in.raw"), std::string(2, '\0')));
    const auto run = runCommand(
        "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + quoted(scratch.file("out.raw")) +
        " SDL_DISKAUDIOFILEIN=" + quoted(scratch.file("in.raw")) + " xvfb-run -a " + quoted(TUFTIN_PROGRAM) +
        " --device iphone --retina --bundle " + quoted(TUFTIN_BUNDLE_DIR) + " --home " + quoted(home) +
        " --script " + quoted(scratch.file("gallery.txt")) +
        platform::format(" --seconds %.2f --screenshot ", 50 * slowness) + quoted(dir + "/end.png"));
    ASSERT_EQ(run.status, 0) << run.output;
    expectRoad(home, dir);
}

} // namespace
} // namespace mainroad
