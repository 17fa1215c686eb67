// The work gauge: where it sits per device, and the fill it draws: clipped to the tube, cleared
// above the level, the red line on the level, capped at 100 % and empty at or below 0.

#include "WidgetFixture.h"

#include "character/QZTuftinWorkProgressBar.h"

#include "platform/ui/views/ImageView.h"

#include <limits>

namespace {

using platform::Rect;

// The tests sample the progress layer's own image, so a colour read there belongs to the fill
// alone and not to the background under it.
class WorkProgressBarTest : public WidgetFixture {
protected:
    // The 10 x 10 frame is arbitrary, since the gauge takes its size from its background. A test
    // that depends on the device must call useDevice before this.
    static std::shared_ptr<platform::Image> fillAt(float percent,
                                                   int type = QZTuftinWorkProgressBar::kTypeShower) {
        auto gauge = QZTuftinWorkProgressBar::initWithFrameAndType(Rect::make(0, 0, 10, 10), type);
        gauge->setProgress(percent);
        return gauge->layerProgress()->image();
    }
    static bool isRed(platform::Color c) { return c.alpha > 0.9 && c.red > 0.8 && c.green < 0.4; }
    // Any opaque colour that is not red counts, so one check serves whatever colour a type's fill
    // has.
    static bool isFill(platform::Color c) { return c.alpha > 0.9 && !isRed(c); }
};

} // namespace

TEST_F(WorkProgressBarTest, TheGaugeTakesTheBackgroundsSizeAtTheGivenOrigin) {
    struct Case {
        Kind kind;
        Rect frame;
    };
    const Case cases[] = {
        {Kind::RetinaPhone, Rect::make(250, 60, 40, 200)},
        {Kind::Phone, Rect::make(250, 60, 40, 200)},
        {Kind::RetinaPhone4Inch, Rect::make(250, 155, 40, 200)}, // 95 pt lower
        {Kind::RetinaPad, Rect::make(250, 60, 80, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind));
        useDevice(c.kind);
        // The width 999 and height 5 match no background, so a gauge that kept the size it was
        // given would fail on every device.
        auto gauge = QZTuftinWorkProgressBar::initWithFrameAndType(Rect::make(250, 60, 999, 5), 1);
        EXPECT_EQ(gauge->frame(), c.frame);
        // The count is asserted because the next lines index both views. The order matters too: a
        // later subview is drawn over an earlier one, so the fill lies on the background.
        ASSERT_EQ(gauge->subviews().size(), 2u);
        EXPECT_EQ(gauge->subviews()[0], gauge->layerBackground());
        EXPECT_EQ(gauge->subviews()[1], gauge->layerProgress());
        EXPECT_EQ(gauge->layerBackground()->frame(),
                  Rect::make(0, 0, c.frame.size.width, c.frame.size.height));
    }
}

TEST_F(WorkProgressBarTest, TheFillRisesToItsLevelWithTheRedLineOnIt) {
    struct Case {
        Kind kind;
        float percent;
        // Worked for the 200-point gauge at 50 %: the fill is 182 * 0.5 = 91, so the level is 9 +
        // 182 - 91 = 100. At 25 % the fill is 45.5 and the level 145.5.
        double level; // points from the top: margin + inner - fill
    };
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, 100, 9},                                    // m 9, inner 182
        {Kind::RetinaPhone4Inch, 50, 100}, {Kind::RetinaPhone4Inch, 150, 9}, // capped
        {Kind::Phone, 25, 145.5},          {Kind::RetinaPad, 50, 200},       // m 18, inner 364
        {Kind::RetinaPad, 100, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.percent << " %");
        useDevice(c.kind);
        const auto image = fillAt(c.percent);
        ASSERT_TRUE(image);
        const double middle = image->size().width / 2;
        // On a 200-point image this is 200 * 0.015 + 1 = 4, so a level of 100 is probed at 95 for
        // clear and at 105 for fill. The extra points keep both probes off the line's edge.
        const double line = image->size().height * 0.015 + 1; // the red line's half height and a point
        EXPECT_TRUE(isRed(colourAt(image, middle, c.level))) << "no red line on the level";
        EXPECT_EQ(colourAt(image, middle, c.level - line - 1).alpha, 0) << "filled above the level";
        EXPECT_TRUE(isFill(colourAt(image, middle, c.level + line + 1))) << "not filled below the level";
        // At 180 of 200 points this probe is below the lowest level in the table, 145.5, and still
        // above the tube's bottom at 9 + 182 = 191.
        EXPECT_TRUE(isFill(colourAt(image, middle, image->size().height * 0.9)));
        // Outside the tube nothing shows.
        EXPECT_EQ(colourAt(image, 1, image->size().height - 2).alpha, 0);
    }
}

TEST_F(WorkProgressBarTest, NoProgressShowsNoFill) {
    // NaN compares false with 0 in every ordering, so a plain "at or below 0" test would let it
    // through. -0.001 checks that nothing is rounded up to a visible fill.
    for (float percent : {0.0f, -5.0f, -0.001f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(percent);
        auto gauge =
            QZTuftinWorkProgressBar::initWithFrameAndType(Rect{}, QZTuftinWorkProgressBar::kTypeHairDryer);
        EXPECT_TRUE(gauge->layerProgress()->image()); // full until the first update
        gauge->setProgress(percent);
        EXPECT_FALSE(gauge->layerProgress()->image());
    }
}

TEST_F(WorkProgressBarTest, EachTypeDrawsItsOwnFillAndAnotherTypeDrawsNothing) {
    // All three share one level, so a difference in pixels comes from the type.
    const auto shower = fillAt(60, QZTuftinWorkProgressBar::kTypeShower);
    const auto dryer = fillAt(60, QZTuftinWorkProgressBar::kTypeHairDryer);
    const auto brushing = fillAt(60, QZTuftinWorkProgressBar::kTypeToothbrushing);
    EXPECT_FALSE(samePixels(shower, dryer));
    EXPECT_FALSE(samePixels(dryer, brushing));
    EXPECT_FALSE(samePixels(shower, brushing));

    auto other = QZTuftinWorkProgressBar::initWithFrameAndType(Rect{}, 3);
    EXPECT_EQ(other->progressImgName(), "");
    EXPECT_FALSE(other->layerProgress()->image());
    other->setProgress(60);
    const auto image = other->layerProgress()->image();
    // x = 20 is the middle of a 40-point gauge. There 60 % puts the level at 9 + 182 - 109.2 =
    // 81.8, so a drawn fill would show at y = 100. colourAt also gives clear for a null image, so
    // either outcome of the update passes.
    for (double y : {20.0, 100.0, 190.0})
        EXPECT_EQ(colourAt(image, 20, y).alpha, 0) << y;
}

TEST_F(WorkProgressBarTest, RetinaImagesAreThoseOfScaleTwo) {
    EXPECT_TRUE(
        QZTuftinWorkProgressBar::isRetinaImage(platform::Image::filled(2, 2, platform::Color::white(), 2)));
    EXPECT_FALSE(
        QZTuftinWorkProgressBar::isRetinaImage(platform::Image::filled(2, 2, platform::Color::white(), 1)));
    EXPECT_FALSE(QZTuftinWorkProgressBar::isRetinaImage(nullptr));
}
