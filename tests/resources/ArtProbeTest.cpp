/*
 * Measures decoded frames of the phone and tablet animation archives instead of comparing them
 * with stored pictures: colour means, counts of matching pixels, a colour's centre and whole-frame
 * differences. The tests build a folder name, get its pixels through frame() and hold the result
 * against limits. Positions are in phone points, so one set of numbers serves both devices. A mode
 * of 0, 1 or 2 picks the folder suffix from kModes, and the fur colours and the start and end
 * modes follow that same order.
 */
#include "BundleFixture.h"

#include <algorithm>
#include <cmath>

namespace resgen::testing {
namespace {

constexpr Device kDevices[] = {Device::Phone, Device::Tablet};
const char* const kModes[] = {"D", "W", "F"};

std::string talk(int mode)
{
    return std::string("tuftinTalk") + kModes[mode];
}

// Each channel is held to the tolerance on its own, bounds included: with 24, a red of 242 accepts
// 218 and up, however well the other two match.
bool near(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

TEST(Art, FurColourAtTheHeadBodyAndFootZonesOfEachRestingImage)
{
    // Indexed by mode, so the order must stay that of kModes.
    const Rgb fur[] = {{242, 166, 90}, {180, 112, 58}, {255, 210, 154}}; // dry apricot, soaked, blown dry
    struct Zone {
        const char* name;
        double x, y; // centre, phone points
    };
    // Each centre is written as a corner plus half a size: the head is at x 59 + 90 = 149, y 153 +
    // 76.5 = 229.5, which is pixel (298, 459) on the phone and (362, 459) on the tablet.
    const Zone zones[] = {{"head", 59 + 90, 153 + 76.5}, {"body", 85 + 73, 306 + 73}, {"left foot", 40 + 37, 368 + 41.5},
                          {"right foot", 194 + 33.5, 368 + 41.5}};
    for (Device device : kDevices)
        for (int mode = 0; mode < 3; ++mode) {
            Pixels rest = frame(device, talk(mode), 0);
            for (const Zone& zone : zones) {
                SCOPED_TRACE(talk(mode) + " " + zone.name);
                Rgb c = meanAtPt(rest, device, zone.x, zone.y);
                EXPECT_TRUE(near(c, fur[mode], 24)) << c.r << "," << c.g << "," << c.b;
            }
        }
}

TEST(Art, TalkFramesDifferOnlyInTheMouth)
{
    const RectPt mouth{109, 235, 80, 66}; // the mouth with a JPEG block of margin
    for (Device device : kDevices)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(talk(mode));
            // Frame 0 is the resting image the other tests use too; frame 15 is the one taken as
            // the open mouth.
            Pixels closed = frame(device, talk(mode), 0), open = frame(device, talk(mode), 15);
            int insideChanges = 0, outsideChanges = 0;
            int offset = device == Device::Tablet ? 64 : 0;
            for (int y = 0; y < closed.height; ++y)
                for (int x = 0; x < closed.width; ++x) {
                    const std::uint8_t *a = closed.at(x, y), *b = open.at(x, y);
                    // The three channel differences are summed, so a shift of 10 in each gives
                    // exactly 30 and still counts as unchanged.
                    bool changed = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30;
                    // The inverse of pixelAtPt's mapping, and the two must agree. Tablet columns
                    // left of 64 become negative points and so fall outside the mouth.
                    double px = (x - offset) / 2.0, py = y / 2.0;
                    bool inMouth = px >= mouth.x && px < mouth.x + mouth.w && py >= mouth.y && py < mouth.y + mouth.h;
                    (inMouth ? insideChanges : outsideChanges) += changed;
                }
            EXPECT_GT(insideChanges, 500);
            EXPECT_EQ(outsideChanges, 0);
        }
}

TEST(Art, TheThreeRestingImagesDifferClearly)
{
    for (Device device : kDevices) {
        Pixels d = frame(device, talk(0), 0), w = frame(device, talk(1), 0), f = frame(device, talk(2), 0);
        // On the 0 to 255 scale, averaged over the whole frame, so a change confined to a small
        // spot would not reach 4.
        EXPECT_GT(meanDifference(d, w), 4);
        EXPECT_GT(meanDifference(d, f), 4);
        EXPECT_GT(meanDifference(w, f), 4);
    }
}

bool isWater(Rgb c)
{
    // Blue must be bright and also well above red. Dry fur (242, 166, 90) fails both parts, so the
    // kitten itself does not count.
    return c.b > 180 && c.b - c.r > 70;
}

bool isDryer(Rgb c)
{
    // Green has to lie below both blue and red: (200, 100, 200) passes, while dry fur fails
    // because its blue is under its green.
    return c.b - c.g > 50 && c.r - c.g > 25;
}

// Half a point is one pixel, so the steps visit each pixel of the rectangle once. The 98 by 89
// shower zone gives 196 * 178 = 34888 samples.
int countWhere(const Pixels& p, Device device, RectPt r, bool (*test)(Rgb))
{
    int n = 0;
    for (double y = r.y; y < r.y + r.h; y += 0.5)
        for (double x = r.x; x < r.x + r.w; x += 0.5)
            n += test(pixelAtPt(p, device, x, y));
    return n;
}

TEST(Art, ShowerWaterAndDryerShowInTheirZones)
{
    const RectPt showerZone{109, 32, 98, 89}, flankZone{196, 288, 108, 166};
    for (Device device : kDevices)
        for (int mode = 0; mode < 3; ++mode) {
            SCOPED_TRACE(kModes[mode]);
            // The resting image sets the baseline: fewer than 20 matches here shows that the
            // hundreds required below come from the water or the dryer and not from the
            // background.
            EXPECT_LT(countWhere(frame(device, talk(mode), 0), device, showerZone, isWater), 20);
            EXPECT_LT(countWhere(frame(device, talk(mode), 0), device, flankZone, isDryer), 20);
            // Frames 5 to 9 are also the shower's looped segment in the loop test below, as 4 to 9
            // are the dryer's; the effect has to be visible in each of them.
            for (int i = 5; i <= 9; ++i)
                EXPECT_GT(countWhere(frame(device, std::string("tuftinShowerStart") + kModes[mode], i), device,
                                     showerZone, isWater),
                          400)
                    << "shower frame " << i;
            for (int i = 4; i <= 9; ++i)
                EXPECT_GT(countWhere(frame(device, std::string("tuftinHDryerStart") + kModes[mode], i), device,
                                     flankZone, isDryer),
                          1500)
                    << "dryer frame " << i;
        }
}

// Centre of the toothbrush head's colour in a region.
std::pair<double, double> brushCentre(const Pixels& p, Device device, RectPt r)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (double y = r.y; y < r.y + r.h; y += 0.5)
        for (double x = r.x; x < r.x + r.w; x += 0.5) {
            Rgb c = pixelAtPt(p, device, x, y);
            // A narrow blue-green test: with red at 20, green must exceed 140, but with red at 49
            // it must be at least 160, because the gap between them has to be over 110.
            if (c.r < 50 && c.g > 140 && c.b > 120 && c.g - c.r > 110) {
                sx += x;
                sy += y;
                ++n;
            }
        }
    // No match gives (-1, -1). The regions passed in lie at positive coordinates, so a negative x
    // cannot be a real centre, and the caller checks for that.
    return n ? std::pair{sx / n, sy / n} : std::pair{-1.0, -1.0};
}

// Frames 0 to 19 are read as five ranges of four, with range 0 as the middle that the others are
// measured against. Averaging the four centres of a range evens out the brushing strokes within
// it. Vertical shifts need only half the sideways step, and y grows downwards, so "up" means a
// smaller value.
TEST(Art, EachToothbrushRangePutsTheBrushOnItsSideOfTheMouth)
{
    struct Folder {
        const char* name;
        RectPt region;
        double step; // the least offset from the middle range
    };
    for (const Folder& folder : {Folder{"tuftinToothbrushD", {89, 248, 140, 70}, 4},
                                 Folder{"tuftinToothbrushCloseUpD", {10, 236, 300, 140}, 8}})
        for (Device device : kDevices) {
            SCOPED_TRACE(folder.name);
            double cx[5] = {}, cy[5] = {};
            for (int range = 0; range < 5; ++range)
                for (int k = 0; k < 4; ++k) {
                    auto [x, y] = brushCentre(frame(device, folder.name, range * 4 + k), device, folder.region);
                    // Stops the test at once, since a centre of -1 would spoil the range's
                    // average.
                    ASSERT_GT(x, 0) << "no brush in frame " << range * 4 + k;
                    cx[range] += x / 4;
                    cy[range] += y / 4;
                }
            EXPECT_GT(cx[1], cx[0] + folder.step) << "4-7 on the screen's right";
            EXPECT_LT(cx[2], cx[0] - folder.step) << "8-11 on the screen's left";
            EXPECT_LT(cy[3], cy[0] - folder.step / 2) << "12-15 up";
            EXPECT_GT(cy[4], cy[0] + folder.step / 2) << "16-19 down";
        }
}

// Clips are played back to back, so the first and last frame of each must match the resting image
// of the mode it leaves and the one it enters. Showers end in mode 1 and dryers in mode 2 whatever
// mode they started in, and the pokes in the list end in mode 0. A size mismatch fails too,
// because meanDifference then returns 1e9.
TEST(Art, AnimationsStartAndEndOnTheRightRestingImage)
{
    struct Case {
        std::string folder;
        int startMode, endMode;
    };
    std::vector<Case> cases = {{"tuftinSwipeD", 0, 0},      {"tuftinFaceStretchLeftD", 0, 0},
                               {"tuftinFaceStretchRightD", 0, 0}, {"tuftinPokeRtLeg", 0, 0},
                               {"tuftinPokeLfLeg", 0, 0},   {"tuftinPokeLaughs", 0, 0},
                               {"tuftinPokeHead", 0, 0},    {"tuftinPokeD", 0, 0},
                               {"tuftinPokeW", 1, 0},       {"tuftinPokeF", 2, 0}};
    // Five cases per mode, 15 in all, on top of the ten fixed ones.
    for (int mode = 0; mode < 3; ++mode) {
        for (const char* stem : {"tuftinBlinks", "tuftinHeadFalls", "tuftinMovesTips"})
            cases.push_back({std::string(stem) + kModes[mode], mode, mode});
        cases.push_back({std::string("tuftinShowerStart") + kModes[mode], mode, 1});
        cases.push_back({std::string("tuftinHDryerStart") + kModes[mode], mode, 2});
    }
    for (Device device : kDevices) {
        Pixels rest[3] = {frame(device, talk(0), 0), frame(device, talk(1), 0), frame(device, talk(2), 0)};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.folder);
            int last = frameCount(device, c.folder) - 1;
            EXPECT_LT(meanDifference(frame(device, c.folder, 0), rest[c.startMode]), 0.5);
            EXPECT_LT(meanDifference(frame(device, c.folder, last), rest[c.endMode]), 0.5);
        }
        // the brushing's end (the spit ends on the rest pose)
        EXPECT_LT(meanDifference(frame(device, "tuftinToothbrushD", 34), rest[0]), 0.5);
    }
}

// Compares the jump from a loop's last frame back to its first with the largest step between
// neighbours inside the loop, so a fast animation may have a larger seam than a slow one. It reads
// the phone archive only.
TEST(Art, LoopedSegmentsJoinWithoutAJump)
{
    struct Loop {
        std::string folder;
        int first, last; // the last frame leads back to the first
    };
    std::vector<Loop> loops = {{"tuftinSwipeD", 2, 28}, {"tuftinToothbrushD", 0, 3}, {"tuftinToothbrushD", 4, 7}};
    for (int mode = 0; mode < 3; ++mode) {
        loops.push_back({std::string("tuftinShowerStart") + kModes[mode], 5, 9});
        loops.push_back({std::string("tuftinHDryerStart") + kModes[mode], 4, 9});
        loops.push_back({std::string("tuftinListen") + kModes[mode], 0, frameCount(Device::Phone, std::string("tuftinListen") + kModes[mode]) - 1});
    }
    for (const Loop& loop : loops) {
        SCOPED_TRACE(loop.folder);
        // Stays 0 if the frames of a loop are identical; the added 0.05 below then is the whole
        // allowance. With a largest step of 2.0 the seam may reach 2.55.
        double largestStep = 0;
        for (int i = loop.first; i < loop.last; ++i)
            largestStep = std::max(largestStep, meanDifference(frame(Device::Phone, loop.folder, i),
                                                               frame(Device::Phone, loop.folder, i + 1)));
        double seam = meanDifference(frame(Device::Phone, loop.folder, loop.last),
                                     frame(Device::Phone, loop.folder, loop.first));
        EXPECT_LE(seam, largestStep * 1.25 + 0.05);
    }
}

} // namespace
} // namespace resgen::testing
