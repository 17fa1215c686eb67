// The wheel's prize fill and slot ranges: losing slots by the zero pattern, entries placed by
// scripted draws, the one-slot rotation, text and short lists, and the slot under the marker.

#include "WheelFixture.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

#include <set>

namespace minigames_test {
namespace {

using Strings = std::vector<std::string>;

// Builds wheels from a chosen prize list and scripted random draws, so the place of each entry can
// be worked out in advance. The wheel keeps two views of a slot that the tests compare: a whole
// number in filledSegments and the list's text in segmentsByKeys.
class WheelFillTest : public WheelFixture {
protected:
    std::shared_ptr<QZWheelView> fill(const Strings& list, std::vector<std::uint64_t> draws, bool push = false) {
        if (push)
            status_->setWheelOrderPush(list);
        else
            status_->setWheelOrderNormal(list);
        // List and draws must both be set before the screen is pushed, because the wheel fills its
        // slots while it is being built.
        script(std::move(draws));
        return pushWheel(push)->wheel();
    }
    static std::set<int> losingSlots(const QZWheelView& wheel) {
        std::set<int> slots;
        for (int i = 0; i < QZWheelView::kSlots; ++i)
            if (wheel.filledSegments()[static_cast<std::size_t>(i)] == 0) {
                slots.insert(i);
                // A losing slot has to agree in both views: value 0 and the text "0".
                EXPECT_EQ(wheel.segmentsByKeys().at(i), "0") << "slot " << i;
            }
        return slots;
    }
};

TEST_F(WheelFillTest, ThreeZerosLoseAtZeroFourEightOrOneSlotOnWithTheRotationBit) {
    const Strings list{"0", "1", "2", "0", "3", "4", "0", "5", "6", "7", "8", "9"};
    // Nine entries to place; a draw of a taken slot (0, 4) draws again.
    const std::vector<std::uint64_t> places{0, 1, 2, 4, 3, 5, 6, 7, 9, 10, 11};
    for (std::uint64_t bit : {0u, 1u}) {
        SCOPED_TRACE(bit);
        auto draws = places;
        // The draw after the placements decides the rotation. An odd one moves the contents down
        // by one slot, so the zeros at 4 and 8 go to 3 and 7, and the one at 0 wraps round to 11.
        draws.push_back(bit);
        auto wheel = fill(list, draws);
        const std::set<int> expected = bit ? std::set<int>{3, 7, 11} : std::set<int>{0, 4, 8};
        EXPECT_EQ(losingSlots(*wheel), expected);
        // Entry "1" went to slot 1 (after the taken 0), "3" to slot 3 (after the taken 4).
        const int shift = bit ? 1 : 0;
        EXPECT_EQ(wheel->filledSegments()[static_cast<std::size_t>(1 - shift)], 1);
        EXPECT_EQ(wheel->filledSegments()[static_cast<std::size_t>(3 - shift)], 3);
        // The last entry, "9", was placed by draw 11 and sits in slot 10 after a rotation.
        EXPECT_EQ(wheel->filledSegments()[static_cast<std::size_t>((11 - shift))], 9);
        if (bit) {
            EXPECT_EQ(wheel->filledSegments()[11], 0) << "slot 11 takes the old slot 0";
        }
        // The next pass pushes a screen of its own, so this one is closed first and given a second
        // to go away.
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelFillTest, ListsWithoutZerosAllZerosTextAndFractions) {
    struct Case {
        const char* name;
        Strings list;
        std::set<int> losing;
        std::map<int, int> values; // some slots' values after the fill
    };
    // Drawing the slots in order keeps the list's order. In the fraction row "0.5" counts as the
    // single zero and takes slot 0, so draw 0 is refused, "2" lands in slot 1 and "12" in slot 11.
    const std::vector<std::uint64_t> inOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const Case cases[] = {
        {"no zeros", {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, {}, {{0, 1}, {11, 12}}},
        {"twelve zeros", Strings(12, "0"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {}},
        {"text", {"bonus", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, {}, {{0, 6666}, {1, 2}}},
        {"a fraction below one is a zero", {"0.5", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}, {0},
         {{1, 2}, {11, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto draws = inOrder;
        draws.push_back(0); // no rotation: the script repeats from its start, so end on an even draw
        auto wheel = fill(c.list, draws);
        EXPECT_EQ(losingSlots(*wheel), c.losing);
        for (auto [slot, value] : c.values)
            EXPECT_EQ(wheel->filledSegments()[static_cast<std::size_t>(slot)], value) << "slot " << slot;
        // Multisets compare how often an entry occurs, so a prize lost or placed twice would show.
        // isNumeric is asked before stod, which throws on text such as "bonus".
        std::multiset<std::string> placed, given;
        for (auto& [slot, entry] : wheel->segmentsByKeys())
            if (entry != "0")
                placed.insert(entry);
        for (const auto& entry : c.list)
            if (!(QZWheelView::isNumeric(entry) && std::stod(entry) < 1))
                given.insert(entry);
        EXPECT_EQ(placed, given) << "every entry but the zeros has a slot";
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelFillTest, ATextPrizeShowsTheNotANumberSlice) {
    // Eleven zeros take slots 0 to 10, so draw 11 hits the one free slot and the following 0 means
    // no rotation.
    auto wheel = fill({"bonus", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {11, 0});
    ASSERT_EQ(wheel->filledSegments()[11], QZWheelView::kNotANumber);
    EXPECT_EQ(wheel->segmentsByKeys().at(11), "bonus");
    EXPECT_EQ(wheel->slicePictureName(6666), "RouletteSlice_06666.png");
    // Slice views are found by 100 plus the slot, so 111 is slot 11.
    auto slice = std::dynamic_pointer_cast<platform::ImageView>(wheel->getCloveByValue(111));
    ASSERT_TRUE(slice);
    ASSERT_TRUE(slice->image()) << "the 6666 slice picture is in the bundle";
    EXPECT_EQ(slice->image()->size(), (platform::Size{78, 150}));
}

TEST_F(WheelFillTest, APrizeWithoutASlicePictureLeavesAnEmptySlot) {
    auto wheel = fill({"37", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {11, 0});
    // The value stays 37 even though there is no picture for it; only the image of the slice is
    // missing.
    ASSERT_EQ(wheel->filledSegments()[11], 37);
    auto slice = std::dynamic_pointer_cast<platform::ImageView>(wheel->getCloveByValue(111));
    ASSERT_TRUE(slice);
    EXPECT_FALSE(slice->image());
    EXPECT_EQ(slice->tag(), 111);
    EXPECT_TRUE(minigames_testing::spinWheelByTap(window(), screen_)) << "the wheel still spins";
}

TEST_F(WheelFillTest, ANegativeEntryOrAShortListLeavesNoFreeSlot) {
    struct Case {
        const char* name;
        Strings list;
        int prizes; // slots that hold a prize
    };
    const Case cases[] = {
        {"a negative entry", {"-3", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}, 11},
        {"five entries", {"1", "2", "0", "3", "4"}, 4},
        {"an empty list", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first twelve draws name each slot once, in mixed order, so the entries can reach
        // whatever slots are free.
        auto wheel = fill(c.list, {5, 6, 7, 1, 2, 3, 4, 8, 9, 10, 11, 0, 1, 2});
        int prizes = 0;
        for (int i = 0; i < QZWheelView::kSlots; ++i) {
            const int value = wheel->filledSegments()[static_cast<std::size_t>(i)];
            // A negative entry must not come through as a negative value. Its slot counts as a
            // losing one, which leaves 11 prizes out of the 12 entries; slots a short list does
            // not cover lose as well.
            EXPECT_GE(value, 0) << "slot " << i;
            // Checks for the key itself, since a slot left out of the fill would have none.
            ASSERT_TRUE(wheel->segmentsByKeys().contains(i)) << "slot " << i;
            if (value > 0)
                ++prizes;
            auto slice = std::dynamic_pointer_cast<platform::ImageView>(wheel->getCloveByValue(100 + i));
            ASSERT_TRUE(slice && slice->image()) << "every slot has its picture, slot " << i;
        }
        EXPECT_EQ(prizes, c.prizes);
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelFillTest, EveryZeroCountGivesItsRowOfThePattern) {
    // Indexed by the number of zeros: row n holds the n losing slots before any rotation, and row
    // 0 is there just to keep the index equal to the count.
    const std::set<int> rows[13] = {
        {},
        {0},
        {0, 6},
        {0, 4, 8},
        {0, 3, 6, 9},
        {0, 3, 6, 9, 11},
        {0, 2, 4, 6, 8, 10},
        {0, 2, 3, 5, 7, 8, 10},
        {0, 2, 3, 5, 6, 8, 9, 11},
        {0, 1, 3, 4, 5, 7, 8, 9, 11},
        {0, 1, 2, 3, 4, 6, 7, 8, 9, 10},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
        {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
    };
    for (int zeros = 1; zeros <= 12; ++zeros) {
        SCOPED_TRACE(zeros);
        // The list is topped up to twelve with "7", so the number of zeros is exactly the row
        // being tested.
        Strings list(static_cast<std::size_t>(zeros), "0");
        while (list.size() < 12)
            list.push_back("7");
        // One draw per free slot of the row, then an even one: no rotation.
        std::vector<std::uint64_t> draws;
        // Free slots are drawn once each in rising order, so no draw is refused. For three zeros
        // the script is 1, 2, 3, 5, 6, 7, 9, 10, 11 and then 0.
        for (int slot = 0; slot < 12; ++slot)
            if (!rows[zeros].contains(slot))
                draws.push_back(static_cast<std::uint64_t>(slot));
        draws.push_back(0);
        status_->setWheelOrderNormal(list);
        script(draws);
        // The wheel is built directly, without a screen, so there is nothing to close between
        // passes.
        auto wheel = QZWheelView::initWithFrame(platform::Rect::make(0, 0, 320, 480), {}, 12, false, 0, {0, -18});
        std::set<int> losing;
        for (int i = 0; i < 12; ++i)
            if (wheel->filledSegments()[static_cast<std::size_t>(i)] == 0)
                losing.insert(i);
        EXPECT_EQ(losing, rows[zeros]);
    }
}

TEST_F(WheelFillTest, OnlyWholeStringsReadAsNumbers) {
    // The rule is stricter than std::stod, which reads "5a" as 5, skips the space in " 5" and
    // accepts "0x10" and "nan". Here these count as text.
    const std::pair<const char*, bool> cases[] = {{"5", true},    {"0.5", true},   {"-3", true}, {"1e3", true},
                                                  {"bonus", false}, {"", false},    {"5a", false}, {" 5", false},
                                                  {"0x10", false},  {"nan", false}, {".", false}};
    for (auto [text, numeric] : cases)
        EXPECT_EQ(QZWheelView::isNumeric(text), numeric) << text;
}

TEST_F(WheelFillTest, PushModeFillsFromThePushList) {
    // The normal list is all zeros, so a fill from the wrong list would show 0 where 3 is
    // expected.
    status_->setWheelOrderNormal(Strings(12, "0"));
    auto wheel = fill(Strings(12, "3"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}, true);
    EXPECT_TRUE(wheel->isPushMode());
    for (int value : wheel->filledSegments())
        EXPECT_EQ(value, 3);
}

TEST_F(WheelFillTest, SlotRangesAndTheSlotUnderTheMarker) {
    status_->setWheelOrderNormal(Strings(12, "1"));
    auto wheel = pushWheel()->wheel();
    const auto& segments = wheel->segments();
    ASSERT_EQ(segments.size(), 12u);
    const float pi = std::numbers::pi_v<float>;
    // Twelve slots of pi/6 (30 degrees) reach pi/12 (15 degrees) to either side of their middle,
    // and the middles go down by 30 degrees per slot.
    EXPECT_NEAR(segments[0].midValue, 0, 1e-6);
    EXPECT_NEAR(segments[0].minValue, -pi / 12, 1e-6);
    EXPECT_NEAR(segments[0].maxValue, pi / 12, 1e-6);
    EXPECT_NEAR(segments[1].midValue, -pi / 6, 1e-6);
    EXPECT_NEAR(segments[5].midValue, -5 * pi / 6, 1e-5);
    // Slot 6 lies across the half turn: it runs from 165 degrees over 180 to -165, so its minimum
    // is greater than its maximum and a plain range test would not find it.
    EXPECT_NEAR(segments[6].minValue, 11 * pi / 12, 1e-5);
    EXPECT_NEAR(segments[6].maxValue, -11 * pi / 12, 1e-5);
    // Past the half turn the angles wrap: slot 7 would be at -210 degrees and is stored as 150.
    EXPECT_NEAR(segments[7].midValue, 5 * pi / 6, 1e-5);
    EXPECT_NEAR(segments[11].midValue, pi / 6, 1e-5);
    // The text gives the slot, then minimum, middle and maximum: -45, -30 and -15 degrees in
    // radians.
    EXPECT_EQ(segments[1].description(), "1 | -0.785398, -0.523599, -0.261799");

    // Turning the container anywhere (away from the edges) brings the slot holding that angle
    // under the marker.
    for (int k = 0; k < 72; ++k) {
        // Starts about 2.5 degrees after -180 and goes on in steps of 5, so the angles stay about
        // 2.5 degrees away from the slot edges at 15, 45, 75 and so on, where rounding could pick
        // either neighbour.
        const double theta = -std::numbers::pi + 0.0437 + k * (2 * std::numbers::pi / 72);
        wheel->container()->setTransform(platform::AffineTransform::rotation(theta));
        wheel->highlightRotationEnd(true, false);
        // The expected slot comes from the angle alone and not from the ranges checked above. The
        // first angle, about -177.5 degrees, gives 177.5 / 30 = 5.92, rounded to slot 6.
        EXPECT_EQ(wheel->currentValue(), slotForAngle(theta)) << "theta " << theta;
        EXPECT_DOUBLE_EQ(wheel->getCloveByValue(100 + wheel->currentValue())->alpha(), 1.0) << "lit";
    }
}

} // namespace
} // namespace minigames_test
