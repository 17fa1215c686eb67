/*
 * Exercises the overlay that sits directly on a window: how it takes its frame and turn from the
 * status bar and the allowed orientations, how it slides panels in and out, which subviews it
 * notifies, and where it refuses to be placed. A listening panel counts the overlay's callbacks
 * and centres itself again when told of a new frame. Active overlays are found through static
 * lookups, so an overlay left on a window is visible to them until it is removed.
 */
#include "MarketingUiFixture.h"

#include "marketing/gridui/QZAGWindowView.h"
#include "marketing/tembrel/QZTembrel.h"

#include "platform/core/Error.h"

using namespace marketing_ui_test;
using platform::InterfaceOrientation;
using platform::Rect;

namespace {

// A panel that hears the overlay.
class Listening : public platform::View, public QZAGWindowViewSubview {
public:
    // The callback may come while the panel has no superview, hence the guard. The centre is taken
    // from the parent's bounds and not its frame, because a subview is placed in the parent's own,
    // possibly turned, coordinates.
    void parentFrameChanged() override {
        ++frameChanges;
        // Re-centres as the rate dialog does.
        if (auto parent = superview())
            setCenter(parent->bounds().center());
    }
    void parentFrameTouchBegan() override { ++touches; }
    // Its own touches stay its own.
    void touchesBegan(const platform::TouchSet&, const platform::Event&) override { ++ownTouches; }
    int frameChanges = 0;
    int touches = 0;
    int ownTouches = 0;
};

class WindowOverlayTest : public MarketingUiFixture {
protected:
    // The zero-size setting is static and the framing test leaves it on, so it is switched off
    // here for the tests that follow.
    void TearDown() override {
        QZTembrel::setStatusBarZeroSizeOniOS7(false);
        MarketingUiFixture::TearDown();
    }
    static std::shared_ptr<Listening> panel() {
        auto view = std::make_shared<Listening>();
        view->setFrame(Rect::make(0, 0, 200, 100));
        return view;
    }
    // Hands back the reason so that a test can compare the full text. If nothing is thrown, the
    // returned "no exception" makes that comparison fail, and an exception of another type passes
    // through to the test framework.
    static std::string reasonOf(const std::function<void()>& call) {
        try {
            call();
        } catch (const platform::NamedException& e) {
            EXPECT_EQ(e.name(), platform::NamedException::kInternalInconsistency);
            return e.reason();
        }
        return "no exception";
    }
};

TEST_F(WindowOverlayTest, FramedByTheStatusBarTurnedByTheMask) {
    auto& app = platform::Application::shared();
    const Rect screen = window()->bounds(); // 320 x 568
    struct Case {
        const char* name;
        InterfaceOrientation bar;
        platform::InterfaceOrientationMask mask;
        bool zeroSize;
        Rect frame;
        double angle;
    };
    // With a 20-point bar, portrait leaves 568 - 20 = 548 in height. In the second case the mask
    // forbids a turn, so the bar takes a strip off the left side instead: x is 20, the width 320 -
    // 20 = 300 and the angle stays 0. A zero-size bar leaves the full screen.
    const Case cases[] = {
        {"portrait", InterfaceOrientation::portrait, 30, false, Rect::make(0, 20, 320, 548), 0},
        {"landscape left, portrait only", InterfaceOrientation::landscapeLeft, platform::kOrientationMaskPortrait,
         false, Rect::make(20, 0, 300, 568), 0},
        {"zero-size status bar", InterfaceOrientation::portrait, 30, true, screen, 0},
    };
    for (const auto& c : cases) {
        QZTembrel::setStatusBarZeroSizeOniOS7(c.zeroSize);
        app.setStatusBarOrientation(c.bar);
        auto overlay = QZAGWindowView::initWithFrame({});
        // The mask is set before the overlay joins the window, so the frame and turn can be
        // checked straight after without letting time pass.
        overlay->setSupportedInterfaceOrientations(c.mask);
        window()->addSubview(overlay);
        EXPECT_EQ(overlay->transform(), platform::AffineTransform::rotation(c.angle)) << c.name;
        EXPECT_EQ(overlay->frame(), c.frame) << c.name;
        overlay->removeFromSuperview();
    }
    // With all orientations, landscape left turns it a quarter to the left.
    app.setStatusBarOrientation(InterfaceOrientation::landscapeLeft);
    // The zero-size setting of the last case is still on here, which does not matter because the
    // orientation and the transform are checked and not the frame.
    auto turned = QZAGWindowView::initAndAddToKeyWindow();
    EXPECT_EQ(turned->desiredOrientation(), InterfaceOrientation::landscapeLeft);
    EXPECT_EQ(turned->transform(), platform::AffineTransform::rotation(-std::numbers::pi / 2));
}

TEST_F(WindowOverlayTest, SlidesAPanelUpOverADimmedScreenAndRecentresItOnEveryTurn) {
    auto overlay = QZAGWindowView::initAndAddToKeyWindow();
    auto view = panel();
    overlay->addSubviewAndCenterIt(view);
    // The centre of a panel whose top edge touches the overlay's lower edge: 548 plus half of 100
    // is 598. The 15 points taken off below allow for the movement in the first hundredth of a
    // second.
    const double below = overlay->bounds().maxY() + view->bounds().height() / 2;
    runFor(0.01);
    EXPECT_GT(view->presentation().center.y, below - 15) << "starts below the overlay";
    EXPECT_GT(overlay->presentation().backgroundColor.alpha, 0);
    EXPECT_LT(overlay->presentation().backgroundColor.alpha, 0.1) << "the dimming comes with the slide";
    // The checks before and after this wait read the presentation, the state drawn during the
    // animation. Once 0.51 s have passed, the plain properties are compared with their final
    // values.
    runFor(0.2);
    EXPECT_LT(view->presentation().center.y, below - 15);
    runFor(0.3);
    EXPECT_EQ(view->center(), overlay->bounds().center());
    EXPECT_EQ(overlay->backgroundColor(), platform::Color::black().withAlpha(0.8));

    // Joining the overlay may already have notified the panel, so the count is taken now and the
    // turn merely has to raise it.
    const int before = view->frameChanges;
    platform::Application::shared().setStatusBarOrientation(InterfaceOrientation::landscapeRight);
    EXPECT_GT(view->frameChanges, before);
    // The bar takes 20 of the window's 320 width, which leaves a strip of 300 by 568. Seen from
    // inside the turned overlay that is 568 wide and 300 high, while its centre in the window is
    // (300 / 2, 568 / 2) = (150, 284).
    EXPECT_EQ(overlay->bounds(), Rect::make(0, 0, 568, 300)) << "turned a quarter, less the status bar";
    EXPECT_EQ(overlay->center(), (platform::Point{150, 284}));
    EXPECT_EQ(view->center(), overlay->bounds().center()) << "the dialog is centred again";

    bool done = false;
    // The removal happens at the end of the slide, so both the callback and the missing superview
    // are checked after the wait.
    overlay->slideDownSubviewsAndRemoveFromSuperview([&] { done = true; });
    runFor(0.5);
    EXPECT_TRUE(done);
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_GE(view->frame().minY(), overlay->bounds().maxY() - 1) << "slid down out of the overlay";
    EXPECT_TRUE(QZAGWindowView::allActiveWindowViews().empty());
}

TEST_F(WindowOverlayTest, ATapOnTheDimmedAreaReachesSubviewsThatListen) {
    auto overlay = QZAGWindowView::initAndAddToKeyWindow();
    auto listening = panel();
    auto plain = platform::View::create(Rect::make(0, 0, 50, 50));
    overlay->addSubview(plain);
    overlay->addSubviewAndCenterIt(listening);
    runFor(0.5);
    // The centred panel covers x from 60 to 260 and y from 244 to 344 in the window, so this point
    // lies outside it and also outside the plain view in the corner. That plain view does not
    // implement the listener interface, and the overlay has to pass over it.
    platform::tapAt(window(), {300, 540});
    EXPECT_EQ(listening->touches, 1);
    platform::tapAt(window(), onScreen(*listening));
    EXPECT_EQ(listening->touches, 1) << "a touch on the panel itself is the panel's";
    EXPECT_EQ(listening->ownTouches, 1);
}

TEST_F(WindowOverlayTest, LookupsFindTheOlderOverlayThatHoldsTheView) {
    auto older = QZAGWindowView::initAndAddToKeyWindow();
    auto newer = QZAGWindowView::initAndAddToKeyWindow();
    auto inOlder = panel();
    older->addSubview(inOlder);
    // The list runs from the oldest overlay to the newest, so the older one is found although
    // another was added above it.
    EXPECT_EQ(QZAGWindowView::allActiveWindowViews(), (std::vector<std::shared_ptr<QZAGWindowView>>{older, newer}));
    EXPECT_EQ(QZAGWindowView::activeWindowViewContainingView(inOlder), older);
    // This panel was never added anywhere, and the lookup answers with null instead of an
    // exception.
    EXPECT_EQ(QZAGWindowView::activeWindowViewContainingView(panel()), nullptr);
    auto owner = platform::ViewController::create();
    newer->setController(owner);
    EXPECT_EQ(QZAGWindowView::activeWindowViewForController(owner), newer);
    // The overlay added last starts in front; bringToFront then reverses the two without removing
    // either.
    EXPECT_TRUE(newer->isInFront());
    older->bringToFront();
    EXPECT_TRUE(older->isInFront());
    // A test that stops the walk at the first overlay.
    EXPECT_EQ(QZAGWindowView::firstActiveWindowViewPassingTest([](const auto&, bool& stop) {
                  stop = true;
                  return true;
              }),
              older);
}

TEST_F(WindowOverlayTest, PlacedAnywhereButDirectlyOnTheWindowAboveItsFirstViewRaises) {
    // The root controller's view is on screen but is not the window itself, so the overlay is
    // refused there.
    EXPECT_EQ(reasonOf([&] { parent->view()->addSubview(QZAGWindowView::initWithFrame({})); }),
              "QZAGWindowView should only be added directly on UIWindow");
    // A new window without a root controller has no subviews, so the overlay would become its
    // first one.
    auto bare = platform::Window::create();
    EXPECT_EQ(reasonOf([&] { QZAGWindowView::initAndAddToWindow(bare); }),
              "QZAGWindowView is not meant to be first subview on window since UIWindow automatically rotates the "
              "first view for you.");
    auto overlay = QZAGWindowView::initAndAddToKeyWindow();
    // A new panel has no superview and therefore no place on screen that could be kept.
    EXPECT_EQ(reasonOf([&] { overlay->addSubViewAndKeepSamePosition(panel()); }),
              "When calling -[QZAGWindowView addSubViewAndKeepSamePosition:] we are expecting the view to be moved "
              "is already in a view hierarchy.");
    // A view already on screen keeps its place.
    auto shown = panel();
    shown->setFrame(Rect::make(30, 60, 100, 40));
    parent->view()->addSubview(shown);
    // Measured in window coordinates, because the frame is relative to the superview and has to
    // change with the move: a point at y 60 in the window is at y 40 in an overlay that starts at
    // y 20.
    const Rect before = shown->convertRectToView(shown->bounds(), nullptr);
    overlay->addSubViewAndKeepSamePosition(shown);
    EXPECT_EQ(shown->superview(), overlay);
    EXPECT_EQ(shown->convertRectToView(shown->bounds(), nullptr), before);
}

} // namespace
