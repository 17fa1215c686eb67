/*
 * Checks the counter of the toilet game, first through its static text functions with fixed
 * inputs, then on whole counters built under a chosen locale and device. Locale, device profile
 * and main bundle are process-wide, so a test sets them before it builds a counter and resets them
 * at its end. The length shown comes from the roll that remains, where a full roll is 170 on the
 * phone and 140 on the tablet.
 */
#include "minigames/toilet/QZToiletCounter.h"

#include "platform/core/CoreState.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/time/Locale.h"
#include "platform/graphics/Image.h"
#include "platform/testing/media/ColourContrast.h"
#include "platform/ui/views/ImageView.h"

#include <gtest/gtest.h>

namespace {

// Lengths are rounded up to a tenth, so 0.004 m left gives 0.1m and 19.95 m gives 20.0m, while
// exactly 1.0 m stays. Feet have a scale of their own, 65 for a full roll rather than 20 m
// converted (about 65.6): 85 of 170 gives 32.5ft.
TEST(CounterTest, LengthAndSecondsTexts) {
    const struct {
        float remaining;
        bool tablet;
        bool metric;
        const char* text;
    } cases[] = {
        {0, false, true, "0.0m"},
        {0.004f * 170 / 20, false, true, "0.1m"},
        {19.95f * 170 / 20, false, true, "20.0m"},
        {170, false, true, "20.0m"},
        {140, true, true, "20.0m"},
        {170, false, false, "65.0ft"},
        {85, false, true, "10.0m"},   // a child's phone roll
        {85, false, false, "32.5ft"},
        {70, true, true, "10.0m"},    // a child's tablet roll
        {1.0f * 170 / 20, false, true, "1.0m"}, // exactly a tenth stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(QZToiletCounter::lengthText(c.remaining, c.tablet, c.metric), c.text) << c.remaining;
    // Unlike lengths, seconds are not rounded up: 17.63 would then read 17.7s.
    EXPECT_EQ(QZToiletCounter::secondsText(17.63f), "17.6s");
    EXPECT_EQ(QZToiletCounter::secondsText(30), "30.0s");
}

TEST(CounterTest, TheLocaleChoosesTheUnit) {
    const struct {
        const char* locale;
        bool metric;
    } cases[] = {{"de_DE", true}, {"en_US", false}, {"en_GB", true}, {"en_LR", false}, {"my_MM", false}, {"fr", true}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::Locale(c.locale).usesMetricSystem(), c.metric) << c.locale;

    platform::Locale::setCurrent(platform::Locale("en_US"));
    auto counter = QZToiletCounter::initWithFrame(platform::Rect::make(10, 20, 0, 0));
    EXPECT_FALSE(counter->useMetric());
    counter->setMetersAndSeconds(85, 12.34f);
    EXPECT_EQ(counter->metersLabel()->text(), "32.5ft");
    EXPECT_EQ(counter->secondsLabel()->text(), "12.3s");
    platform::Locale::setCurrent(platform::Locale("de_DE"));
    // A new counter is built after the switch, since the first one was set up under en_US.
    counter = QZToiletCounter::initWithFrame(platform::Rect::make(10, 20, 0, 0));
    counter->setMetersAndSeconds(85, 30);
    EXPECT_EQ(counter->metersLabel()->text(), "10.0m");
    platform::Locale::resetCurrent();
}

// The length and time figures are dark: the counter's panel is light enough to read them on.
TEST(CounterTest, TheFiguresReadOnTheirPanel) {
    platform::Bundle::setMainPath(TUFTIN_BUNDLE_DIR);
    for (const auto kind : {platform::DeviceProfile::Kind::RetinaPhone, platform::DeviceProfile::Kind::Pad}) {
        SCOPED_TRACE(static_cast<int>(kind));
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(kind));
        auto counter = QZToiletCounter::initWithFrame(platform::Rect::make(0, 0, 0, 0));
        // The panel has to be the first subview, behind the labels, and to have found its picture,
        // or there is no colour to compare with.
        auto panel = std::dynamic_pointer_cast<platform::ImageView>(counter->subviews().front());
        ASSERT_TRUE(panel && panel->image());
        const auto behind = platform::testing::averageColour(*panel->image());
        for (const auto& label : {counter->metersLabel(), counter->secondsLabel()})
            EXPECT_GE(platform::testing::contrastRatio(label->textColor(), behind), 3.0);
    }
    platform::DeviceProfile::resetCurrent();
    platform::Bundle::resetMain();
}

} // namespace
