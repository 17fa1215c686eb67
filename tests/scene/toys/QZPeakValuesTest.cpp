// The tests on five spectrum levels: peak shape with its flat-top second chance, the minimum
// level, the sum against a baseline, and the echo distance.

#include "scene/voice/QZPeakValues.h"

#include <gtest/gtest.h>

namespace {

using Levels = std::array<float, 5>;

TEST(QZPeakValuesTest, APeakRisesIntoTheCentreAndFallsAfterIt) {
    struct Case {
        const char* what;
        Levels levels;
        bool peak;
    };
    const Case cases[] = {
        {"0.5 dB per step", {-12, -11.5f, -11, -11.5f, -12}, true},
        {"steep", {-40, -20, 10, -5, -30}, true},
        {"too small a rise before the shoulder", {-11.7f, -11.5f, -11, -11.5f, -12}, false},
        {"too small a fall after the shoulder", {-12, -11.5f, -11, -11.5f, -11.8f}, false},
        {"rising on", {-12, -11, -10, -9, -8}, false},
        {"a dip", {-5, -8, -11, -8, -5}, false},
        {"flat", {0, 0, 0, 0, 0}, false},
        // A neighbour within 0.5 dB of the centre gets lowered by 0.5 dB for a second look.
        {"flat top on the left", {-3, -1, -0.8f, -2, -4}, true},
        {"flat top on the right", {-4, -2, -0.8f, -1, -3}, true},
        {"flat top but no rise before it", {-1.2f, -1, -0.8f, -2, -4}, false},
        {"both neighbours flat: only the left is lowered", {-4, -1, -0.8f, -1, -4}, false},
        {"centre at the minimum", {-20, -18, -15, -18, -20}, true},
        {"centre just below the minimum", {-20, -18, -15.01f, -18, -20}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QZPeakValues(c.levels).isPeak(), c.peak);
    }
    QZPeakValues lowered({-30, -28, -25, -28, -30});
    EXPECT_FALSE(lowered.isPeak());
    lowered.setMinPeakValue(-26);
    EXPECT_TRUE(lowered.isPeak());
}

TEST(QZPeakValuesTest, BiggerByTheSumAndAnEchoFrom25dBBelow) {
    const QZPeakValues base({-20, -10, 0, -10, -20});
    EXPECT_TRUE(QZPeakValues({-20, -10, 0.1f, -10, -20}).isPeakBigger(base));
    EXPECT_FALSE(QZPeakValues({-20, -10, 0, -10, -20}).isPeakBigger(base));
    // A higher centre with lower sides is not bigger.
    EXPECT_FALSE(QZPeakValues({-40, -20, 10, -20, -40}).isPeakBigger(base));

    EXPECT_TRUE(QZPeakValues({-45, -35, -25, -35, -45}).isPeakAnEcho(base));
    EXPECT_FALSE(QZPeakValues({-45, -35, -24.9f, -35, -45}).isPeakAnEcho(base));
    EXPECT_FALSE(base.isPeakAnEcho(QZPeakValues({-45, -35, -25, -35, -45})));
}

TEST(QZPeakValuesTest, IndicesOutsideTheFiveAreIgnored) {
    QZPeakValues p;
    EXPECT_EQ(p.minPeakValue(), -15.0f);
    p.setValue(3, 4);
    p.setValue(9, 5);
    p.setValue(9, -1);
    EXPECT_EQ(p.getValueForIndex(4), 3);
    EXPECT_EQ(p.getValueForIndex(5), 0);
    EXPECT_EQ(p.getValueForIndex(-1), 0);
    EXPECT_EQ(p.values(), (Levels{0, 0, 0, 0, 3}));
}

} // namespace
