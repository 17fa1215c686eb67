// The jigsaw on real worker threads: three pictures played through injected pans while the
// pieces are cut and shadowed in the background (run under ThreadSanitizer too).

#include "JigsawFixture.h"

#include <algorithm>

#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/ThreadExecutor.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/input/TouchInjector.h"

namespace jigsaw_test {
namespace {

class JigsawThreadsTest : public JigsawFixture {
protected:
    // Waits for the workers, runs what they posted and lets the pieces fly in.
    void settle() {
        for (int i = 0; i < 50 && game_->piecesOnScreen().size() < 16; ++i) {
            platform::RunLoop::main().waitForBackgroundWork();
            runFor(0.1);
        }
        runFor(0.5);
    }
};

TEST_F(JigsawThreadsTest, ThreePicturesPlayThroughWithTheCuttingOnWorkerThreads) {
    auto threads = std::make_shared<platform::ThreadExecutor>();
    runner_ = threads;
    auto game = openGame(0, 3);
    std::vector<std::string> played;
    for (int picture = 0; picture < 3; ++picture) {
        SCOPED_TRACE(picture);
        settle();
        ASSERT_EQ(game->piecesOnScreen().size(), 16u);
        played.push_back(game->currentPicturePath());
        EXPECT_EQ(solveByDrags(), 16);
        runFor(4.5);
    }
    EXPECT_EQ(game->piecesSolved(), 48);
    std::sort(played.begin(), played.end());
    EXPECT_EQ(std::unique(played.begin(), played.end()), played.end());
    // Closing while another cut runs on a worker: its work arrives to nothing.
    const auto onScreen = game->piecesOnScreen();
    const auto unsolved = game->unsolvedPieces().size();
    game->generatePuzzlesInBackground();
    game->closePressed(nullptr);
    platform::RunLoop::main().waitForBackgroundWork();
    runFor(1);
    EXPECT_EQ(game->piecesOnScreen(), onScreen);
    EXPECT_LE(game->unsolvedPieces().size(), unsolved);
    EXPECT_EQ(closes_, 1);
}

TEST_F(JigsawThreadsTest, ARecognizerDisabledMidGestureBeginsAgainWithTheNextGesture) {
    auto game = openGame(0, 2);
    executor_->runAll();
    runFor(0.5);
    auto piece = game->unsolvedPieces()[0];
    const auto start = piece->frame().center();
    // A press picks the piece up; turning the recognizer off cancels the gesture in progress.
    platform::TouchInjector injector(window());
    const auto finger = injector.nextFingerId();
    injector.touchDown(finger, start);
    runFor(0.2);
    ASSERT_EQ(game->grabbedPuzzle(), piece);
    EXPECT_NE(game->pressGesture()->state(), platform::GestureRecognizer::State::possible);
    game->pressGesture()->setEnabled(false);
    runFor(0.1);
    // The cancelled drop sent the piece back to the shelf.
    EXPECT_EQ(game->grabbedPuzzle(), nullptr);
    injector.touchUp(finger, start);
    runFor(0.5);
    EXPECT_EQ(piece->frame(), piece->startFrame());
    // Enabled again, the next gesture begins and places the piece.
    game->pressGesture()->setEnabled(true);
    placeByDrag(piece);
    EXPECT_EQ(piece->frame(), piece->endFrame());
}

} // namespace
} // namespace jigsaw_test

// Under ThreadSanitizer: the drawing libraries are not instrumented, so their own lock-free
// caches and pango's font-loading thread look like races. Races with a frame of ours outside them
// are still reported.
extern "C" const char* __tsan_default_suppressions() {
    return "race:libfontconfig.so.1\n"
           "race:libpangoft2-1.0.so.0\n"
           "race:libpango-1.0.so.0\n"
           "race:libcairo.so.2\n"
           "race:libpixman-1.so.0\n"
           "race:libglib-2.0.so.0\n"
           "thread:[pango] FcInit\n";
}
