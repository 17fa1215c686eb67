// The tap alert, the bigger button's touch zone, the two-step window and the image helpers.

#include "WidgetTest.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/widgets/QZBiggerButton.h"
#include "shell/overlays/QZTapAlertView.h"
#include "shell/QZUIWindow.h"

#include "platform/core/Error.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include <functional>
#include <optional>

using platform::Color;
using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Size;
using Kind = platform::DeviceProfile::Kind;

namespace {

// Counts the closing calls and notes, at the moment of the call, whether the alert was still in a
// view. That state cannot be checked afterwards, when the alert may be gone.
class RecordingDelegate : public QZTapAlertViewDelegate {
public:
    void tapAlertViewDidClose(QZTapAlertView& view) override {
        ++closes;
        superviewWhenTold = view.superview() != nullptr;
    }
    int closes = 0;
    // It starts as true so that a false value can come only from the callback.
    bool superviewWhenTold = true;
};

// The label is found by its type because its position varies: with a picture, the picture comes
// first. Without a label the result is null, which the callers must check before use.
std::shared_ptr<platform::Label> labelOf(const QZTapAlertView& alert) {
    for (const auto& view : alert.subviews())
        if (auto label = std::dynamic_pointer_cast<platform::Label>(view))
            return label;
    return nullptr;
}

} // namespace

class TapAlertAndButtonTest : public WidgetTest {};

TEST_F(TapAlertAndButtonTest, TextAreaIsNineTenthsOfThePictureOrFrameCentred) {
    // Without a picture the label takes 0.9 of the frame, 288 by 432, centred at (320 - 288) / 2 =
    // 16 and 24; the offset 5, -3 moves it to 21, 21. With one, 0.9 * 301 = 270.9 becomes 271 and
    // 90.9 becomes 91, and the half points 9.5 and 189.5 of the picture's origin round up to 10
    // and 190.
    const struct {
        Size image; // empty: no picture
        Point offset;
        Rect label;
        std::optional<Rect> picture;
    } cases[] = {
        {{}, {0, 0}, Rect::make(16, 24, 288, 432), std::nullopt},
        {{}, {5, -3}, Rect::make(21, 21, 288, 432), std::nullopt},
        {{301, 101}, {0, 0}, Rect::make(25, 195, 271, 91), Rect::make(10, 190, 301, 101)},
    };
    for (const auto& c : cases) {
        const auto picture = c.image.width > 0
                                 ? Image::filled(static_cast<int>(c.image.width),
                                                 static_cast<int>(c.image.height), Color::black())
                                 : nullptr;
        // With no colour given the text is white; the tablet case below passes red to show that a
        // given colour wins.
        const auto alert =
            QZTapAlertView::create(Rect::make(0, 0, 320, 480), "Sorry", picture, std::nullopt, c.offset);
        const auto label = labelOf(*alert);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->frame(), c.label);
        EXPECT_EQ(label->text(), "Sorry");
        EXPECT_EQ(label->textColor(), Color::white());
        EXPECT_EQ(label->numberOfLines(), 3);
        EXPECT_EQ(label->minimumFontSize(), 8);
        EXPECT_EQ(label->font(), platform::Font::boldSystemFont(15));
        if (c.picture) {
            // The front of the list is the view drawn first, so the picture lies behind the text.
            const auto back = std::dynamic_pointer_cast<platform::ImageView>(alert->subviews().front());
            ASSERT_TRUE(back);
            EXPECT_EQ(back->frame(), *c.picture);
        }
    }
    useDevice(Kind::Pad);
    const auto red =
        QZTapAlertView::create(Rect::make(0, 0, 100, 100), "x", nullptr, Color::rgba(1, 0, 0), {});
    EXPECT_EQ(labelOf(*red)->textColor(), Color::rgba(1, 0, 0));
    EXPECT_EQ(labelOf(*red)->font(), platform::Font::boldSystemFont(30));
}

TEST_F(TapAlertAndButtonTest, CenterViewUsesOnlyTheFrameSize) {
    const auto view = platform::View::create(Rect::make(1, 2, 100, 51));
    // The view's old origin is replaced, and the 999s must have no effect: x is (300 - 100) / 2 =
    // 100.
    QZTapAlertView::centerView(*view, Rect::make(999, 999, 300, 150));
    EXPECT_EQ(view->frame(), Rect::make(100, 50, 100, 51)); // 49.5 rounds up
}

TEST_F(TapAlertAndButtonTest, ATapClosesTheAlertOnceAndTheDelegateHearsAfterRemoval) {
    auto delegate = std::make_shared<RecordingDelegate>();
    auto alert = QZTapAlertView::create(window()->bounds(), "Tap me", nullptr, std::nullopt, {});
    alert->setDelegate(delegate);
    auto tag = std::make_shared<platform::Object>();
    // Weak pointers watch the tag and the alert without keeping them alive, so their expiry shows
    // that the last owner has let go.
    const std::weak_ptr<platform::Object> weakTag = tag;
    alert->setTagObject(std::move(tag));
    window()->addSubview(alert);
    const std::weak_ptr<QZTapAlertView> weakAlert = alert;
    // After this the window is the alert's only owner in the test. The tap therefore removes the
    // last lasting reference while the alert is still handling its own closing.
    alert.reset();

    platform::tapAt(window(), {300, 500});
    EXPECT_EQ(delegate->closes, 1);
    // The alert leaves its superview before it tells the delegate, so a delegate may put up
    // another view from the callback without finding the old one there.
    EXPECT_FALSE(delegate->superviewWhenTold);
    EXPECT_TRUE(window()->subviews().empty());
    // Nobody holds it any more: it is gone, with its tag object released.
    EXPECT_TRUE(weakAlert.expired());
    EXPECT_TRUE(weakTag.expired());

    // Closing again, by hand, tells nobody.
    auto kept = QZTapAlertView::create(Rect::make(0, 0, 50, 50), "", nullptr, std::nullopt, {});
    kept->setDelegate(delegate);
    window()->addSubview(kept);
    kept->closeMe();
    // The test still holds the alert, so the second call is made on a live object that is already
    // out of the window. The count goes from 1 to 2 for both calls together.
    kept->closeMe();
    EXPECT_EQ(delegate->closes, 2);
}

TEST_F(TapAlertAndButtonTest, TheCloseButtonCoversTheFrameInTheViewsOwnCoordinates) {
    auto delegate = std::make_shared<RecordingDelegate>();
    // The frame starts at 50, 50 so that window and view coordinates differ; with an origin of 0,
    // 0 the two could not be told apart.
    const auto alert = QZTapAlertView::create(Rect::make(50, 50, 100, 100), "", nullptr, std::nullopt, {});
    alert->setDelegate(delegate);
    window()->addSubview(alert);
    platform::tapAt(window(), {60, 60}); // the view's (10, 10): outside its button
    EXPECT_EQ(delegate->closes, 0);
    platform::tapAt(window(), {110, 110}); // the view's (60, 60)
    EXPECT_EQ(delegate->closes, 1);
}

// Each case sets up a new button of 40 by 40 and asks about one point in the button's own
// coordinates, so the origin 100, 100 plays no part.
TEST_F(TapAlertAndButtonTest, BiggerButtonAnswersInsideItsWidenedRectangleOnly) {
    struct Case {
        const char* name;
        std::function<void(QZBiggerButton&)> setUp;
        Point point;
        bool hit;
    };
    // An offset of 10 on all sides gives a zone from -10 up to 50 both ways. The near edge belongs
    // to it and the far edge does not: -10 and 49.9 hit, 50 misses.
    const auto all10 = [](QZBiggerButton& b) { b.setTouchZoneAllOffsets(10); };
    // In spite of its name this widens the right side alone: x 45 hits while x -1 misses. The
    // checks after the loop confirm that the left offset stays 0.
    const auto right10 = [](QZBiggerButton& b) { b.setTouchZoneLeftRight(10); };
    const auto none = [](QZBiggerButton&) {};
    const Case cases[] = {
        {"all (-10, -10)", all10, {-10, -10}, true}, {"all (49, 49)", all10, {49, 49}, true},
        {"all (49.9, 20)", all10, {49.9, 20}, true}, {"all (50, 20)", all10, {50, 20}, false},
        {"all (51, 20)", all10, {51, 20}, false},    {"all (-10.1, 0)", all10, {-10.1, 0}, false},
        {"right (45, 0)", right10, {45, 0}, true},   {"right (-1, 0)", right10, {-1, 0}, false},
        {"right (0, -1)", right10, {0, -1}, false},  {"right (0, 40)", right10, {0, 40}, false},
        {"none (0, 0)", none, {0, 0}, true},         {"none (39.9, 39.9)", none, {39.9, 39.9}, true},
        {"none (40, 0)", none, {40, 0}, false},      {"none (0, 40)", none, {0, 40}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto button = QZBiggerButton::create(Rect::make(100, 100, 40, 40));
        c.setUp(*button);
        const auto hit = button->hitTest(c.point, nullptr);
        EXPECT_EQ(hit, c.hit ? std::static_pointer_cast<platform::View>(button) : nullptr);
    }
    const auto button = QZBiggerButton::create(Rect::make(0, 0, 40, 40));
    button->setTouchZoneLeftRight(7);
    EXPECT_EQ(button->touchZoneLeftRight(), 7);
    EXPECT_EQ(button->touchZoneLeftOffset(), 0);
    EXPECT_EQ(button->touchZoneTopOffset(), 0);
    EXPECT_EQ(button->touchZoneBottomOffset(), 0);
}

TEST_F(TapAlertAndButtonTest, BiggerButtonTakesTouchesForItsSubviewsAndInItsMargins) {
    const auto button = QZBiggerButton::create(Rect::make(100, 100, 40, 40));
    button->setTouchZoneAllOffsets(10);
    // This view covers the whole button and accepts touches, so ordinary hit testing would return
    // it and the button would miss its taps.
    const auto inner = platform::View::create(Rect::make(0, 0, 40, 40));
    inner->setUserInteractionEnabled(true);
    button->addSubview(inner);
    window()->addSubview(button);
    int taps = 0;
    button->addAction(platform::ControlEvent::touchUpInside, [&] { ++taps; });

    EXPECT_EQ(window()->hitTest({120, 120}, nullptr), button);
    // In the button's coordinates this is (-5, 45), outside its 40 points but within the margin of
    // 10 on both axes.
    platform::tapAt(window(), {95, 145}); // in the margins
    platform::tapAt(window(), {120, 120});
    EXPECT_EQ(taps, 2);
    // Here x is 51 in the button, just past the end of the zone at 50, so the count stays at 2.
    platform::tapAt(window(), {151, 120});
    EXPECT_EQ(taps, 2);

    // Hidden or disabled, it still answers.
    button->setEnabled(false);
    // The button is asked directly and not through the window, so this shows the button's own
    // answer. It is not enabled again below, so the last check has it both disabled and hidden.
    EXPECT_EQ(button->hitTest({0, 0}, nullptr), button);
    button->setHidden(true);
    EXPECT_EQ(button->hitTest({0, 0}, nullptr), button);
}

TEST_F(TapAlertAndButtonTest, TwoStepWindowBecomesKeyAndVisible) {
    const auto other = QZUIWindow::create();
    // A new window starts hidden with the frame of the fixture's window, and it appears only
    // through the call below.
    EXPECT_TRUE(other->isHidden());
    EXPECT_EQ(other->frame(), window()->frame());
    other->makeKeyAndVisible();
    EXPECT_TRUE(other->isKeyWindow());
    EXPECT_FALSE(other->isHidden());
    // There is one key window at a time, so making the new one key must leave the fixture's window
    // without that role.
    EXPECT_FALSE(window()->isKeyWindow());
}

TEST_F(TapAlertAndButtonTest, RotationRedrawsThePixelsForEachOrientation) {
    // 3 by 2 pixels, each its own colour.
    const int w = 3;
    const int h = 2;
    std::vector<std::uint32_t> pixels;
    // The largest product, 6 * 0x203040 = 0xC12180, still fits in 24 bits, so the top byte stays
    // 0xFF and all six pixels are opaque and different.
    for (int i = 0; i < w * h; ++i)
        pixels.push_back(0xFF000000u | static_cast<std::uint32_t>(0x203040 * (i + 1)));
    const auto source = Image::create(w, h, pixels);
    ASSERT_TRUE(source);

    // Where source pixel (x, y) lands.
    struct Case {
        // The function gives the target of a source pixel, and swaps is set where width and height
        // change places, turning 3 by 2 into 2 by 3.
        int orientation;
        bool swaps;
        std::function<Point(int x, int y)> to;
    };
    const Case cases[] = {
        {1, false,
         [](int x, int y) {
             return Point{double(x), double(y)};
         }},
        {2, true,
         [](int x, int y) {
             // A quarter turn to the left: the top left pixel (0, 0) lands at the bottom left, (0,
             // 2).
             return Point{double(y), double(w - 1 - x)};
         }},
        {3, true,
         [](int x, int y) {
             // A quarter turn to the right: (0, 0) lands at the top right, (1, 0).
             return Point{double(h - 1 - y), double(x)};
         }},
        {4, false,
         [](int x, int y) {
             // Upside down without a turn: (0, 0) goes to (0, 1), and left and right stay as they
             // are.
             return Point{double(x), double(h - 1 - y)};
         }},
        {5, false,
         [](int x, int y) {
             // A mirror image from side to side: (0, 0) goes to (2, 0).
             return Point{double(w - 1 - x), double(y)};
         }},
        {6, true,
         [](int x, int y) {
             // A flip across the diagonal from bottom left to top right: (0, 0) goes to the
             // opposite corner, (1, 2).
             return Point{double(h - 1 - y), double(w - 1 - x)};
         }},
        {7, true,
         [](int x, int y) {
             // A flip across the other diagonal, which exchanges x and y and leaves (0, 0) in
             // place.
             return Point{double(y), double(x)};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orientation);
        const auto rotated = qzimageByRotatingImage(source, c.orientation);
        ASSERT_TRUE(rotated);
        EXPECT_EQ(rotated->pixelWidth(), c.swaps ? h : w);
        EXPECT_EQ(rotated->pixelHeight(), c.swaps ? w : h);
        EXPECT_EQ(rotated->scale(), 2.0); // the screen's
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const Point to = c.to(x, y);
                // Checking all six pixels matters because a turn and a mirror image can agree on a
                // single corner.
                EXPECT_EQ(rotated->pixelAt(int(to.x), int(to.y)), source->pixelAt(x, y)) << x << "," << y;
            }
        }
    }
    // Orientation 0 hands back the source image itself, with nothing redrawn.
    EXPECT_EQ(qzimageByRotatingImage(source, 0), source);
    // The valid values run from 0 to 7, and these are the nearest ones outside on either side.
    for (int invalid : {-1, 8}) {
        try {
            qzimageByRotatingImage(source, invalid);
            // This is reached only if nothing was thrown, so a silently accepted value counts as a
            // failure.
            ADD_FAILURE() << invalid;
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), platform::NamedException::kInternalInconsistency);
            EXPECT_EQ(e.reason(), "Invalid image orientation");
        }
    }
}

TEST_F(TapAlertAndButtonTest, ImagesByNameFollowTheScreenAndTheDeviceFamily) {
    useDevice(Kind::Phone);
    ASSERT_TRUE(imageNamed("select_ON.png"));
    EXPECT_EQ(imageNamed("select_ON.png")->scale(), 1.0);
    useDevice(Kind::RetinaPhone);
    // The name works without its extension too, and on a retina screen it finds the art of scale
    // 2.
    EXPECT_EQ(imageNamed("select_ON")->scale(), 2.0);
    // The size is in points: at scale 2 these 30 by 30 points are 60 by 60 pixels.
    EXPECT_EQ(imageNamed("select_ON")->size(), (Size{30, 30}));
    EXPECT_FALSE(imageNamed("no-such-image.png"));

    // A tablet without its own art takes the phone's double-resolution picture.
    useDevice(Kind::RetinaPad);
    const auto bubble = universalImageNamed("small_status_bg.png");
    ASSERT_TRUE(bubble);
    EXPECT_EQ(bubble->scale(), 2.0);
    // The picture keeps scale 2 on the tablet, so its 60 by 40 pixels measure 30 by 20 points.
    EXPECT_EQ(bubble->size(), (Size{30, 20}));
}
