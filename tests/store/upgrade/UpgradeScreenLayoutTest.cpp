// The upgrade screen as the user meets it: the child-mode gate before a purchase, the looping
// kitten whose tap is OK, where everything stands per device, and the badge in the picture.

#include "UpgradeScreenFixture.h"

#include "shell/overlays/QZChildModeInstructionsControl.h"
#include "shell/VessioAppDelegate.h"

#include "platform/device/DeviceProfile.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Font.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

using platform::Rect;
using Kind = platform::DeviceProfile::Kind;

// The point is in the space the rectangle is given in, a superview's for a frame. Passing it to a
// window tap works only where that space lines up with the window.
platform::Point middleOf(const Rect& r) {
    return {r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2};
}

// Runs OK through the three ways past the gate: confirming buys, cancelling closes the screen
// without buying, and a screen opened from the alert buys with no gate at all.
TEST_F(UpgradeScreenTest, InChildModeOkAsksTheGateFirstUnlessOpenedFromTheAlert) {
    VessioAppDelegate::getDelegate()->setChildMode(true);
    ASSERT_TRUE(VessioAppDelegate::getDelegate()->isChildModeActive());
    enum class Answer { none, confirm, cancel };
    // requests and closes are what one pass adds, not running totals.
    struct Case {
        const char* name;
        bool viaAlert;
        Answer answer;
        std::size_t requests;
        int closes;
    };
    const Case cases[] = {
        {"switch turned on", false, Answer::confirm, 1, 0},
        {"background touched", false, Answer::cancel, 0, 1},
        {"opened from the alert", true, Answer::none, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        owner_->closes = 0;
        // The store keeps its requests across the cases, so each pass is measured from here. The
        // second case, for example, starts at 1 and must still be at 1 afterwards, a difference of
        // 0.
        const auto before = store_->productsRequests().size();
        auto screen = Upgrade::initWithDelegate(owner_);
        screen->setOpenedViaAlertView(c.viaAlert);
        window()->setRootViewController(screen);
        runFor(0.01);
        screen->btnYes()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
        const auto gate = screen->childModeGate();
        // The gate must exist exactly when the case has an answer to give. An assertion, because
        // the steps below depend on it.
        ASSERT_EQ(gate != nullptr, c.answer != Answer::none);
        if (gate) {
            EXPECT_EQ(gate->superview(), window()) << "on the key window, over the screen";
            EXPECT_EQ(gate->presentation().alpha, 0);
            // Half of the half-second fade. The limits of 0.1 and 0.9 are wide, so the test does
            // not depend on the exact curve.
            runFor(0.25);
            EXPECT_GT(gate->presentation().alpha, 0.1);
            EXPECT_LT(gate->presentation().alpha, 0.9);
            // Brings the total to 0.51 s, just past the end of the fade.
            runFor(0.26);
            EXPECT_EQ(gate->presentation().alpha, 1) << "faded in over half a second";
            // A second OK while the gate is up must neither stack another gate nor start the
            // purchase.
            screen->touhedYes();
            EXPECT_EQ(screen->childModeGate(), gate) << "one gate at a time";
            runUntilIdle();
            EXPECT_EQ(store_->productsRequests().size(), before) << "nothing bought while the gate asks";
            EXPECT_TRUE(screen->purchaseView()->superview());
            // Confirming taps the middle of the gate's switch. Cancelling taps near the window's
            // corner, away from the switch, which counts as touching the background.
            platform::tapAt(window(), c.answer == Answer::confirm
                                          ? middleOf(gate->childFriendlyModeSwitch()->frame())
                                          : platform::Point{5, 5});
            // The gate is gone as soon as the tap returns, before the run loop turns again.
            EXPECT_FALSE(screen->childModeGate());
            EXPECT_FALSE(gate->superview());
        }
        runUntilIdle();
        EXPECT_EQ(store_->productsRequests().size() - before, c.requests);
        EXPECT_EQ(owner_->closes, c.closes);
        // The screen counts as working only in the cases that sent a request. After a cancel it
        // must not.
        EXPECT_EQ(screen->isWorking(), c.requests == 1);
    }

    // The restore link is never gated.
    auto screen = Upgrade::initWithDelegate(owner_);
    // Child mode is still on here, so the missing gate comes from the restore path and not from
    // the mode.
    screen->touhedRestore();
    EXPECT_FALSE(screen->childModeGate());
    runUntilIdle();
    EXPECT_EQ(store_->restoreRequests(), 1);

    // A screen let go while its gate asks takes the gate with it.
    auto gated = Upgrade::initWithDelegate(owner_);
    gated->touhedYes();
    const auto gate = gated->childModeGate();
    ASSERT_TRUE(gate);
    // The test holds its own reference to the gate, so the gate outlives the screen and can still
    // be asked for its superview. A strong reference from the gate back to the screen would keep
    // the screen alive and fail this.
    gated.reset();
    EXPECT_FALSE(gate->superview());
}

TEST_F(UpgradeScreenTest, TheKittenPlaysInItsFrameAndATapOnItActsLikeOkGateIncluded) {
    auto screen = showWithKitten();
    auto kitten = std::dynamic_pointer_cast<UpgradeViewController>(screen->upgradeAnimationView());
    ASSERT_TRUE(kitten);
    EXPECT_EQ(kitten->delegate(), screen);
    EXPECT_EQ(kitten->view()->superview(), screen->purchaseView());
    // The y of 94 is the tall phone's place: 50 on the short phone plus the 44 points checked in
    // the layout test.
    EXPECT_EQ(kitten->view()->frame(), Rect::make(70, 94, 180, 270));
    EXPECT_EQ(kitten->view()->backgroundColor(), platform::Color::clear());
    EXPECT_EQ(kitten->myAnimatedView()->frame(), Rect::make(0, 0, 180, 270));
    EXPECT_EQ(kitten->currAnimation(), kitten->cartoonAnimation());
    // With the 0.01 s already run in showWithKitten, playback stands at about 0.26 s. The run has
    // to end while the third frame is up, since the animation loops back to the first.
    runFor(0.25);
    ASSERT_TRUE(kitten->myAnimatedView()->image());
    EXPECT_EQ(kitten->myAnimatedView()->image()->pixelWidth(), 3) << "the third frame after 0.2 s";

    // Outside child mode a tap buys at once.
    const auto onKitten = middleOf(kitten->view()->frame());
    platform::tapAt(window(), onKitten);
    runUntilIdle();
    EXPECT_EQ(store_->productsRequests().size(), 1u);
    EXPECT_TRUE(kitten->animationsPaused()) << "the kitten stops while the store works";
    EXPECT_FALSE(screen->purchaseView()->superview());
    EXPECT_FALSE(screen->imgNoAds()->superview());

    // In child mode the tap asks first.
    VessioAppDelegate::getDelegate()->setChildMode(true);
    auto second = showWithKitten();
    platform::tapAt(window(), onKitten);
    ASSERT_TRUE(second->childModeGate());
    // Still the one request from the first screen; the tap has only brought up the gate.
    EXPECT_EQ(store_->productsRequests().size(), 1u);
    platform::tapAt(window(), {5, 5});
    // The first screen never told the owner to close, so this single close is the second screen's,
    // from the cancelled gate.
    EXPECT_EQ(owner_->closes, 1);
    EXPECT_TRUE(second->upgradeAnimationView()->animationsPaused());
}

TEST_F(UpgradeScreenTest, TheTallPhoneMovesTheOfferDown44PointsAndTheTabletHasItsOwnPlaces) {
    // Holds plain copies of the measurements, so one device's layout can be compared with
    // another's after its screen is gone and the profile has changed.
    struct Shown {
        Rect view, scene, background, spinner, title, yes, restore, close, badge, kitten;
        double titleFont, badgeFont;
        platform::AffineTransform badgeTurn;
    };
    // The device profile is switched before the screen is created, so the layout is made for that
    // device. The checks inside hold on all three devices; what differs between them is returned.
    auto open = [&](Kind kind) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        auto screen = Upgrade::initWithDelegate(owner_);
        screen->setUpgradeAnimationView(makeKitten());
        screen->setTitle("Only the kitten, no ads");
        const auto root = screen->view();
        EXPECT_EQ(screen->titleLbl()->text(), "Only the kitten, no ads");
        EXPECT_EQ(screen->titleLbl()->numberOfLines(), 3);
        EXPECT_EQ(screen->titleLbl()->minimumFontSize(), 10);
        EXPECT_TRUE(screen->titleLbl()->adjustsFontSizeToFitWidth());
        EXPECT_EQ(screen->titleLbl()->textAlignment(), platform::TextAlignment::center);
        EXPECT_EQ(screen->noAdsLabel()->text(), "No ads");
        EXPECT_EQ(screen->noAdsLabel()->bounds().size, screen->imgNoAds()->frame().size);
        EXPECT_TRUE(screen->activityIndicator()->isAnimating());
        EXPECT_EQ(screen->activityIndicator()->style(), platform::ActivityIndicatorStyle::whiteLarge);
        // Back to front: scene picture, background, spinner, the offer, the badge.
        const std::vector<std::shared_ptr<platform::View>> order = {
            screen->scenePicture(), screen->backgroundPicture(), screen->activityIndicator(), screen->purchaseView(),
            screen->imgNoAds()};
        // Compares the whole list, so an extra or missing subview fails as well as a wrong order.
        EXPECT_EQ(root->subviews(), order);
        return Shown{root->frame(),
                     screen->scenePicture()->frame(),
                     screen->backgroundPicture()->frame(),
                     screen->activityIndicator()->frame(),
                     screen->titleLbl()->frame(),
                     screen->btnYes()->frame(),
                     screen->restoreButton()->frame(),
                     screen->closeButton()->frame(),
                     screen->imgNoAds()->frame(),
                     screen->upgradeAnimationView()->view()->frame(),
                     screen->titleLbl()->font().pointSize(),
                     screen->noAdsLabel()->font().pointSize(),
                     screen->noAdsLabel()->transform()};
    };
    // The badge text is turned by minus 45 degrees on every device; only the shift differs.
    auto turn = [](double x, double y) { return platform::AffineTransform::rotation(-M_PI / 4).translated(x, y); };

    const Shown phone = open(Kind::Phone);
    EXPECT_EQ(phone.view, Rect::make(0, 0, 320, 480));
    EXPECT_EQ(phone.background, Rect::make(0, 0, 320, 480));
    // Centred with the half point dropped: (320 - 37) / 2 = 141.5 gives 141, and (480 - 37) / 2 =
    // 221.5 gives 221. The other two spinners follow the same sum.
    EXPECT_EQ(phone.spinner, Rect::make(141, 221, 37, 37));
    EXPECT_EQ(phone.title, Rect::make(27, 320, 266, 63));
    EXPECT_EQ(phone.badge.origin, (platform::Point{9, 12}));
    EXPECT_EQ(phone.kitten, Rect::make(70, 50, 180, 270));
    EXPECT_EQ(phone.titleFont, 17);
    EXPECT_EQ(phone.badgeFont, 26);
    EXPECT_EQ(phone.badgeTurn, turn(0, -36));

    const Shown tall = open(Kind::RetinaPhone4Inch);
    EXPECT_EQ(tall.background, Rect::make(0, 0, 320, 568)) << "the -568h picture";
    EXPECT_EQ(tall.spinner, Rect::make(141, 265, 37, 37));
    // The text's shift inside the badge has its own values on the tall phone and does not follow
    // the 44-point rule below.
    EXPECT_EQ(tall.badgeTurn, turn(33, -68));
    const std::pair<const char*, std::pair<Rect, Rect>> lowered[] = {
        {"title", {phone.title, tall.title}},    {"OK", {phone.yes, tall.yes}},
        {"restore", {phone.restore, tall.restore}}, {"badge", {phone.badge, tall.badge}},
        {"close", {phone.close, tall.close}},    {"kitten", {phone.kitten, tall.kitten}},
    };
    // 44 is half of the extra height, (568 - 480) / 2. The title, for example, goes from y 320 to
    // 364. Whole rectangles are compared, so x, width and height must stay as they were.
    for (const auto& [name, frames] : lowered) {
        auto expected = frames.first;
        expected.origin.y += 44;
        EXPECT_EQ(frames.second, expected) << name;
    }

    const Shown tablet = open(Kind::Pad);
    // The tablet's view is smaller than its screen, which is why the background is 540 by 620
    // while the scene picture below is larger.
    EXPECT_EQ(tablet.view, Rect::make(0, 0, 540, 620));
    EXPECT_EQ(tablet.scene, Rect::make(0, 0, 768, 1024)) << "the scene picture keeps the screen's size";
    EXPECT_EQ(tablet.background, Rect::make(0, 0, 540, 620));
    EXPECT_EQ(tablet.spinner, Rect::make(251, 291, 37, 37));
    EXPECT_EQ(tablet.title, Rect::make(30, 430, 480, 90));
    EXPECT_EQ(tablet.titleFont, 24);
    EXPECT_EQ(tablet.yes.origin, (platform::Point{70, 510}));
    EXPECT_EQ(tablet.close, Rect::make(460, 0, 80, 80));
    EXPECT_EQ(tablet.badge.origin, (platform::Point{0, 0}));
    EXPECT_EQ(tablet.badgeFont, 32);
    EXPECT_EQ(tablet.badgeTurn, turn(-5, -40));
    EXPECT_EQ(tablet.kitten, Rect::make(133, 60, 276, 368));
}

TEST_F(UpgradeScreenTest, TheBadgeIsInThePictureUntilTheStoreWorksAndTheSpinnerThenShows) {
    auto screen = Upgrade::initWithDelegate(owner_);
    window()->setRootViewController(screen);
    runFor(0.01);
    // Renders the window at scale 1, so a point is also a pixel. Red, green and blue sit in bits
    // 16, 8 and 0 upwards: 0xFFC81E1E gives 200, 30, 30 and counts as red, while white fails on
    // its green of 255.
    auto redAt = [&](platform::Point p) {
        const auto shot = platform::Compositor::renderView(*window(), 1);
        const std::uint32_t pixel = shot->pixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        const int r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
        return r > 150 && g < 110 && b < 110;
    };
    // The ribbon's far end, clear of the turned text.
    const platform::Point ribbon{screen->imgNoAds()->frame().origin.x + 82, screen->imgNoAds()->frame().origin.y + 8};
    EXPECT_TRUE(redAt(ribbon));
    EXPECT_TRUE(screen->activityIndicator()->isAnimating());
    // The spinner is already animating while hidden, so its animating state alone does not say
    // whether the user sees it.
    EXPECT_TRUE(screen->activityIndicator()->isHidden()) << "no spinner over the offer";

    screen->touhedYes();
    runUntilIdle();
    // Looks at the same point as before, although the badge is no longer there to measure.
    EXPECT_FALSE(redAt(ribbon)) << "the badge goes with the offer";
    // Only the offer and its badge leave. The spinner and both pictures stay in the view, so the
    // user still sees the scene while the store works.
    EXPECT_EQ(screen->activityIndicator()->superview(), screen->view());
    EXPECT_FALSE(screen->activityIndicator()->isHidden());
    EXPECT_EQ(screen->backgroundPicture()->superview(), screen->view());
    EXPECT_EQ(screen->scenePicture()->superview(), screen->view());
}

} // namespace
