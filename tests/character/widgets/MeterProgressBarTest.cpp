// The toothbrush timer panel: its layout per device, the time shown (rounded up, never below
// 0:00), the spinner's quarter turn each second, the meter fill and the close button.

#include "WidgetFixture.h"

#include "character/QZTuftinMeterProgressBar.h"

#include "platform/graphics/TextMeasurer.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/input/TouchInjector.h"
#include "platform/ui/UiState.h"
#include "platform/ui/Window.h"

#include <limits>

namespace {

using platform::Rect;

// Counts the close requests that reach the delegate, so a test can tell one call from two.
class CountingDelegate : public QZTuftinMeterProgressBarDelegate {
public:
    void autoToothBrush() override { ++closes; }
    int closes = 0;
};

class MeterProgressBarTest : public WidgetFixture {
protected:
    // Each call makes a new delegate, and delegate_ holds the owning reference to it. Resetting
    // delegate_ therefore destroys the delegate while the panel lives on.
    std::shared_ptr<QZTuftinMeterProgressBar> makePanel() {
        delegate_ = std::make_shared<CountingDelegate>();
        // The small frame is passed on purpose: the layout test expects the panel to fill the
        // screen whatever it was given.
        return QZTuftinMeterProgressBar::initWithFrameAndDelegate(Rect::make(5, 5, 10, 10), delegate_);
    }
    std::shared_ptr<CountingDelegate> delegate_;
};

} // namespace

TEST_F(MeterProgressBarTest, ThePanelIsLaidOutForTheDevice) {
    struct Case {
        Kind kind;
        const char* version;
        Rect panel, title, titleLabel, close, background, fill, time, spinner;
    };
    // The meter stands on the bottom edge: 480 - 81 = 399, 568 - 81 = 487 and 1024 - 162 = 862. It
    // is centred, as in (768 - 600) / 2 = 84, and the fill ends at the background's right edge: 95
    // + 215 = 10 + 300. The clock lies 14 points below the meter's top in the first row, 10 in the
    // second and 30 on the tablet.
    const Case cases[] = {
        {Kind::RetinaPhone, "7.0", Rect::make(0, 0, 320, 480), Rect::make(40, 0, 240, 50),
         Rect::make(53, 0, 214, 45), Rect::make(280, 0, 40, 40), Rect::make(10, 399, 300, 81),
         Rect::make(95, 399, 215, 81), Rect::make(24, 413, 61, 61), Rect::make(10, 456, 24, 24)},
        {Kind::RetinaPhone4Inch, "6.1", Rect::make(0, 0, 320, 568), Rect::make(40, 0, 240, 50),
         Rect::make(53, 0, 214, 45), Rect::make(280, 0, 40, 40), Rect::make(10, 487, 300, 81),
         Rect::make(95, 487, 215, 81), Rect::make(24, 497, 61, 61), Rect::make(10, 544, 24, 24)},
        {Kind::RetinaPad, "7.0", Rect::make(0, 0, 768, 1024), Rect::make(144, 0, 480, 100),
         Rect::make(170, 0, 428, 90), Rect::make(688, 0, 80, 80), Rect::make(84, 862, 600, 162),
         Rect::make(254, 862, 430, 162), Rect::make(112, 892, 122, 122), Rect::make(84, 976, 48, 48)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.version);
        useDevice(c.kind, c.version);
        auto panel = makePanel();
        EXPECT_EQ(panel->frame(), c.panel);
        EXPECT_EQ(panel->titleLabel()->frame(), c.titleLabel);
        // The title picture has no accessor here, so it is found by its place: the two shades are
        // subviews 0 and 1, and the title follows. Changing the order in which the panel adds its
        // views breaks these checks.
        EXPECT_EQ(panel->subviews()[2]->frame(), c.title);
        EXPECT_EQ(panel->closeButton()->frame(), c.close);
        EXPECT_EQ(panel->layerBackground()->frame(), c.background);
        EXPECT_EQ(panel->layerProgress()->frame(), c.fill);
        EXPECT_EQ(panel->timer()->frame(), c.time);
        EXPECT_EQ(panel->tickAnimation()->frame(), c.spinner);
        // The shades span the panel at its top and bottom.
        EXPECT_EQ(panel->subviews()[0]->frame().origin.y, 0);
        EXPECT_EQ(panel->subviews()[0]->frame().size.width, c.panel.size.width);
        EXPECT_EQ(panel->subviews()[1]->frame().origin.y + panel->subviews()[1]->frame().size.height,
                  c.panel.size.height);
    }
}

TEST_F(MeterProgressBarTest, TheTextsUseTheAppsFonts) {
    useDevice(Kind::RetinaPad);
    auto panel = makePanel();
    EXPECT_EQ(panel->titleLabel()->text(), "Toothbrush Timer");
    EXPECT_EQ(panel->titleLabel()->font(), platform::Font::withName("GROBOLD", 40));
    EXPECT_TRUE(panel->titleLabel()->adjustsFontSizeToFitWidth());
    EXPECT_EQ(panel->titleLabel()->shadowOffset(), (platform::Size{0, 1}));
    EXPECT_EQ(panel->timer()->font(), platform::Font::withName("DS-Digital", 53));
    // With the installed faces the longest usual time fits the clock window whole.
    platform::setUiTextMeasurer(nullptr);
    // 599 s is 9 x 60 + 59. The width is measured with the fitted font, the one left after the
    // label has shrunk its text if it had to.
    panel->setProgressAndTimeRemaining(0, 599);
    EXPECT_EQ(panel->timer()->text(), "9:59");
    EXPECT_LE(platform::TextMeasurer::standard().lineWidth("9:59", panel->timer()->fittedFont()),
              panel->timer()->bounds().size.width);
    EXPECT_EQ(panel->timer()->textColor(), platform::Color::rgba(0, 1, 0));
    EXPECT_EQ(panel->timer()->shadowOffset(), (platform::Size{1, 1}));
    EXPECT_EQ(platform::Font::withName("GROBOLD", 1).face(), platform::resolveFontAlias("GROBOLD"));
}

TEST_F(MeterProgressBarTest, TheTimeIsShownInWholeSecondsRoundedUp) {
    struct Case {
        float seconds;
        const char* text;
    };
    // Fractions go up before the split into minutes: 119.5 becomes 120, shown as 2:00, and 4.2
    // becomes 5. Negative times and NaN both show 0:00.
    const Case cases[] = {
        {119.0f, "1:59"},  {119.5f, "2:00"},
        {0.5f, "0:01"},    {0.0f, "0:00"},
        {4.2f, "0:05"},    {90.0f, "1:30"},
        {600.0f, "10:00"}, {-0.5f, "0:00"},
        {-5.0f, "0:00"},   {std::numeric_limits<float>::quiet_NaN(), "0:00"},
    };
    auto panel = makePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        panel->setProgressAndTimeRemaining(10, c.seconds);
        EXPECT_EQ(panel->timer()->text(), c.text);
        const auto& frames = panel->tickAnimation()->animationImages();
        ASSERT_EQ(frames.size(), 4u);
        // The spinner's picture must be one of its own four frames for each time, including the
        // negative ones and NaN, where a careless remainder would give an index outside the list.
        EXPECT_NE(std::find(frames.begin(), frames.end(), panel->tickAnimation()->image()), frames.end());
    }
}

TEST_F(MeterProgressBarTest, TheSpinnerTurnsAQuarterEachSecond) {
    auto panel = makePanel();
    const auto& frames = panel->tickAnimation()->animationImages();
    ASSERT_EQ(frames.size(), 4u);
    // Returns the position of the shown picture among the frames, by pointer. A picture that is
    // not in the list would give 4, which none of the checks accepts.
    auto frameShown = [&](float seconds) {
        panel->setProgressAndTimeRemaining(50, seconds);
        return std::find(frames.begin(), frames.end(), panel->tickAnimation()->image()) - frames.begin();
    };
    // A whole second keeps its frame; the next one shows the next frame, four seconds go round.
    for (float seconds = 9.0f; seconds > 8.0f; seconds -= 0.1f)
        EXPECT_EQ(frameShown(seconds), 1) << seconds;
    EXPECT_EQ(frameShown(8.0f), 0);
    EXPECT_EQ(frameShown(7.0f), 3);
    EXPECT_EQ(frameShown(6.0f), 2);
    EXPECT_EQ(frameShown(5.0f), 1);
    EXPECT_EQ(frameShown(4.0f), 0);
    // The frames are the picture turned by 270, 180, 90 and 0 degrees.
    const auto spinner = imageNamed("meter_seconds_spinner.png");
    // Frame i is turned by 270 - 90 x i degrees. The index falls as the time runs down, from 3 at
    // 7 s to 2 at 6 s, so the angle grows from 0 to 90 and the spinner turns clockwise.
    EXPECT_TRUE(samePixels(frames[3], QZTuftinMeterProgressBar::rotateImage(spinner, 0)));
    EXPECT_TRUE(samePixels(frames[0], QZTuftinMeterProgressBar::rotateImage(spinner, 270)));
    EXPECT_FALSE(samePixels(frames[0], frames[1]));
    EXPECT_FALSE(samePixels(frames[1], frames[2]));
}

TEST_F(MeterProgressBarTest, RotatingTurnsClockwiseAboutTheCentre) {
    // A 20 x 20 picture, scale 2, with a red square in its top left corner.
    std::vector<std::uint32_t> pixels(40 * 40, platform::Color::white().toPixel());
    // Ten pixels at scale 2 are five points, so the square covers 0 to 5 points both ways and the
    // sample at (2, 2) lies well inside it.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            pixels[std::size_t(y * 40 + x)] = platform::Color::rgba(1, 0, 0).toPixel();
    const auto image = platform::Image::create(40, 40, pixels, 2);
    struct Case {
        int degrees;
        double x, y; // where the red square is now, in points
    };
    // With y pointing down, a clockwise quarter turn moves (x, y) to (20 - y, x): (2, 2) goes to
    // (18, 2), then (18, 18), then (2, 18).
    for (const Case c : {Case{0, 2, 2}, Case{90, 18, 2}, Case{180, 18, 18}, Case{270, 2, 18}}) {
        SCOPED_TRACE(c.degrees);
        const auto turned = QZTuftinMeterProgressBar::rotateImage(image, c.degrees);
        ASSERT_TRUE(turned);
        EXPECT_EQ(turned->scale(), 2);
        EXPECT_EQ(turned->size(), (platform::Size{20, 20}));
        EXPECT_EQ(colourAt(turned, c.x, c.y), platform::Color::rgba(1, 0, 0));
        // The opposite corner must be white, which shows that the red square moved and was not
        // merely copied.
        EXPECT_EQ(colourAt(turned, 20 - c.x, 20 - c.y), platform::Color::white());
    }
    EXPECT_FALSE(QZTuftinMeterProgressBar::rotateImage(nullptr, 90));
}

TEST_F(MeterProgressBarTest, TheMeterFillsFromTheLeftUpToItsRightEnd) {
    struct Case {
        Kind kind;
        float percent;
        // L and R are the margins inside the picture that the fill keeps clear. On the phone 215 -
        // 10 - 18 = 187, and half of it is 93.5; on the tablet 430 - 20 - 34 = 376, and 20 % of it
        // is 75.2.
        double edge; // L + percent x trunc(width - L - R) / 100, points
    };
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, 50, 10 + 93.5}, // width 215, L 10, R 18
        {Kind::RetinaPhone4Inch, 100, 10 + 187},
        {Kind::RetinaPhone4Inch, 250, 10 + 187}, // capped
        {Kind::RetinaPad, 20, 20 + 75.2},        // width 430, L 20, R 34
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " at " << c.percent << " %");
        useDevice(c.kind);
        auto panel = makePanel();
        panel->setProgressAndTimeRemaining(c.percent, 30);
        const auto image = panel->layerProgress()->image();
        ASSERT_TRUE(image);
        const double y = image->size().height / 2;
        // The samples stand 1.5 points inside the edge and 1 point outside it, because an edge
        // such as 95.2 points can fall within a pixel and leave it partly covered.
        EXPECT_GT(colourAt(image, c.edge - 1.5, y).alpha, 0.9);
        EXPECT_EQ(colourAt(image, c.edge + 1, y).alpha, 0);
    }
    auto panel = makePanel();
    for (float percent : {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()}) {
        // The meter is filled first, so the missing picture afterwards shows that zero, negative
        // and NaN percentages clear an earlier fill.
        panel->setProgressAndTimeRemaining(50, 30);
        panel->setProgressAndTimeRemaining(percent, 30);
        EXPECT_FALSE(panel->layerProgress()->image()) << percent;
    }
}

TEST_F(MeterProgressBarTest, TogglingTheTimerAddsAndRemovesTheMeterParts) {
    auto panel = makePanel();
    // These copies keep the four parts alive after the panel removes them, so their superview can
    // still be read.
    const std::vector<std::shared_ptr<platform::View>> parts = {
        panel->layerBackground(), panel->layerProgress(), panel->timer(), panel->tickAnimation()};
    const auto& views = panel->subviews();
    ASSERT_EQ(views.size(), 9u); // two shades, the title, its text, the close button, the meter parts
    // The meter parts are the last four subviews in this order, so the fill is drawn over its
    // background, and the clock and spinner over both.
    EXPECT_TRUE(std::equal(parts.begin(), parts.end(), views.end() - 4));
    panel->toggleTimer(false);
    EXPECT_EQ(panel->subviews().size(), 5u);
    for (const auto& part : parts)
        EXPECT_FALSE(part->superview());
    panel->toggleTimer(true);
    // Switching the timer back on appends the same objects in the same order, so the stacking is
    // as it was before.
    EXPECT_TRUE(std::equal(parts.begin(), parts.end(), panel->subviews().end() - 4));
}

TEST_F(MeterProgressBarTest, TheCloseButtonTellsTheDelegateOnTouchDown) {
    auto panel = makePanel();
    window()->addSubview(panel);
    platform::TouchInjector fingers(window());
    // The point is the middle of the close button on the phone layouts, whose frame is 40 by 40 at
    // (280, 0).
    const platform::Point corner{300, 20};
    fingers.touchDown(1, corner);
    // The call comes when the finger goes down; lifting it must not add a second one.
    EXPECT_EQ(delegate_->closes, 1);
    fingers.touchUp(1, corner);
    EXPECT_EQ(delegate_->closes, 1);

    // A delegate that is gone is not called; the panel does not keep it.
    delegate_.reset();
    EXPECT_FALSE(panel->delegate());
    // The button and a direct close both run with the delegate gone. There is no count left to
    // check: the test passes if neither call touches the destroyed object.
    platform::tapAt(window(), corner);
    panel->close();
}
