/*
 * Checks the frame animation of image views against a clock that the tests move by hand, and the
 * measuring and shrinking of label text. The animation tests add up the time passed and ask which
 * picture is shown at that moment, then make sure no timer is left. The label tests swap in a text
 * measurer with fixed proportions, so expected sizes are plain arithmetic and don't depend on
 * fonts.
 */
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/testing/UiTest.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

class ImageViewTest : public UiTest {
protected:
    // Pictures are compared by pointer, so each frame is told apart by identity and its colour
    // plays no part.
    std::vector<std::shared_ptr<Image>> frames{Image::filled(2, 2, Color::black()),
                                               Image::filled(2, 2, Color::white()),
                                               Image::filled(2, 2, Color::grey(0.5))};
};

TEST_F(ImageViewTest, AnimationStepsOnTheClockAndStopsAfterItsRepeats) {
    auto still = Image::filled(2, 2, Color::clear());
    auto view = ImageView::createWithImage(still);
    view->setAnimationImages(frames);
    // The duration is for one round: 0.3 over three frames is 0.1 each, and two rounds end at 0.6.
    view->setAnimationDuration(0.3);
    view->setAnimationRepeatCount(2);
    view->startAnimating();
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->displayedImage(), frames[0]);
    runFor(0.099);
    EXPECT_EQ(view->displayedImage(), frames[0]);
    runFor(0.001);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    runFor(0.2);
    EXPECT_EQ(view->displayedImage(), frames[0]); // second round
    // 0.5 in all: 0.2 into the second round, so the third frame.
    runFor(0.2);
    EXPECT_EQ(view->displayedImage(), frames[2]);
    EXPECT_TRUE(view->isAnimating());
    runFor(0.1);
    EXPECT_FALSE(view->isAnimating());
    // When the repeats are used up, the view's own image comes back rather than the last frame.
    EXPECT_EQ(view->displayedImage(), still);
}

TEST_F(ImageViewTest, EndlessAnimationRunsUntilStoppedAndDefaultsToThirtyFramesASecond) {
    auto view = ImageView::create();
    view->setAnimationImages(frames);
    view->startAnimating();
    runFor(10);
    EXPECT_TRUE(view->isAnimating());
    // Ten seconds at 30 frames a second are 300 steps, and 300 % 3 is 0, the first frame again.
    EXPECT_EQ(view->displayedImage(), frames[300 % 3]);
    runFor(1.0 / 30);
    EXPECT_EQ(view->displayedImage(), frames[1]);
    view->stopAnimating();
    // This view was given no image of its own, so there is nothing to fall back on.
    EXPECT_EQ(view->displayedImage(), nullptr);
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(ImageViewTest, AReleasedViewStopsItsTimer) {
    {
        // The block drops the only pointer to the view while it is animating. The timer must not
        // own the view, or the view would never be released and the timer would run on.
        auto view = ImageView::create();
        view->setAnimationImages(frames);
        view->startAnimating();
    }
    EXPECT_EQ(RunLoop::main().scheduledTimerCount(), 0u);
}

TEST_F(ImageViewTest, SizesToItsImageAndTakesNoTouchesByDefault) {
    auto view = ImageView::createWithImage(Image::filled(30, 20, Color::white(), 2));
    // 30 x 20 pixels at scale 2 are 15 x 10 points.
    EXPECT_EQ(view->frame(), Rect::make(0, 0, 15, 10));
    EXPECT_FALSE(view->isUserInteractionEnabled());
}

class LabelTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        useFixedTextMeasurer();
    }
};

TEST_F(LabelTest, ShrinksToFitItsWidthDownToTheMinimum) {
    // 10 characters of 0.6 x size: 120 points wide at 20.
    auto label = Label::create(Rect::make(0, 0, 60, 30));
    label->setFont(Font::boldSystemFont(20));
    label->setText("ABCDEFGHIJ");
    EXPECT_EQ(label->fittedFont().pointSize(), 20);
    label->setAdjustsFontSizeToFitWidth(true);
    // 120 points must fit in 60, so the size halves from 20 to 10.
    EXPECT_EQ(label->fittedFont().pointSize(), 10);
    EXPECT_EQ(label->fittedFont().name(), label->font().name());
    label->setMinimumFontSize(14);
    // The minimum wins over fitting: at 14 the text is still 84 points wide in a label of 60.
    EXPECT_EQ(label->fittedFont().pointSize(), 14);
    // Short text keeps its font.
    label->setText("AB");
    EXPECT_EQ(label->fittedFont().pointSize(), 20);
}

TEST_F(LabelTest, MultiLineFittingUsesTheBoundsAndLineCount) {
    auto label = Label::create(Rect::make(0, 0, 30, 24));
    label->setFont(Font::systemFont(10)); // lines 12 high
    // Zero means any number of lines, so here the height of the bounds sets the limit.
    label->setNumberOfLines(0);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setText("aaaa bbbb cccc"); // three lines of 24 points at 10
    // Three lines of 12 need 36 points and only 24 are there.
    EXPECT_LT(label->fittedFont().pointSize(), 10);
    label->setFrame(Rect::make(0, 0, 30, 36));
    EXPECT_EQ(label->fittedFont().pointSize(), 10);
    // The height is now enough, but two words on a line take 54 points at size 10, so two lines
    // can hold the text only at a smaller size.
    label->setNumberOfLines(2);
    EXPECT_LT(label->fittedFont().pointSize(), 10);
}

TEST_F(LabelTest, SizeThatFitsMeasuresOneLineOrWraps) {
    auto label = Label::create();
    label->setFont(Font::systemFont(10));
    label->setText("abcd efgh");
    // A single line is not cut to the width offered: 9 characters of 6 points give 54, though 30
    // was asked for.
    EXPECT_EQ(label->sizeThatFits({30, 100}), (Size{54, 12}));
    label->setNumberOfLines(0);
    // Wrapped, each line is a word of 4 x 6 = 24 points, and the space at the break adds no width.
    EXPECT_EQ(label->sizeThatFits({30, 100}), (Size{24, 24}));
    EXPECT_EQ(label->textRectForBounds(Rect::make(5, 5, 30, 100), 0), Rect::make(5, 5, 24, 24));
    // The line count passed in decides here, not the label's own setting of 0.
    EXPECT_EQ(label->textRectForBounds(Rect::make(5, 5, 30, 100), 1).size.height, 12);
}

} // namespace
