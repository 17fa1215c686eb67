// The base view controllers' orientation answers, screen sizes and presentation, the application
// delegate's answers, and the main-thread check.

#include "WidgetTest.h"

#include "shell/QZBaseViewController.h"
#include "shell/QZUINavigationController.h"
#include "shell/QZViewController.h"
#include "shell/foundation/ThreadExtras.h"
#include "shell/VessioAppDelegate.h"

#include "platform/core/Error.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <optional>
#include <thread>

using platform::Application;
using platform::DeviceProfile;
using platform::InterfaceOrientation;
using platform::InterfaceOrientationMask;
using Kind = platform::DeviceProfile::Kind;

namespace {

// The orientation tests first set process-wide state (current device profile, status bar,
// installed delegate) and then ask a delegate or controller, because the answers are drawn from
// that state. This array fixes the order in which the tests walk the orientations, and every row
// of expected booleans follows it: portrait, upside down, landscape right, landscape left. Two
// small subclasses supply answers that the real classes would not give, which shows whom a
// controller asked. Presentation is driven by draining the run loop by hand, and the thread check
// at the end needs no fixture.
constexpr InterfaceOrientation kAllOrientations[] = {
    InterfaceOrientation::portrait, InterfaceOrientation::portraitUpsideDown,
    InterfaceOrientation::landscapeRight, InterfaceOrientation::landscapeLeft};

// A delegate with other answers, to see that controllers ask the installed one.
class LandscapeDelegate : public VessioAppDelegate {
public:
    // Yes to both landscapes and no to both portraits, the reverse of what the standard delegate
    // answers on a phone or a tablet.
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override {
        return platform::isLandscape(orientation);
    }
    InterfaceOrientationMask supportedInterfaceOrientations() const override {
        return platform::kOrientationMaskLandscape;
    }
};

// A controller with fixed answers, for the navigation controller to pass on.
class FixedController : public platform::ViewController {
public:
    // The mask and the preferred orientation are given separately, so a test can see that each of
    // the two questions is passed on by itself.
    FixedController(InterfaceOrientationMask mask, InterfaceOrientation preferred)
        : mask_(mask), preferred_(preferred) {}
    InterfaceOrientationMask supportedInterfaceOrientations() const override { return mask_; }
    InterfaceOrientation preferredInterfaceOrientationForPresentation() const override { return preferred_; }

private:
    InterfaceOrientationMask mask_;
    InterfaceOrientation preferred_;
};

} // namespace

// Adds nothing to WidgetTest; the base class resets the shell's kept state after each test, so a
// delegate made in one does not leak into the next.
class ViewControllersTest : public WidgetTest {};

// The delegate is not reset between rows, so the same object may be asked on all four devices. Its
// answers therefore have to follow the device current at the time of the call, not the one it was
// made on.
TEST_F(ViewControllersTest, DelegateAnswersPortraitOnPhonesAndBothPortraitsOnTablets) {
    struct Case {
        Kind kind;
        InterfaceOrientationMask mask;
        bool rotates[4];
    };
    // Mask 2 allows upright portrait alone. Mask 6 is 2 + 4 and adds upside-down portrait, which
    // is why the second boolean turns true in the tablet rows.
    const Case cases[] = {
        {Kind::Phone, 2, {true, false, false, false}},
        {Kind::RetinaPhone4Inch, 2, {true, false, false, false}},
        {Kind::Pad, 6, {true, true, false, false}},
        {Kind::RetinaPad, 6, {true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // Has to come before the questions below, since they are answered for the current device.
        useDevice(c.kind);
        const auto delegate = VessioAppDelegate::getDelegate();
        EXPECT_EQ(delegate->supportedInterfaceOrientations(), c.mask);
        EXPECT_TRUE(delegate->shouldAutorotate());
        EXPECT_EQ(delegate->preferredInterfaceOrientationForPresentation(), InterfaceOrientation::portrait);
        // The controller is held to the same mask and the same four booleans as the delegate, so
        // the two cannot drift apart.
        const auto controller = QZViewController::create();
        EXPECT_EQ(controller->supportedInterfaceOrientations(), c.mask);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(delegate->shouldAutorotateToInterfaceOrientation(kAllOrientations[i]), c.rotates[i])
                << i;
            EXPECT_EQ(controller->shouldAutorotateToInterfaceOrientation(kAllOrientations[i]), c.rotates[i])
                << i;
        }
    }
}

TEST_F(ViewControllersTest, GetDelegateIsTheInstalledDelegateElseOneKeptUntilReset) {
    const auto made = VessioAppDelegate::getDelegate();
    EXPECT_EQ(VessioAppDelegate::getDelegate(), made);
    resetShellStateForTesting();
    // The old delegate is still held by the local pointer, so its address cannot be reused and a
    // different pointer really means a new object.
    EXPECT_NE(VessioAppDelegate::getDelegate(), made);

    auto installed = std::make_shared<LandscapeDelegate>();
    Application::shared().setDelegate(installed);
    EXPECT_EQ(VessioAppDelegate::getDelegate(), installed);
    // Controllers take their answers from it.
    const auto controller = QZViewController::create();
    EXPECT_EQ(controller->supportedInterfaceOrientations(), platform::kOrientationMaskLandscape);
    // On phones and tablets alike the standard delegate would say no here and yes to portrait on
    // the next line, so this pair can only come from the installed one.
    EXPECT_TRUE(controller->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::landscapeLeft));
    EXPECT_FALSE(controller->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::portrait));
}

TEST_F(ViewControllersTest, BaseControllerKeepsTheOrientationFamilyItWasMadeIn) {
    Application::shared().setStatusBarOrientation(InterfaceOrientation::landscapeLeft);
    const auto landscape = QZBaseViewController::create();
    Application::shared().setStatusBarOrientation(InterfaceOrientation::portrait);
    const auto portrait = QZBaseViewController::create();

    // The status bar is in portrait by now, so a landscape answer shows that the family was stored
    // when the controller was made.
    EXPECT_TRUE(landscape->isBaseOrientationLandscape());
    EXPECT_FALSE(landscape->isBaseOrientationPortrait());
    // 24 is 8 + 16, both landscape bits: made under landscape left, the controller still allows
    // landscape right as well.
    EXPECT_EQ(landscape->supportedInterfaceOrientations(), 24u);
    EXPECT_TRUE(portrait->isBaseOrientationPortrait());
    EXPECT_EQ(portrait->supportedInterfaceOrientations(), 2u);
    EXPECT_TRUE(landscape->shouldAutorotate());

    const bool landscapeRotates[] = {false, false, true, true};
    const bool portraitRotates[] = {true, false, false, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(landscape->shouldAutorotateToInterfaceOrientation(kAllOrientations[i]), landscapeRotates[i])
            << i;
        EXPECT_EQ(portrait->shouldAutorotateToInterfaceOrientation(kAllOrientations[i]), portraitRotates[i])
            << i;
    }

    // Asked again, it follows the status bar.
    landscape->updateBaseOrientation();
    // The bar has been in portrait since the second controller was made, so 24 becomes 2.
    EXPECT_EQ(landscape->supportedInterfaceOrientations(), 2u);

    // The portrait family widens on a tablet from 2 to 6, as upside down is allowed there too.
    useDevice(Kind::Pad);
    EXPECT_EQ(QZBaseViewController::create()->supportedInterfaceOrientations(), 6u);
}

TEST_F(ViewControllersTest, ScreenSizeTurnsWithTheOrientationLessAVisibleStatusBar) {
    struct Case {
        Kind kind;
        InterfaceOrientation orientation;
        bool statusBarHidden;
        platform::Size size;
    };
    // The bar takes 20 points off the height after the turn, never off the width. A 320 by 568
    // screen gives 568 - 20 = 548 in portrait; turned to 568 by 320 it gives 320 - 20 = 300, or
    // the full 320 when the bar is hidden.
    const Case cases[] = {
        {Kind::RetinaPhone4Inch, InterfaceOrientation::portrait, false, {320, 548}},
        {Kind::RetinaPhone4Inch, InterfaceOrientation::portraitUpsideDown, false, {320, 548}},
        {Kind::RetinaPhone4Inch, InterfaceOrientation::landscapeLeft, false, {568, 300}},
        {Kind::RetinaPhone4Inch, InterfaceOrientation::landscapeRight, true, {568, 320}},
        {Kind::Phone, InterfaceOrientation::portrait, false, {320, 460}},
        {Kind::RetinaPad, InterfaceOrientation::landscapeRight, false, {1024, 748}},
        {Kind::Pad, InterfaceOrientation::portrait, true, {768, 1024}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.orientation));
        useDevice(c.kind);
        // One size below is asked for a given orientation and the other for the current one; they
        // can agree only if the status bar is set to the row's orientation first.
        Application::shared().setStatusBarOrientation(c.orientation);
        Application::shared().setStatusBarHidden(c.statusBarHidden);
        EXPECT_EQ(QZBaseViewController::sizeInOrientation(c.orientation), c.size);
        EXPECT_EQ(QZBaseViewController::currentOrientationScreenSize(), c.size);
        // The origin stays at zero even with a visible bar: only the height makes room for it.
        EXPECT_EQ(QZBaseViewController::currentOrientationScreenFrame(), (platform::Rect{{0, 0}, c.size}));
    }
}

TEST_F(ViewControllersTest, NavigationControllerAnswersForItsTopController) {
    auto root =
        std::make_shared<FixedController>(platform::kOrientationMaskPortrait, InterfaceOrientation::portrait);
    auto navigation = QZUINavigationController::create(root);
    EXPECT_TRUE(navigation->shouldAutorotate());
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), platform::kOrientationMaskPortrait);
    EXPECT_EQ(navigation->preferredInterfaceOrientationForPresentation(), InterfaceOrientation::portrait);

    // Pushed without animation, so the new top controller must answer at once, with no run loop
    // turn in between. The answers change with the stack and are not kept from the root.
    navigation->pushViewController(std::make_shared<FixedController>(platform::kOrientationMaskLandscape,
                                                                     InterfaceOrientation::landscapeLeft),
                                   false);
    EXPECT_EQ(navigation->supportedInterfaceOrientations(), platform::kOrientationMaskLandscape);
    EXPECT_EQ(navigation->preferredInterfaceOrientationForPresentation(),
              InterfaceOrientation::landscapeLeft);
}

TEST_F(ViewControllersTest, CompatiblePresentationCompletesOnALaterTurnAndDismissalRestoresThePresenter) {
    auto presenter = QZViewController::create();
    // The presenter has to be in the window, or the checks that views are descendants of the
    // window would have nothing to stand on.
    window()->setRootViewController(presenter);
    auto presented = QZViewController::create();

    int presentedCalls = 0;
    presenter->presentCompatibleViewController(presented, true, [&] { ++presentedCalls; });
    // Even with animation asked for, the presented controller is set before the call returns; only
    // the block waits for the run loop.
    EXPECT_EQ(presentedCalls, 0);
    EXPECT_EQ(presenter->presentedViewController(), presented);
    runUntilIdle();
    EXPECT_EQ(presentedCalls, 1);
    EXPECT_TRUE(presented->view()->isDescendantOf(*window()));

    int dismissedCalls = 0;
    presenter->dismissCompatibleViewControllerAnimated(false, [&] {
        ++dismissedCalls;
        // The dismissal has been carried out by the time the block runs.
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    });
    // The block captures locals by reference, so the loop has to be drained before this test
    // returns.
    EXPECT_EQ(dismissedCalls, 0);
    runUntilIdle();
    EXPECT_EQ(dismissedCalls, 1);
    EXPECT_TRUE(presenter->view()->isDescendantOf(*window()));
    EXPECT_FALSE(presented->view()->isDescendantOf(*window()));

    // Without blocks nothing is left waiting.
    presenter->presentCompatibleViewController(QZViewController::create(), false);
    // Lets the presentation finish before the dismissal is asked for.
    runUntilIdle();
    presenter->dismissCompatibleViewControllerAnimated(false);
    runUntilIdle();
    EXPECT_EQ(presenter->presentedViewController(), nullptr);
}

TEST(MainThreadCheckTest, PassesOnTheMainThreadAndRaisesElsewhere) {
    EXPECT_NO_THROW(ensureMainThread());
    // Stays empty if nothing is thrown, so a missing exception fails the comparison below instead
    // of passing as an empty text.
    std::optional<std::string> name;
    std::optional<std::string> reason;
    // The exception has to be caught inside the worker, because one that leaves a thread's
    // function ends the whole process.
    std::thread worker([&] {
        try {
            ensureMainThread();
        } catch (const platform::NamedException& e) {
            name = e.name();
            reason = e.reason();
        }
    });
    // Joining before the reads makes the worker's writes visible here and rules out a data race on
    // both optionals.
    worker.join();
    EXPECT_EQ(name, platform::NamedException::kInternalInconsistency);
    EXPECT_EQ(reason, "Not running on main thread");
}
