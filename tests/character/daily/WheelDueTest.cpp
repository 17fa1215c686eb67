// Whether the daily wheel is due at launch: 18 hours after the last spin, or at once after a push
// launch, and only with both prize lists.

#include "DailyFixture.h"

#include <gtest/gtest.h>

namespace {

using Prizes = std::optional<std::vector<std::string>>;

// Twelve prizes wrapped in an optional. kNoPrizes below also holds a value, an empty list, which
// differs from the std::nullopt of the last case, where no list was stored at all.
const Prizes kPrizes = std::vector<std::string>{"1", "2", "3", "5", "1", "2", "3", "10", "1", "2", "3", "20"};
const Prizes kNoPrizes = std::vector<std::string>{};

class WheelDueTest : public DailyFixture {
protected:
    // Saves a status that spun at `spin` (0: never) with the lists, then launches at `launch`.
    std::shared_ptr<TuftinCharacterStatus> launchAfterSpin(double spin, double launch, const Prizes& normal,
                                                           const Prizes& push) {
        // The status must be written before the clock moves and the relaunch happens, because the
        // relaunched status is the one under test and learns of the spin and the lists from what
        // was saved.
        auto status = freshStatus();
        status->setLastRewardTime(spin);
        status->updateWheelWithNormalOrder(normal, push);
        status->saveNewStatusNow();
        clock().setNow(launch);
        return relaunch();
    }
};

} // namespace

TEST_F(WheelDueTest, DueEighteenHoursAfterTheSpinOrAfterAPushLaunchWithBothLists) {
    const double spin = at({2014, 3, 5, 8, 0, 0});
    struct Case {
        const char* name;
        double spin;
        LocalTime launch;
        bool push;
        Prizes normal, pushList;
        bool due;
    };
    // The spin is at 08:00 on 5 March, so 18 hours end at 02:00 on 6 March. That exact second is
    // still not due; the wait must be exceeded. The cases with a missing list launch on 8 March,
    // 73 hours after the spin and by push, so only the list can turn the answer to false.
    const Case cases[] = {
        {"01:59:59 the next day", spin, {2014, 3, 6, 1, 59, 59}, false, kPrizes, kPrizes, false},
        {"02:00:00 the next day", spin, {2014, 3, 6, 2, 0, 0}, false, kPrizes, kPrizes, false},
        {"02:00:01 the next day", spin, {2014, 3, 6, 2, 0, 1}, false, kPrizes, kPrizes, true},
        {"never spun", 0, {2014, 3, 5, 9, 0, 0}, false, kPrizes, kPrizes, true},
        {"push launch an hour later", spin, {2014, 3, 5, 9, 0, 0}, true, kPrizes, kPrizes, true},
        {"push launch, no normal prizes", spin, {2014, 3, 8, 9, 0, 0}, true, kNoPrizes, kPrizes, false},
        {"push launch, no push prizes", spin, {2014, 3, 8, 9, 0, 0}, true, kPrizes, kNoPrizes, false},
        {"days later, lists never stored",
         spin,
         {2014, 3, 8, 9, 0, 0},
         true,
         std::nullopt,
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setPushReceived(c.push);
        auto status = launchAfterSpin(c.spin, at(c.launch), c.normal, c.pushList);
        EXPECT_EQ(status->shouldGiveDailyReward(), c.due);
        // Push flag and clock outlive a case, so both are put back. The clock goes to 07:00, an
        // hour before the spin, and the next fresh status is made at that time.
        setPushReceived(false);
        clock().setNow(spin - 3600);
    }
}

TEST_F(WheelDueTest, TheFirstLaunchNeverHasTheWheelDue) {
    // The push launch would make a stored status with both lists due at once; here nothing was
    // stored by an earlier run.
    setPushReceived(true);
    setNow({2014, 3, 5, 9, 0, 0});
    EXPECT_FALSE(freshStatus()->shouldGiveDailyReward());
}

TEST_F(WheelDueTest, ASpinStampsTheTimeAndTheWheelWaitsEighteenHours) {
    setNow({2014, 3, 5, 8, 0, 0});
    auto status = freshStatus();
    status->updateWheelWithNormalOrder(kPrizes, kPrizes);
    status->resetLastRewardTime(true); // the wheel's spin saves
    EXPECT_EQ(status->lastRewardTime(), now());
    // Twelve hours after the spin, so still waiting; the next check comes after 24 hours. Both
    // relaunches rely on the save made by the spin itself, as the test never saves.
    setNow({2014, 3, 5, 20, 0, 0});
    EXPECT_FALSE(relaunch()->shouldGiveDailyReward());
    setNow({2014, 3, 6, 8, 0, 0});
    EXPECT_TRUE(relaunch()->shouldGiveDailyReward());
}
