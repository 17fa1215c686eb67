/*
 * Checks small widgets on their own: the child mode bubble, the wardrobe balance and the grid's
 * tap alert. Most expectations are exact frames, which hold because the fixture measures text by a
 * fixed rule and useDevice chooses the device before a widget is created. The bubble's switch also
 * works on the app delegate's child mode, which other bubbles read when they are made.
 */
#include "ScreensFixture.h"

#include "shell/widgets/QZChildModeBubble.h"
#include "shell/widgets/QZLabel.h"
#include "shell/settings/QZSettingsController.h"
#include "shell/settings/QZSettingsItemBool.h"
#include "shell/overlays/QZTapAlertView.h"
#include "shell/widgets/QZWardrobeCategoryBalance.h"
#include "shell/VessioAppDelegate.h"

#include "marketing/gridui/QZAppsGridUtils.h"

#include "platform/graphics/Image.h"
#include "platform/testing/TextInk.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Switch.h"

#include <gmock/gmock.h>

namespace {

// Counts how often the bubble asks to be closed, so a test can tell one request from none or
// several.
class BubbleDelegate : public QZChildModeBubbleDelegate {
public:
    bool closeAboutBubble() override {
        ++closes;
        return true;
    }
    int closes = 0;
};

class SmallControlsTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        // Real font metrics would make the balance's expected widths depend on the fonts at hand.
        useFixedTextMeasurer();
    }
    // Replaces the whole current profile, so it has to come before the widget under test is
    // created.
    static void useDevice(platform::DeviceProfile::Kind kind, const char* systemVersion = "7.0") {
        platform::DeviceProfile profile(kind);
        profile.setSystemVersion(systemVersion);
        platform::DeviceProfile::setCurrent(profile);
    }
};

TEST_F(SmallControlsTest, BubbleLaysOutItsSwitchAndLabelInTheBubbleImage) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        const char* system;
        platform::Rect frame;
        platform::Rect switchFrame;
        platform::Rect labelFrame;
    };
    // The bubble image is 260 x 60 (520 x 120 on a tablet), the switch 51 x 31.
    const Case cases[] = {
        {platform::DeviceProfile::Kind::RetinaPhone,
         "7.0",
         {0, 0, 260, 60},
         {202, 14, 51, 31},
         {7, 7, 188, 46}},
        {platform::DeviceProfile::Kind::Phone, "4.3", {0, 0, 270, 60}, {212, 14, 51, 31}, {7, 7, 198, 46}},
        {platform::DeviceProfile::Kind::Pad, "6.1", {0, 0, 520, 120}, {439, 44, 51, 31}, {30, 14, 379, 92}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        useDevice(c.kind, c.system);
        auto bubble = QZChildModeBubble::create({});
        EXPECT_EQ(bubble->frame(), c.frame);
        EXPECT_EQ(bubble->childFriendlyModeSwitch()->frame(), c.switchFrame);
        EXPECT_EQ(bubble->label()->frame(), c.labelFrame);
        EXPECT_EQ(bubble->label()->text(), "Child Mode");
        EXPECT_EQ(bubble->label()->textAlignment(), platform::TextAlignment::center);
    }
}

// On the phone and the tablet, in English and German, the label's text lies inside the bubble
// (none on its border or past it) and is whole.
TEST_F(SmallControlsTest, TheBubblesTextStaysInsideItInEachLanguage) {
    using Kind = platform::DeviceProfile::Kind;
    // The bubble is made inside the callback so that it picks up the device and language of each
    // round.
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::Pad}, [] {
        auto bubble = QZChildModeBubble::create({});
        platform::testing::expectTextInside(*bubble, *bubble->label());
    });
}

TEST_F(SmallControlsTest, BubbleSwitchSetsChildModeAndClosesOnlyWhenTurnedOff) {
    auto delegate = std::make_shared<BubbleDelegate>();
    auto bubble = QZChildModeBubble::create(delegate);
    window()->addSubview(bubble);
    EXPECT_FALSE(bubble->childFriendlyModeSwitch()->isOn());

    tapView(bubble->childFriendlyModeSwitch());
    // The switch writes to the app delegate's flag. Turning it on leaves the bubble open; turning
    // it off also asks the delegate to close, once.
    EXPECT_TRUE(VessioAppDelegate::getDelegate()->childMode());
    EXPECT_EQ(delegate->closes, 0);

    tapView(bubble->childFriendlyModeSwitch());
    EXPECT_FALSE(VessioAppDelegate::getDelegate()->childMode());
    EXPECT_EQ(delegate->closes, 1);

    // A bubble made in child mode starts switched on; without a delegate closing does nothing.
    auto second = QZChildModeBubble::create({});
    EXPECT_FALSE(second->childFriendlyModeSwitch()->isOn());
    VessioAppDelegate::getDelegate()->setChildMode(true);
    EXPECT_TRUE(QZChildModeBubble::create({})->childFriendlyModeSwitch()->isOn());
    second->closeBubble();
}

TEST_F(SmallControlsTest, BalanceSizesItselfToItsTexts) {
    struct Case {
        platform::DeviceProfile::Kind kind;
        int type;
        int balance;
        double width;
        double height;
    };
    // Fixed text widths: 0.6 x the font size per character ("You have": bold 13 / 22; the number:
    // bold 16 / 26); the coin is 30 (60) square and the background 30 (60) high.
    const Case cases[] = {
        {platform::DeviceProfile::Kind::Phone, 0, 0, 121, 30},
        {platform::DeviceProfile::Kind::Phone, 0, 12345, 159, 30},
        {platform::DeviceProfile::Kind::Phone, 2, -7, 130, 30},
        {platform::DeviceProfile::Kind::Phone, 1, 0, 91, 0},
        {platform::DeviceProfile::Kind::Phone, 5, 0, 91, 0},
        {platform::DeviceProfile::Kind::Pad, 2, 0, 219, 60},
        {platform::DeviceProfile::Kind::Pad, 1, 0, 165, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " balance " << c.balance);
        useDevice(c.kind);
        // Only the origin passed in is kept; the zero size is replaced by one worked out from the
        // texts.
        auto balance = QZWardrobeCategoryBalance::create({12, 34, 0, 0}, c.type);
        balance->setBalance(c.balance);
        EXPECT_EQ(balance->frame(), (platform::Rect{12, 34, c.width, c.height}));
        EXPECT_EQ(balance->label()->text(), std::to_string(c.balance));
        EXPECT_EQ(balance->labelPrefix()->text(), "You have");
        // The coin follows the number.
        const auto number = balance->label()->frame();
        // The gap is 1 on the phone and 2 on the tablet, so a longer number pushes the coin to the
        // right.
        EXPECT_DOUBLE_EQ(balance->coinImgView()->frame().origin.x,
                         number.origin.x + number.size.width +
                             (c.kind == platform::DeviceProfile::Kind::Pad ? 2 : 1));
        EXPECT_EQ(balance->btnGetMore(), nullptr);
    }
}

TEST_F(SmallControlsTest, BalanceKeepsItsPartsInOrderAndItsArtForEveryState) {
    auto balance = QZWardrobeCategoryBalance::create({}, 2);
    ASSERT_GE(balance->subviews().size(), 3u);
    const auto& views = balance->subviews();
    auto at = [&](const std::shared_ptr<platform::View>& v) {
        return std::find(views.begin(), views.end(), v) - views.begin();
    };
    // Later subviews are drawn over earlier ones, so this order puts the number above the coin and
    // the coin above the prefix.
    EXPECT_LT(at(balance->labelPrefix()), at(balance->coinImgView()));
    EXPECT_LT(at(balance->coinImgView()), at(balance->label()));
    auto art = balance->backgroundImageForState(platform::ControlState::normal);
    ASSERT_NE(art, nullptr);
    // The width follows the texts, so the art has to stretch. The same image object serves the
    // highlighted and selected states, which keeps a touch from changing the look.
    EXPECT_TRUE(art->isStretchable());
    EXPECT_EQ(balance->backgroundImageForState(platform::ControlState::highlighted), art);
    EXPECT_EQ(balance->backgroundImageForState(platform::ControlState::selected), art);
    EXPECT_NE(balance->coinImgView()->image(), nullptr);
}

TEST_F(SmallControlsTest, GridTapAlertCoversTheView) {
    auto host = platform::View::create({0, 0, 320, 568});
    window()->addSubview(host);
    // The helper adds the alert to the host itself. It fills the host's bounds and is fully opaque
    // at once, without waiting for an animation; with no host there is nothing to cover and the
    // result is null.
    auto alert = QZAppsGridUtils::showAppGridTapAlertView("Hello", host);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->superview(), host);
    EXPECT_EQ(alert->frame(), host->bounds());
    EXPECT_EQ(alert->alpha(), 1.0);
    EXPECT_EQ(QZAppsGridUtils::showAppGridTapAlertView("Nowhere", nullptr), nullptr);
}

} // namespace
