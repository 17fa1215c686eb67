// The scene's puzzle button: its pieces, done and not done, and the animation of the last done one.

#include "PagesFixture.h"

#include "minigames/puzzles/QZPuzzleButton.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace pages_test {
namespace {

class PuzzleButtonTest : public PagesFixture {};

TEST_F(PuzzleButtonTest, PiecesShowDoneOrNotDoneAndTheLastDoneOneAnimatesTwice) {
    auto button = QZPuzzleButton::puzzleButtonWithPartCount(4);
    button->setFrame(platform::Rect::make(260, 0, 60, 60));
    host_->view()->addSubview(button);
    EXPECT_TRUE(button->puzzleParts().empty());
    button->setOpenedPuzzles(2);
    ASSERT_EQ(button->puzzleParts().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& frames = button->framesOfPiece(i);
        ASSERT_EQ(frames.size(), 7u);
        for (const auto& frame : frames)
            ASSERT_TRUE(frame);
        EXPECT_EQ(frames.front()->pixelWidth(), 120); // "@2x" on the retina phone
        const auto& view = button->puzzleParts()[i];
        EXPECT_EQ(view->frame(), platform::Rect::make(0, 0, 60, 60));
        EXPECT_EQ(view->image(), i < 2 ? frames.back() : frames.front());
    }
    // The pieces are made once; more than four done shows four.
    auto first = button->puzzleParts().front();
    button->setOpenedPuzzles(9);
    EXPECT_EQ(button->openedPuzzles(), 4u);
    EXPECT_EQ(button->puzzleParts().front(), first);
    button->setOpenedPuzzles(2);

    button->animatePuzzle();
    const auto& piece = button->puzzleParts()[1];
    EXPECT_TRUE(piece->isAnimating());
    EXPECT_EQ(piece->animationImages(), button->framesOfPiece(1));
    EXPECT_DOUBLE_EQ(piece->animationDuration(), 0.6);
    EXPECT_EQ(piece->animationRepeatCount(), 2);
    for (std::size_t other : {0u, 2u, 3u})
        EXPECT_FALSE(button->puzzleParts()[other]->isAnimating());
    // Frame by frame: 0.6 / 7 s each, seven frames twice.
    runFor(0.6 / 7 * 3.5);
    EXPECT_EQ(piece->displayedImage(), button->framesOfPiece(1)[3]);
    runFor(0.6);
    EXPECT_TRUE(piece->isAnimating());
    EXPECT_EQ(piece->displayedImage(), button->framesOfPiece(1)[3]);
    runFor(0.5);
    EXPECT_FALSE(piece->isAnimating());
    EXPECT_EQ(piece->displayedImage(), button->framesOfPiece(1).back());

    // Nothing done: nothing animates.
    button->setOpenedPuzzles(0);
    button->animatePuzzle();
    for (const auto& view : button->puzzleParts())
        EXPECT_FALSE(view->isAnimating());
}

} // namespace
} // namespace pages_test
