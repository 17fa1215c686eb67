/*
 * Checks the result popup of the toilet game: the wording of its lines, the timing and end
 * position of its entrance, and the fit of its text in the bubble. A popup begins its entrance
 * when it is made and the manual clock moves it on, so times in these tests count from
 * initWithFrame. Distances depend on the device profile, which is therefore set before the popup
 * is made.
 */
#include "minigames/toilet/QZScorePopup.h"

#include "platform/core/CoreState.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/testing/TextInk.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

namespace {

// Counts the calls, so that a repeated one is noticed as well as a missing one.
class CountingDelegate : public QZScorePopupDelegate {
public:
    void animationScorePopupFinished() override { ++finished; }
    int finished = 0;
};

class ScorePopupTest : public platform::ManualClockTest {
protected:
    void TearDown() override {
        platform::DeviceProfile::resetCurrent();
        platform::resetCoreStateForTesting();
        ManualClockTest::TearDown();
    }
};

// Rank 1 reads as faster, a lower place as behind #1. A lead of 0.08 s gives no third line
// although %.1f would print it as 0.1, so the raw value decides. Rank -1 leaves only the time,
// even with a difference of 3.0.
TEST_F(ScorePopupTest, Texts) {
    const struct {
        float time;
        int rank;
        float diff;
        const char* place;
        const char* third;
    } cases[] = {
        {17.6f, 1, 0.5f, "Place: #1", "0.5s faster"},
        {18.1f, 3, 0.5f, "Place: #3", "0.5s behind #1"},
        {17.6f, 1, 0.08f, "Place: #1", ""},
        {17.6f, 1, 0.0f, "Place: #1", ""},
        {40.0f, -1, 3.0f, "", ""},
    };
    for (const auto& c : cases) {
        auto popup = QZScorePopup::initWithFrame(platform::Rect::make(0, 0, 320, 568), c.time, c.rank, c.diff, {});
        EXPECT_EQ(popup->timeText(), platform::format("Time: %.1fs", c.time));
        EXPECT_EQ(popup->placeText(), c.place);
        EXPECT_EQ(popup->diffText(), c.third);
    }
}

TEST_F(ScorePopupTest, TheEntranceSettlesBelowAndLeftThenTellsOnce) {
    using Kind = platform::DeviceProfile::Kind;
    const struct {
        Kind kind;
        double left;
        double below;
    } cases[] = {{Kind::RetinaPhone4Inch, 25, 100}, {Kind::RetinaPad, 110, 200}};
    for (const auto& c : cases) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        auto delegate = std::make_shared<CountingDelegate>();
        // Both devices get the same frame, so the offsets come from the device alone. From the
        // centre (384, 512) the phone's popup ends at (359, 612) and the tablet's at (274, 712).
        const auto frame = platform::Rect::make(0, 0, 768, 1024);
        auto popup = QZScorePopup::initWithFrame(frame, 17.6f, 1, 0.5f, delegate);
        // The phases add up to 1.22 s. The clock stops at 1.21 s and again at 1.23 s, so the call
        // has to fall between the two.
        runFor(0.2 + 0.5 + 0.2 + 0.15 + 0.1 + 0.07 - 0.01);
        EXPECT_EQ(delegate->finished, 0);
        runFor(0.02);
        EXPECT_EQ(delegate->finished, 1);
        runFor(2);
        EXPECT_EQ(delegate->finished, 1);
        EXPECT_NEAR(popup->frame().midX(), frame.midX() - c.left, 1e-6);
        EXPECT_NEAR(popup->frame().midY(), frame.midY() + c.below, 1e-6);
    }

    // A delegate cleared before the end hears nothing.
    auto delegate = std::make_shared<CountingDelegate>();
    auto popup = QZScorePopup::initWithFrame(platform::Rect::make(0, 0, 320, 568), 17.6f, 1, 0.5f, delegate);
    // This is in the middle of the rise, well before the call due at 1.22 s.
    runFor(0.5);
    popup->setDelegate({});
    runFor(2);
    EXPECT_EQ(delegate->finished, 0);
}

TEST_F(ScorePopupTest, TheRiseStartsFastAndSlowsIntoItsTop) {
    using Kind = platform::DeviceProfile::Kind;
    const struct {
        Kind kind;
        double top;
    } cases[] = {{Kind::RetinaPhone4Inch, -450}, {Kind::RetinaPad, -650}};
    for (const auto& c : cases) {
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(c.kind));
        auto popup = QZScorePopup::initWithFrame(platform::Rect::make(0, 0, 768, 1024), 17.6f, 1, 0.5f, {});
        // A quarter of the 0.5 s rise after the 0.2 s wait: an ease-out has covered well over a
        // quarter of the way (an ease-in-out about an eighth).
        runFor(0.2 + 0.125);
        // Both values are negative, so the quotient is the share of the way covered. A quadratic
        // ease-out would stand at 1 - 0.75 * 0.75, about 0.44.
        EXPECT_GT(popup->presentation().transform.ty / c.top, 0.33);
        // Goes on to 0.695 s, just before the rise ends at 0.7 s and the later phases bring the
        // popup down again.
        runFor(0.37);
        EXPECT_NEAR(popup->presentation().transform.ty, c.top, 1);
        // Lets the entrance run past its end at 1.22 s while the popup still exists.
        runFor(1);
    }
}

// On the phone and the tablet, in English and German, the three lines of a ranked result lie inside
// the bubble (none on its border, its tail or past it) and are whole.
TEST_F(ScorePopupTest, ItsLinesStayInsideTheBubbleInEachLanguage) {
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    using Kind = platform::DeviceProfile::Kind;
    platform::testing::forEachDeviceAndLanguage({Kind::RetinaPhone, Kind::Pad}, [] {
        // Read inside the callback, because the device changes from one call to the next.
        const auto size = platform::DeviceProfile::current().screenSize();
        // Rank 3 and these figures make for long lines, such as 12.5s behind #1 in English.
        auto popup = QZScorePopup::initWithFrame(platform::Rect{{0, 0}, {size.width, size.height}}, 123.4f, 3, 12.5f, {});
        const auto labels = popup->labels();
        ASSERT_EQ(labels.size(), 3u);
        for (const auto& label : labels)
            platform::testing::expectTextInside(*popup, *label);
    });
    platform::Bundle::resetMain();
}

} // namespace
