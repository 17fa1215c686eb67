// The start-up screen: figure 2 filling up from its bottom edge, the 0.05 update step, and the
// layout per device and language. Pictures of the screen at 0, 0.5 and 1 are left in the test
// output folder.

#include "StartupTest.h"

#include "shell/widgets/QZProgressBar.h"
#include "shell/startup/QZStartupCharacterBarView.h"
#include "shell/startup/QZStartupProgressBarView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <filesystem>

using platform::Image;
using platform::Rect;

namespace {

// Pixels of the row that differ between two pictures of one size, within [x0, x1).
int differingPixels(const Image& a, const Image& b, int y, int x0, int x1) {
    // An empty range gives 0, the same as two equal rows. A check for 0 therefore means something
    // only beside one that expects a difference.
    int count = 0;
    for (int x = x0; x < x1; ++x)
        count += a.pixelAt(x, y) != b.pixelAt(x, y) ? 1 : 0;
    return count;
}

} // namespace

// Each test picks a device first and then shows the screen, because the screen takes its art and
// layout from the current device and language. Progress is then set directly on the view, without
// running a conversion.
class StartupProgressViewsTest : public StartupTest {
protected:
    // The preparation screen as the window shows it.
    std::shared_ptr<QZStartupCharacterBarView> showScreen() {
        controller_ = QZConvertOnStartViewController::create();
        keyWindow()->setRootViewController(controller_);
        // Lets the work queued by showing the controller finish, so that frames and images are
        // settled before a test reads them.
        runUntilIdle();
        // The cast gives null if the controller shows another kind of view, which is why callers
        // assert on the result before using it.
        return std::dynamic_pointer_cast<QZStartupCharacterBarView>(controller_->progressCharacterView());
    }

    // Returns the picture for comparison and also writes it out as a PNG, creating the output
    // folder when needed.
    std::shared_ptr<Image> shot(const std::string& name) {
        platform::Compositor compositor(keyWindow());
        auto image = compositor.snapshot();
        std::filesystem::create_directories(TUFTIN_TEST_OUTPUT_DIR);
        compositor.writePng(std::string(TUFTIN_TEST_OUTPUT_DIR) + "/" + name + ".png");
        return image;
    }

    // Keeps the controller of the latest showScreen alive while a test works with its views.
    std::shared_ptr<QZConvertOnStartViewController> controller_;
};

TEST_F(StartupProgressViewsTest, Figure2FillsUpFromItsBottomEdge) {
    struct Case {
        Kind kind;
        const char* name;
        double scale;
    };
    const Case cases[] = {
        {Kind::Phone, "phone", 2},
        {Kind::RetinaPhone4Inch, "phone4inch", 2},
        {Kind::Pad, "tablet", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useDevice(c.kind);
        auto screen = showScreen();
        ASSERT_NE(screen, nullptr);
        // The complete figure serves as the reference; imgView shows the part of it that the
        // progress has uncovered.
        auto figure = screen->img();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(figure->scale(), c.scale);
        const int w = figure->pixelWidth();
        const int h = figure->pixelHeight();

        // Nothing of figure 2 at 0.
        EXPECT_EQ(screen->imgView()->image(), nullptr);
        // Taken before any progress is set, as the baseline for the row comparisons further down.
        const auto atZero = shot(std::string("startup_") + c.name + "_0");

        // The bottom half at 0.5, in place; the top half transparent.
        screen->setProgress(0.5f);
        auto half = screen->imgView()->image();
        ASSERT_NE(half, nullptr);
        // The partly filled image keeps the full pixel size, so it lies exactly over the figure
        // without the view having to move.
        ASSERT_EQ(half->pixelWidth(), w);
        ASSERT_EQ(half->pixelHeight(), h);
        // The last row is the one just above the middle. For a picture 520 pixels high the rows
        // are 0, 130 and 259, and the filled half starts at 260. A pixel value of 0 is fully
        // transparent.
        for (int y : {0, h / 4, h / 2 - 1}) {
            EXPECT_EQ(half->pixelAt(w / 2, y), 0u) << y;
            EXPECT_EQ(half->pixelAt(w / 4, y), 0u) << y;
        }
        for (int y : {h / 2, 3 * h / 4, h - 1}) {
            EXPECT_EQ(half->pixelAt(w / 2, y), figure->pixelAt(w / 2, y)) << y;
            EXPECT_EQ(half->pixelAt(w / 4, y), figure->pixelAt(w / 4, y)) << y;
        }
        const auto atHalf = shot(std::string("startup_") + c.name + "_0.5");

        // All of it at 1.
        screen->setProgress(1.0f);
        auto whole = screen->imgView()->image();
        ASSERT_NE(whole, nullptr);
        for (int y : {0, h / 4, h / 2, h - 1})
            EXPECT_EQ(whole->pixelAt(w / 2, y), figure->pixelAt(w / 2, y)) << y;
        const auto atOne = shot(std::string("startup_") + c.name + "_1");

        // On the screen: across the figure, its upper half looks as at 0 and its lower half as at 1.
        const double s = atZero->scale();
        // The frame is in points and the snapshot in pixels. With a frame of (50, 120, 220, 260)
        // and a scale of 2, the columns run from 100 up to 540, and the rows are 370 at a quarter
        // of the height and 630 at three quarters.
        const Rect frame = screen->imgView()->frame();
        const int x0 = static_cast<int>(frame.minX() * s);
        const int x1 = static_cast<int>(frame.maxX() * s);
        const int upper = static_cast<int>((frame.minY() + frame.height() * 0.25) * s);
        const int lower = static_cast<int>((frame.minY() + frame.height() * 0.75) * s);
        // Both rows lie inside the figure, clear of the progress panel below it, so the panel's
        // own change between the pictures can't disturb the count.
        EXPECT_EQ(differingPixels(*atHalf, *atZero, upper, x0, x1), 0);
        EXPECT_EQ(differingPixels(*atHalf, *atOne, lower, x0, x1), 0);
        // These two keep the zero counts above honest: if the figure were not drawn at all, those
        // would pass too. With 440 columns, more than 44 pixels have to differ.
        EXPECT_GT(differingPixels(*atOne, *atZero, lower, x0, x1), (x1 - x0) / 10);
        EXPECT_GT(differingPixels(*atOne, *atZero, upper, x0, x1), (x1 - x0) / 10);
    }
}

TEST_F(StartupProgressViewsTest, FineStepsUpdateTheScreenEveryFiveHundredths) {
    useDevice(Kind::RetinaPhone);
    auto screen = showScreen();
    ASSERT_NE(screen, nullptr);
    std::vector<float> shown;
    for (int i = 0; i <= 100; ++i) {
        screen->setProgress(static_cast<float>(i) / 100);
        // Records a value only when the view accepted it, so shown ends up as the list of visible
        // steps.
        if (shown.empty() || screen->lastProgress() != shown.back())
            shown.push_back(screen->lastProgress());
    }
    ASSERT_GE(shown.size(), 3u);
    EXPECT_FLOAT_EQ(shown[0], 0.0f);
    EXPECT_FLOAT_EQ(shown[1], 0.01f);
    for (std::size_t i = 2; i < shown.size(); ++i) {
        SCOPED_TRACE(shown[i]);
        // The subtraction is done in double, which makes float rounding matter: 0.06f less 0.01f
        // falls just under 0.05, so the step after 0.01 is 0.07. The upper bound of 0.0601 leaves
        // room for that one extra hundredth.
        EXPECT_GE(static_cast<double>(shown[i]) - shown[i - 1], 0.05);
        EXPECT_LT(static_cast<double>(shown[i]) - shown[i - 1], 0.0601);
    }
    // The bar follows the accepted value, not each value passed to setProgress.
    EXPECT_NEAR(screen->progressView()->progressBar()->progress(), shown.back(), 1e-6);
    // Smaller steps, and steps back, change nothing.
    screen->setProgress(shown.back() + 0.04f);
    screen->setProgress(0.1f);
    EXPECT_FLOAT_EQ(screen->lastProgress(), shown.back());
}

TEST_F(StartupProgressViewsTest, TheFiguresAndThePanelSitByDeviceAndLanguage) {
    struct Case {
        Kind kind;
        const char* language;
        Rect figure;
        Rect panel;
    };
    // French widens the panel by 40 points, 20 on each side: 50 becomes 30 and 220 becomes 260.
    // The 4-inch phone moves figure and panel down by 44 points, from 76 to 120 and from 340 to
    // 384. Tablets double the figure's size.
    const Case cases[] = {
        {Kind::Phone, "en", Rect::make(50, 76, 220, 260), Rect::make(50, 340, 220, 84)},
        {Kind::RetinaPhone, "fr", Rect::make(50, 76, 220, 260), Rect::make(30, 340, 260, 84)},
        {Kind::RetinaPhone4Inch, "en", Rect::make(50, 120, 220, 260), Rect::make(50, 384, 220, 84)},
        {Kind::RetinaPhone4Inch, "fr", Rect::make(50, 120, 220, 260), Rect::make(30, 384, 260, 84)},
        {Kind::Pad, "en", Rect::make(164, 148, 440, 520), Rect::make(164, 700, 440, 168)},
        {Kind::RetinaPad, "fr", Rect::make(164, 148, 440, 520), Rect::make(144, 700, 480, 168)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(platform::DeviceProfile(c.kind).modelIdentifier() + " " + c.language);
        // The language has to be set before the screen is made, since the width of the panel
        // depends on it.
        useDevice(c.kind, {c.language});
        auto screen = showScreen();
        ASSERT_NE(screen, nullptr);
        const Rect bounds = keyWindow()->bounds();
        EXPECT_EQ(screen->frame(), bounds);
        EXPECT_EQ(screen->imgBackgroundView()->frame(), bounds);
        EXPECT_EQ(screen->imgBackgroundView()->contentMode(), platform::ContentMode::scaleAspectFill);
        EXPECT_NE(screen->imgBackgroundView()->image(), nullptr);
        // The back picture and the filling figure share one frame, so the fill covers the back
        // picture point for point.
        EXPECT_EQ(screen->imgHeardBackView()->frame(), c.figure);
        EXPECT_EQ(screen->imgView()->frame(), c.figure);
        EXPECT_EQ(screen->progressView()->frame(), c.panel);
    }
}

TEST_F(StartupProgressViewsTest, ThePanelStacksTheBarAboveItsTwoLines) {
    struct Case {
        Kind kind;
        double width, height, line, fontSize;
    };
    for (const Case& c : {Case{Kind::RetinaPhone, 220, 84, 16, 14}, Case{Kind::Pad, 440, 168, 21, 18}}) {
        useDevice(c.kind);
        // The panel's origin is away from zero on purpose of the checks below: its subviews are
        // placed in its own coordinates, so none of their frames may contain the 10 or the 20.
        auto panel = QZStartupProgressBarView::create(Rect::make(10, 20, c.width, c.height));
        EXPECT_EQ(panel->backgroundView()->frame(), Rect::make(0, 0, c.width, c.height));
        ASSERT_NE(panel->backgroundView()->image(), nullptr);
        EXPECT_TRUE(panel->backgroundView()->image()->isStretchable());

        auto title = panel->titleLabel();
        EXPECT_EQ(title->text(), "Extracting animations...");
        // The text starts at half the panel's height. On the phone the title is at 42 and the
        // subtitle at 58, each 16 high; on the tablet they are at 84 and 105, each 21 high.
        EXPECT_EQ(title->frame(), Rect::make(0, c.height / 2, c.width, c.line));
        EXPECT_EQ(title->font().pointSize(), c.fontSize);
        EXPECT_TRUE(title->adjustsFontSizeToFitWidth());
        EXPECT_EQ(title->minimumFontSize(), 8);
        auto subtitle = panel->subtitleLabel();
        EXPECT_EQ(subtitle->text(), "(only on first launch)");
        EXPECT_EQ(subtitle->frame(), Rect::make(0, c.height / 2 + c.line, c.width, c.line));

        auto bar = panel->progressBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->progressStyle(), 2);
        // The bar's bottom edge touches the top of the title, 42 on the phone and 84 on the
        // tablet, whatever the bar's own height is.
        EXPECT_DOUBLE_EQ(bar->frame().maxY(), title->frame().minY());
        EXPECT_DOUBLE_EQ(bar->frame().midX(), c.width / 2);
        panel->setProgress(0.5f);
        // 0.5 is exact in both float and double, so the strict comparison holds after the
        // conversion.
        EXPECT_DOUBLE_EQ(bar->progress(), 0.5);
    }
}
