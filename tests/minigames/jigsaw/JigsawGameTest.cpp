// The jigsaw game as a player meets it: the screen, dragging and snapping, the shelf, solving,
// the picture cycles with the unlock offer, closing, and late background work.

#include "JigsawFixture.h"

#include "minigames/MinigamesGlobals.h"
#include "minigames/puzzles/QZPuzzleUnlockPopup.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/input/LongPressGestureRecognizer.h"
#include "platform/ui/input/PanGestureRecognizer.h"
#include "platform/ui/views/ScrollView.h"

namespace jigsaw_test {
namespace {

class JigsawGameTest : public JigsawFixture {
protected:
    std::vector<std::string> playedPaths() const { return paths_; }
    std::string pathOf(unsigned index) const { return *status_->puzzleManager()->getPuzzlePath(index); }
    std::vector<std::string> paths_;
};

TEST_F(JigsawGameTest, TheScreenStacksItsViewsWhereTheGalleryShowedThePicture) {
    auto game = openGame(0, 2);
    const auto& views = game->view()->subviews();
    ASSERT_GE(views.size(), 6u);
    EXPECT_EQ(views[1], game->finalPicture());
    EXPECT_EQ(views[2], game->pictureFrame());
    EXPECT_EQ(views[3], game->puzzleContainer());
    EXPECT_EQ(views[4], game->pieceShelf());
    EXPECT_EQ(views[5], game->closeButton());
    // The 4-inch retina phone: x 10, y 82 + 2, the page's picture view.
    EXPECT_EQ(game->finalPicture()->frame(), platform::Rect::make(10, 84, 300, 300));
    EXPECT_EQ(game->originalImage()->pixelWidth(), 600);
    EXPECT_EQ(game->originalImage()->scale(), 2);
    EXPECT_EQ(game->pictureFrame()->center(), game->finalPicture()->center());
    EXPECT_EQ(game->puzzleContainer()->alpha(), 0.1);
    EXPECT_FALSE(game->puzzleContainer()->isUserInteractionEnabled());
    EXPECT_EQ(game->puzzleContainer()->center(), game->pieceShelf()->center());
    EXPECT_EQ(game->pieceShelf()->center().y, 384 + game->pieceShelf()->bounds().size.height - 20);
    // Nothing flies in before the cut is done.
    EXPECT_TRUE(game->piecesOnScreen().empty());
    finishWork();
    EXPECT_EQ(game->piecesOnScreen().size(), 16u);
    EXPECT_EQ(game->puzzleContainer()->contentOffset().x, 0);
    EXPECT_EQ(game->puzzleContainer()->contentSize().width, 320 * 4);
    // The first four slots on the screen, the rest beyond its right edge.
    for (std::size_t i = 0; i < 16; ++i) {
        const auto frame = game->unsolvedPieces()[i]->frame();
        EXPECT_EQ(frame, game->unsolvedPieces()[i]->startFrame());
        EXPECT_EQ(frame.center().x > 320, i >= 4) << i;
    }
}

TEST_F(JigsawGameTest, APressPicksTheFrontMostFreePieceAndADropSnapsOrSendsEveryPieceBack) {
    auto game = openGame(0, 2);
    finishWork();
    auto piece = game->unsolvedPieces()[1];
    // A 0.1 s press lifts it: it grows to its place's size + 25.
    platform::pressAt(window(), piece->frame().center(), 0.15);
    runFor(0.3);
    EXPECT_EQ(game->grabbedPuzzle(), nullptr);
    EXPECT_EQ(piece->frame(), piece->startFrame()); // released where it was: back to the shelf

    // Just outside its place: every free piece goes back in 0.4 s.
    const auto end = piece->endFrame();
    dragPieceTo(piece, {end.center().x, end.origin.y - 1});
    EXPECT_TRUE(piece->hasRunningAnimations());
    EXPECT_NE(piece->presentation().center, piece->startFrame().center());
    runFor(0.45);
    EXPECT_EQ(piece->frame(), piece->startFrame());
    EXPECT_EQ(game->piecesSolved(), 0);

    // Just inside: it snaps in.
    dragPieceTo(piece, {end.center().x, end.origin.y + 1});
    runFor(0.5);
    EXPECT_EQ(piece->frame(), end);
    EXPECT_EQ(piece->image(), piece->originalImage());
    EXPECT_EQ(game->piecesSolved(), 1);
    EXPECT_EQ(game->unsolvedPieces().size(), 15u);
    // Placed pieces lie under the frame.
    const auto& views = game->view()->subviews();
    const auto at = [&](const std::shared_ptr<platform::View>& v) { return std::find(views.begin(), views.end(), v) - views.begin(); };
    EXPECT_LT(at(piece), at(game->pictureFrame()));

    // A placed piece cannot be picked up again.
    platform::dragAlong(window(), {end.center(), {end.center().x, end.center().y - 30}, {200, 500}}, 0.3);
    runFor(0.5);
    EXPECT_EQ(piece->frame(), end);
}

TEST_F(JigsawGameTest, AGestureStartingOffThePiecesIsCancelledAndPicksNothingUpLater) {
    auto game = openGame(0, 2);
    finishWork();
    auto piece = game->unsolvedPieces()[0];
    const auto over = piece->frame().center();
    // From the empty sky down over a shelf piece and on.
    platform::dragAlong(window(), {{160, 20}, {160, 40}, over, {over.x, over.y - 100}}, 0.4);
    runFor(0.5);
    EXPECT_EQ(piece->frame(), piece->startFrame());
    EXPECT_EQ(game->grabbedPuzzle(), nullptr);
    // The recognizers begin again with the next gesture.
    EXPECT_TRUE(game->panGesture()->isEnabled());
    placeByDrag(piece);
    EXPECT_EQ(piece->frame(), piece->endFrame());
}

TEST_F(JigsawGameTest, PlacingSlotZeroMovesTheQueueUpAndALatePieceFadesIn) {
    auto game = openGame(0, 2);
    // The cut and the shadows of slots 0-3 only: slot 4's piece is not on screen yet.
    for (int task = 0; task < 5; ++task)
        ASSERT_TRUE(executor_->runNext());
    runFor(0.5);
    ASSERT_EQ(game->piecesOnScreen().size(), 4u);
    const auto pieces = game->unsolvedPieces();
    std::vector<platform::Rect> slots;
    for (int i = 0; i < 4; ++i)
        slots.push_back(pieces[i]->startFrame());
    dragPieceTo(pieces[0], pieces[0]->endFrame().center());
    runFor(0.45);
    // The queue moves up by one slot in 0.3 s.
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(pieces[i]->startFrame().center().x, slots[i - 1].center().x) << i;
        EXPECT_TRUE(pieces[i]->hasRunningAnimations()) << i;
    }
    EXPECT_EQ(pieces[4]->superview(), game->view());
    EXPECT_EQ(pieces[4]->alpha(), 1);
    EXPECT_LT(pieces[4]->presentation().alpha, 1);
    EXPECT_EQ(pieces[4]->frame().center().x, slots[3].center().x);
    runFor(0.3);
    EXPECT_EQ(pieces[1]->frame(), pieces[1]->startFrame());
    EXPECT_EQ(pieces[4]->presentation().alpha, 1);
    // Its shadow arrives later: it stays where it is and shows it.
    executor_->runAll();
    runFor(0.5);
    EXPECT_EQ(pieces[4]->frame().center().x, slots[3].center().x);
    EXPECT_NE(pieces[4]->image(), pieces[4]->originalImage());
}

TEST_F(JigsawGameTest, SolvingShowsTheWholePictureTheBannerAndStartsTheNextPicture) {
    for (std::uint64_t draw : {1u, 2u}) {
        SCOPED_TRACE(draw);
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{draw}));
        scene_->codes.clear();
        sounds_.clear();
        auto game = openGame(0, 3);
        finishWork();
        const auto first = game->currentPicturePath();
        EXPECT_EQ(first, pathOf(0));
        EXPECT_EQ(solveByDrags(), 16);
        runFor(0.6);
        EXPECT_EQ(game->finalPicture()->image(), game->originalImage());
        for (const auto& piece : game->piecesOnScreen())
            EXPECT_EQ(piece->alpha(), 0);
        EXPECT_EQ(scene_->codes, std::vector<int>{draw % 2 ? 21 : 22});
        EXPECT_EQ(sounds_, std::vector<std::string>{"puzzle_finished_short"});
        ASSERT_TRUE(game->hooray());
        EXPECT_EQ(game->hooray()->frame().maxY(), 568);
        runFor(3.0);
        EXPECT_EQ(game->currentPicturePath(), first);
        runFor(0.6);
        EXPECT_FALSE(game->hooray());
        EXPECT_NE(game->currentPicturePath(), first);
        EXPECT_TRUE(game->piecesOnScreen().empty());
        game->closePressed(nullptr);
        runFor(0.5);
    }
}

TEST_F(JigsawGameTest, TwoPiecesDroppedWithinOneSnapSolveThePictureOnce) {
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(seed));
        scene_->codes.clear();
        sounds_.clear();
        auto game = openGame(0, 3);
        finishWork();
        const auto next = game->originalImageArray()[1];
        while (game->unsolvedPieces().size() > 2)
            placeByDrag(game->unsolvedPieces().front());
        runFor(0.5);
        const auto views = game->view()->subviews().size() - game->piecesOnScreen().size();
        auto first = game->unsolvedPieces()[0], second = game->unsolvedPieces()[1];
        // The second lands 0.3 s after the first, while the first is still snapping in (0.4 s).
        dragPieceTo(first, first->endFrame().center(), 0);
        dragPieceTo(second, second->endFrame().center(), 0);
        EXPECT_TRUE(game->unsolvedPieces().empty());
        runFor(0.6);
        EXPECT_EQ(game->piecesSolved(), 16);
        EXPECT_EQ(scene_->codes.size(), 1u) << "one beep";
        EXPECT_EQ(sounds_, std::vector<std::string>{"puzzle_finished_short"});
        EXPECT_EQ(game->finalPicture()->image(), game->originalImage());
        runFor(4.0);
        EXPECT_FALSE(game->hooray());
        EXPECT_EQ(game->view()->subviews().size(), views) << "no banner left on the screen";
        EXPECT_EQ(game->currentPicturePath(), next) << "the next picture, not the one after";
        game->closePressed(nullptr);
        runFor(0.5);
    }
}

TEST_F(JigsawGameTest, ThreeCompletedPicturesPlayTheChosenThenTheOthersAndAgain) {
    // The second picture chosen; the shuffle of the two others draws 1 then 0: [2, 0].
    platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{1, 0}));
    setChildMode(true);
    setToothpaste(0); // no unlock possible
    auto game = openGame(1, 3, 0);
    EXPECT_EQ(game->originalImageArray(), (std::vector<std::string>{pathOf(1), pathOf(2), pathOf(0)}));
    std::vector<std::string> played{game->currentPicturePath()};
    for (int picture = 0; picture < 5; ++picture) {
        finishWork();
        solveByDrags();
        runFor(4.6);
        played.push_back(game->currentPicturePath());
    }
    EXPECT_EQ(played, (std::vector<std::string>{pathOf(1), pathOf(2), pathOf(0), pathOf(1), pathOf(2), pathOf(0)}));
    EXPECT_FALSE(game->unlockPopup());
    EXPECT_EQ(game->piecesSolved(), 80);
}

TEST_F(JigsawGameTest, AfterTheCycleTheUnlockOfferDecides) {
    enum class Answer { decline, accept, all };
    for (Answer answer : {Answer::decline, Answer::accept, Answer::all}) {
        SCOPED_TRACE(static_cast<int>(answer));
        relaunch();
        helper_ = QZTuftinPuzzleUnlockHelper::initWithCharacterStatus(status_);
        closes_ = unlocks_ = 0;
        setToothpaste(answer == Answer::accept ? 40 : 0);
        auto game = openGame(0, 1, 0);
        finishWork();
        solveByDrags();
        runFor(4.2);
        auto popup = game->unlockPopup();
        ASSERT_TRUE(popup);
        EXPECT_FALSE(game->panGesture()->isEnabled());
        EXPECT_FALSE(game->pressGesture()->isEnabled());
        // The picture in progress waits darkened under the offer.
        EXPECT_EQ(game->currentPicturePath(), pathOf(1));
        ASSERT_TRUE(game->finalPicture()->image());
        EXPECT_NE(game->finalPicture()->image(), game->originalImage());
        const std::uint32_t dim = game->finalPicture()->image()->pixelAt(300, 300);
        const std::uint32_t whole = game->originalImage()->pixelAt(300, 300);
        EXPECT_LT((dim >> 16) & 0xFF, ((whole >> 16) & 0xFF) / 3 + 2);
        runFor(0.6);
        EXPECT_EQ(popup->alpha(), 1);
        switch (answer) {
        case Answer::decline:
            popup->onNoPress();
            runFor(0.5);
            EXPECT_EQ(closes_, 1);
            EXPECT_EQ(status_->unlockedPuzzles(), 1u);
            break;
        case Answer::accept:
            popup->onYesPress();
            runFor(0.5);
            EXPECT_EQ(closes_, 0);
            EXPECT_EQ(unlocks_, 1);
            EXPECT_EQ(status_->unlockedPuzzles(), 2u);
            EXPECT_TRUE(game->panGesture()->isEnabled());
            EXPECT_EQ(game->originalImageArray().back(), pathOf(1));
            // The new picture can be played.
            finishWork();
            EXPECT_EQ(solveByDrags(), 16);
            break;
        case Answer::all: {
            // Too little toothpaste: the purchase screen, where the unlock-all pack is bought.
            popup->onYesPress();
            runFor(1);
            auto screen = std::dynamic_pointer_cast<QZTuftinPurchaseViewController>(game->presentedViewController());
            ASSERT_TRUE(screen);
            buy(kUnlock);
            screen->closeBtn()->sendActionsForControlEvents(platform::ControlEvent::touchUpInside);
            runFor(1);
            EXPECT_EQ(closes_, 0);
            EXPECT_EQ(status_->unlockedPuzzles(), 65u);
            // Every completed picture but the chosen one, reshuffled.
            const auto& order = game->originalImageArray();
            EXPECT_EQ(order.size(), 64u);
            EXPECT_EQ(std::count(order.begin(), order.end(), pathOf(0)), 0);
            EXPECT_EQ(std::count(order.begin(), order.end(), pathOf(64)), 1);
            std::vector<std::string> sorted(order);
            std::sort(sorted.begin(), sorted.end());
            EXPECT_NE(order, sorted);
            break;
        }
        }
        game->closePressed(nullptr);
        runFor(0.5);
    }
}

TEST_F(JigsawGameTest, ClosingLogsTheVisitOnceAndRunsTheBlockOnce) {
    struct Case {
        double seconds;
        const char* log2;
    };
    for (const Case& c : {Case{0.5, "0"}, Case{100, "6"}}) {
        SCOPED_TRACE(c.seconds);
        const auto before = events(QZPuzzleGameViewController::kSessionEvent).size();
        closes_ = 0;
        auto game = openGame(0, 2);
        finishWork();
        placeByDrag(game->unsolvedPieces()[0]);
        clock().setNow(game->sessionTime() + c.seconds);
        game->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        game->closeButton()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        runFor(0.2);
        EXPECT_EQ(closes_, 1);
        EXPECT_FALSE(game->closeButton()->isEnabled());
        const auto sessions = eventValues(QZPuzzleGameViewController::kSessionEvent, "timeLog2");
        ASSERT_EQ(sessions.size(), before + 1);
        EXPECT_EQ(sessions.back(), c.log2);
        EXPECT_EQ(eventValues(QZPuzzleGameViewController::kGameEvent, "piecesCompleted").back(), "1");
    }
}

TEST_F(JigsawGameTest, LateWorkNeverReachesAClosedGameOrALaterPicture) {
    // Closed while the picture is being cut: finishing the work changes nothing.
    auto game = openGame(0, 2);
    game->closePressed(nullptr);
    executor_->runAll();
    runFor(1);
    EXPECT_TRUE(game->piecesOnScreen().empty());
    EXPECT_TRUE(game->unsolvedPieces().empty());

    // Closed within 4 s of a solve: no next picture is cut and no offer shows.
    game = openGame(0, 1);
    finishWork();
    solveByDrags();
    runFor(1);
    game->closePressed(nullptr);
    const auto path = game->currentPicturePath();
    runFor(5);
    EXPECT_EQ(executor_->pendingCount(), 0u);
    EXPECT_EQ(game->currentPicturePath(), path);
    EXPECT_FALSE(game->unlockPopup());

    // A late batch of an earlier picture is dropped.
    game = openGame(0, 3);
    ASSERT_EQ(executor_->pendingCount(), 1u);
    game->generatePuzzlesInBackground(); // a newer picture's cut
    ASSERT_TRUE(executor_->runNext());   // the older batch arrives first
    runFor(0.1);
    EXPECT_TRUE(game->unsolvedPieces().empty());
    finishWork();
    EXPECT_EQ(game->unsolvedPieces().size(), 16u);
    EXPECT_EQ(game->piecesOnScreen().size(), 16u);
}

} // namespace
} // namespace jigsaw_test
