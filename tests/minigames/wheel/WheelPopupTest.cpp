// The result popups on their own: digits, plus and icon, the message font by language, the
// sounds, the delegate told once (or never when cleared), and both at rest exactly in place.

#include "WheelFixture.h"

#include "minigames/wheel/QZTuftinBadPopUpView.h"
#include "minigames/wheel/QZTuftinGoodPopUpView.h"
#include "shell/widgets/QZLabel.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Font.h"
#include "platform/testing/TextInk.h"
#include "platform/ui/views/ImageView.h"

namespace minigames_test {
namespace {

// Counts the calls instead of setting a flag, so a popup that reported twice would be noticed.
class CountingPopUpDelegate : public QZTuftinPopUpViewDelegate {
public:
    void animationPopupFinished() override { ++finished; }
    int finished = 0;
};

class WheelPopupTest : public WheelFixture {
protected:
    const platform::Rect frame_ = platform::Rect::make(0, 0, 320, 568);
    // One counter serves both popups of a test, so finished is their sum: 1 after the first has
    // ended, 2 after both.
    std::shared_ptr<CountingPopUpDelegate> delegate_ = std::make_shared<CountingPopUpDelegate>();

    // Puts the popup in the root view as well as building it, so a test that loops has to remove
    // each one before the next. Losing popups have no such helper, and the tests add them by hand
    // where they need to be in the view tree.
    std::shared_ptr<QZTuftinGoodPopUpView> good(int number) {
        auto popup = QZTuftinGoodPopUpView::initWithFrame(frame_, "You won", true, number, delegate_);
        root_->view()->addSubview(popup);
        return popup;
    }
    // A null view counts as not shown, so expecting a view to be shown also fails when it was
    // never made.
    static bool shown(const std::shared_ptr<platform::View>& view) { return view && !view->isHidden(); }
};

TEST_F(WheelPopupTest, OnlyTheDigitOfTheNumberShowsBesideThePlusAndTheIcon) {
    // Each pair is the number won and the digit expected. The inner loop starts at 1, so an
    // expected 0 matches no digit: for 10 and 6666 all eight digit views have to be hidden.
    const std::pair<int, int> cases[] = {{3, 3}, {1, 1}, {8, 8}, {10, 0}, {6666, 0}};
    for (auto [number, digit] : cases) {
        SCOPED_TRACE(number);
        auto popup = good(number);
        for (int d = 1; d <= 8; ++d) {
            auto view = popup->getNumberByValue(d);
            // Stops the test here, because the pointer is dereferenced below. The static cast
            // there checks nothing at run time and relies on the digits being image views.
            ASSERT_TRUE(view) << d;
            EXPECT_EQ(shown(view), d == digit) << "digit " << d;
            EXPECT_TRUE(std::static_pointer_cast<platform::ImageView>(view)->image()) << d;
        }
        EXPECT_TRUE(shown(popup->plusView()) && popup->plusView()->image());
        EXPECT_TRUE(shown(popup->toothpasteView()) && popup->toothpasteView()->image());
        // Digits run from 1 to 8, and a value outside that range gives null instead of a view.
        EXPECT_FALSE(popup->getNumberByValue(9));
        popup->removeFromSuperview();
    }
}

TEST_F(WheelPopupTest, BothPlayTheirSoundAndEndExactlyInPlaceTellingTheDelegateOnce) {
    auto winner = good(5);
    auto loser = QZTuftinBadPopUpView::initWithFrame(frame_, "Try again tomorrow!", delegate_);
    root_->view()->addSubview(loser);
    // Drawn 500 points below (winner) and above (loser) their place to begin with.
    EXPECT_EQ(winner->presentation().transform, platform::AffineTransform::identity());
    // The offset is in the presentation's centre, not in its transform, which stays identity. With
    // this frame midY is 284, so the winner is drawn at 784 and the loser at -216.
    EXPECT_EQ(winner->presentation().center.y, frame_.midY() + 500);
    EXPECT_EQ(loser->presentation().transform, platform::AffineTransform::identity());
    EXPECT_EQ(loser->presentation().center.y, frame_.midY() - 500);
    // The clock has not moved yet, so both sounds must already have been started by building the
    // popups or adding them to the view.
    for (const char* name : {"wheel_good", "roulette_loosing"}) {
        const auto plays = playsOf(name);
        ASSERT_EQ(plays.size(), 1u) << name;
        EXPECT_FLOAT_EQ(plays[0].pitch, 1);
        EXPECT_FLOAT_EQ(plays[0].pan, 0);
        EXPECT_FLOAT_EQ(plays[0].gain, 1);
    }
    // The clock stops on either side of each end: at 1.2 and 1.25 s for the bounce of 1.22 s, then
    // at 2.38 and 2.43 s for the slide of 2.4 s. Changing one of these waits moves all the later
    // ones.
    runFor(1.2);
    EXPECT_EQ(delegate_->finished, 0) << "the bounce takes 1.22 s";
    runFor(0.05);
    EXPECT_EQ(delegate_->finished, 1);
    runFor(2.4 - 1.25 - 0.02);
    EXPECT_EQ(delegate_->finished, 1) << "the slide takes 2.4 s";
    runFor(0.05);
    EXPECT_EQ(delegate_->finished, 2);
    runFor(5);
    EXPECT_EQ(delegate_->finished, 2) << "once each";
    for (const std::shared_ptr<platform::View>& popup : {std::shared_ptr<platform::View>(winner),
                                                         std::shared_ptr<platform::View>(loser)}) {
        EXPECT_EQ(popup->frame(), frame_);
        EXPECT_FALSE(popup->hasRunningAnimations());
        EXPECT_EQ(popup->presentation().transform, popup->transform());
    }
}

TEST_F(WheelPopupTest, AClearedDelegateHearsNothing) {
    auto winner = good(2);
    auto loser = QZTuftinBadPopUpView::initWithFrame(frame_, "Try again tomorrow!", delegate_);
    // Both delegates are cleared before the clock moves, so neither animation has had time to end
    // and report.
    winner->setDelegate({});
    loser->setDelegate({});
    runFor(5);
    EXPECT_EQ(delegate_->finished, 0);
    auto gone = good(2);
    // This popup still has its delegate set; only the test's own reference is dropped. There is no
    // counter left to read afterwards, so the check is that the run gets through the end of the
    // animation.
    delegate_.reset();
    runFor(5); // a delegate that went away is not called either
}

TEST_F(WheelPopupTest, TheMessageFontFollowsTheUsersLanguage) {
    // The system's bold font is asked for its name, so the test does not depend on what the
    // platform calls it. Only names are compared, and the size of 10 plays no part.
    const std::string bold = platform::Font::boldSystemFont(10).name();
    const std::pair<const char*, bool> cases[] = {{"en", true}, {"de", true}, {"zh-Hans", false}, {"ko", false},
                                                  {"ja", false}, {"ar", false}, {"ru", false}};
    for (auto [language, western] : cases) {
        SCOPED_TRACE(language);
        // The language has to be in place before the popups are built. The profile is copied,
        // changed and set as current again, since changing the copy alone would have no effect.
        auto profile = platform::DeviceProfile::current();
        profile.setPreferredLanguages({language});
        platform::DeviceProfile::setCurrent(profile);
        auto winner = good(1);
        auto loser = QZTuftinBadPopUpView::initWithFrame(frame_, "Try again tomorrow!", {});
        EXPECT_EQ(winner->popupText()->font().name(), western ? "GROBOLD" : bold);
        EXPECT_EQ(loser->popupText()->font().name(), western ? "GROBOLD" : bold);
        EXPECT_EQ(winner->popupText()->text(), "You won");
        winner->removeFromSuperview();
    }
}

// On the phone and the tablet, in English and German, each result's message lies inside its
// popup's picture (none on its border or past it) and is whole.
TEST_F(WheelPopupTest, EachMessageStaysInsideItsPictureInEachLanguage) {
    using Kind = platform::DeviceProfile::Kind;
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone4Inch, Kind::Pad}, [] {
        const auto& bundle = platform::Bundle::main();
        const auto size = platform::DeviceProfile::current().screenSize();
        // The frame is taken from the current profile inside the callback, because the screen
        // differs between the phone and the tablet. The fixture's fixed frame would fit only one
        // of them.
        const platform::Rect screen{{0, 0}, {size.width, size.height}};
        auto winner = QZTuftinGoodPopUpView::initWithFrame(screen, bundle.localizedString("You won"), true, 5, {});
        platform::testing::expectTextInside(*winner, *winner->popupText());
        auto loser = QZTuftinBadPopUpView::initWithFrame(screen, bundle.localizedString("Try again tomorrow!"), {});
        platform::testing::expectTextInside(*loser, *loser->popupText());
    });
}

} // namespace
} // namespace minigames_test
