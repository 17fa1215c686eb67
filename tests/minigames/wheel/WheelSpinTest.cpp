// Spins started by injected touches: a tap on the ring, a press on the centre, drags; their
// speed, direction and length in ticks; and, over many seeded spins, the slot that wins, its
// credit, the clicks and the jingles.

#include "WheelFixture.h"

#include "store/purchase/QZPurchaseTransaction.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/input/TouchInjector.h"

#include <set>

namespace minigames_test {
namespace {

using Strings = std::vector<std::string>;

class WheelSpinTest : public WheelFixture {
protected:
    void SetUp() override {
        WheelFixture::SetUp();
        // The order mixes losing slots, prizes up to 4, prizes above 4 and a text prize, so that
        // spins can reach each kind of credit, jingle and popup.
        status_->setWheelOrderNormal(Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "10", "bonus", "0"});
    }
};

TEST_F(WheelSpinTest, ATapOnTheRingStartsASlowClockwiseSpinAndUsesTheReward) {
    for (int seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(seed));
        // The tap of the previous round has used the reward and stored its own time, so the
        // starting value is put back before each visit.
        status_->setLastRewardTime(1000);
        pushWheel();
        const double tappedAt = clock().now();
        // Every seed touches another place: the distance from the centre goes from 72 to 156
        // points and the angle from 0.7 to 5.6 radians.
        platform::tapAt(window(), around(60 + 12 * seed, 0.7 * seed));
        ASSERT_TRUE(wheel()->isSpinning());
        EXPECT_EQ(wheel()->wheelState(), QZWheelView::kSpinningNegative);
        EXPECT_LT(wheel()->weightedVel(), 0) << "clockwise";
        EXPECT_GE(wheel()->speed(), 0.008f);
        // The speed is a float, so the upper limit gets a small allowance for rounding.
        EXPECT_LE(wheel()->speed(), 0.0179f + 1e-6f);
        EXPECT_NEAR(TuftinCharacterStatus::loadStatus()->lastRewardTime(), tappedAt, 0.1) << "used and saved";
        // Closing in the middle of the spin spares the wait for its end and gives the next seed a
        // new screen.
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelSpinTest, TheCentreHeldASecondSpinsFastInTheScriptedDirectionWithTheFingerStillDown) {
    // Draws: the fill's rotation bit (twelve losing slots need no other), the hold factor
    // (3 -> 0.93), the sign (odd: clockwise), the slow-spin spread.
    status_->setWheelOrderNormal(Strings(12, "0"));
    for (auto [sign, state] : {std::pair{1, QZWheelView::kSpinningNegative}, {2, QZWheelView::kSpinningPositive}}) {
        SCOPED_TRACE(sign);
        // The scripted values are used up in the order in which the wheel draws them. One draw
        // more or less before the sign would shift the rest and change the direction.
        script({0, 3, static_cast<std::uint64_t>(sign), 50});
        pushWheel();
        platform::TouchInjector fingers(window());
        const auto id = fingers.nextFingerId();
        fingers.touchDown(id, centre());
        // The two waits end at 0.99 s and 1.01 s, on either side of the automatic start after one
        // second.
        runFor(0.99);
        EXPECT_FALSE(wheel()->isSpinning());
        EXPECT_EQ(wheel()->wheelState(), QZWheelView::kCentreHeld);
        runFor(0.02);
        ASSERT_TRUE(wheel()->isSpinning()) << "the spin starts after a second, finger down";
        EXPECT_EQ(wheel()->wheelState(), state);
        // With the hold factor 0.93 the expected speed is 0.93 * 0.175 = 0.16275. The velocity has
        // the same size, and only its sign carries the direction.
        EXPECT_NEAR(wheel()->speed(), 0.93f * 0.175f, 1e-6);
        EXPECT_NEAR(std::fabs(wheel()->weightedVel()), 0.93f * 0.175f, 1e-6);
        fingers.touchUp(id, centre());
        runFor(0.1);
        EXPECT_EQ(wheel()->wheelState(), state) << "lifting the finger changes nothing";
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelSpinTest, TheCentreReleasedEarlySpinsInProportionToTheHold) {
    status_->setWheelOrderNormal(Strings(12, "0"));
    // One draw fewer than for a full hold: the time held is itself the factor, so no hold factor
    // is drawn. The 1 is the sign, and being odd it means clockwise.
    script({0, 1, 50});
    pushWheel();
    platform::pressAt(window(), centre(), 0.4);
    ASSERT_TRUE(wheel()->isSpinning());
    EXPECT_NEAR(wheel()->speed(), 0.4f * 0.175f, 1e-5);
    EXPECT_LT(wheel()->weightedVel(), 0);
    // A faster spin gets fewer ticks. Held for 0.4 s the speed is 0.07, which leaves 4000 - 700 =
    // 3300 ticks at most.
    EXPECT_NEAR(wheel()->totalTicks(), 4000 - 10000 * 0.4 * 0.175, 0.1);
}

TEST_F(WheelSpinTest, AFastDragSpinsAtNinetyToNinetyNineThousandthsInItsDirection) {
    for (double sweep : {2.0, -2.0}) {
        SCOPED_TRACE(sweep);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(11));
        pushWheel();
        std::vector<platform::Point> path;
        // Thirty-one points on a circle of 110 points radius, starting at the top. As y grows
        // downwards, a growing angle runs clockwise, so the sweep of 2.0 is the clockwise drag.
        for (int i = 0; i <= 30; ++i)
            path.push_back(around(110, -std::numbers::pi / 2 + sweep * i / 30));
        platform::dragAlong(window(), path, 0.1);
        ASSERT_TRUE(wheel()->isSpinning());
        // weightedVel and speed are different quantities here: the first keeps the momentum and
        // sign of the drag, while the second lies between 0.09 and 0.099 even for a momentum above
        // 0.175.
        EXPECT_GT(std::fabs(wheel()->weightedVel()), 0.175f) << "the mean momentum";
        EXPECT_EQ(wheel()->weightedVel() < 0, sweep > 0) << "clockwise drags give negative velocities";
        EXPECT_EQ(wheel()->wheelState(),
                  sweep > 0 ? QZWheelView::kSpinningNegative : QZWheelView::kSpinningPositive);
        EXPECT_GE(wheel()->speed(), 0.09f - 1e-6f);
        EXPECT_LE(wheel()->speed(), 0.099f + 1e-6f);
        screen_->close();
        runFor(1);
    }
}

TEST_F(WheelSpinTest, ADragLeavingTheRingTurnsIntoASpinAtOnce) {
    pushWheel();
    platform::TouchInjector fingers(window());
    const auto id = fingers.nextFingerId();
    fingers.touchDown(id, around(100, 0));
    runFor(1.0 / 60);
    fingers.touchMove(id, around(100, 0.2));
    runFor(1.0 / 60);
    EXPECT_EQ(wheel()->wheelState(), QZWheelView::kDragging);
    EXPECT_NEAR(wheel()->containerAngle(), 0.2, 1e-4) << "the wheel follows the finger";
    // At 200 points from the centre the finger is outside the wheel's face of 150 points, and this
    // alone has to end the drag and start the spin.
    fingers.touchMove(id, around(200, 0.35));
    runFor(1.0 / 60);
    EXPECT_TRUE(wheel()->isSpinning()) << "the finger is still down";
    fingers.touchUp(id, around(200, 0.35));
    runFor(0.1);
    EXPECT_TRUE(wheel()->isSpinning());
}

TEST_F(WheelSpinTest, ASpinLastsAtMostItsTickCountAndEndsWhenTheStepIsTiny) {
    // The ease-out factor: a little below 1 at the start, 0 at the end.
    const float T = 3000, v = 0.1f, x = 1 / v;
    for (float t : {0.0f, 500.0f, 1500.0f, 2900.0f, 3000.0f}) {
        // At tick 0 u is 3000 / 3010, about 0.997, and the factor about 0.919. Halfway u is about
        // 0.498 and the factor only about 0.133; at tick 3000 both are 0.
        const double u = (T - t) / (T + x);
        EXPECT_NEAR(QZWheelView::getVelocityWith(v, T, t), 1 - std::sqrt(1 - u * u), 2e-4) << t;
    }
    EXPECT_LT(QZWheelView::getVelocityWith(v, T, 0), 1.0f);

    // Held 4/7 s: speed 0.1, at most 3000 ticks.
    status_->setWheelOrderNormal(Strings(12, "0"));
    script({0, 1, 50});
    pushWheel();
    // This hold gives 4/7 * 0.175 = 0.1, the same velocity and tick limit as in the formula check
    // above.
    platform::pressAt(window(), centre(), 4.0 / 7);
    ASSERT_TRUE(wheel()->isSpinning());
    EXPECT_NEAR(wheel()->speed(), 0.1, 1e-5);
    EXPECT_NEAR(wheel()->totalTicks(), 3000, 0.1);
    runSpinOut();
    const float total = wheel()->totalTicks(), ticks = wheel()->currentTime();
    EXPECT_LE(ticks, total);
    // The angle turned in one tick: half the speed times the ease-out factor. With 0.1 for both
    // speed and velocity the first step is 0.05 * 0.919, about 0.046.
    const auto stepAt = [&](float t) {
        return wheel()->speed() / 2 * QZWheelView::getVelocityWith(std::fabs(wheel()->weightedVel()), total, t);
    };
    // The tick counter has already moved past the last step, so that step belongs to ticks - 1 and
    // has to be the first one below the minimum; the one before it was still large enough. A spin
    // that used all its ticks has no early end to check.
    if (ticks < total) {
        EXPECT_LT(stepAt(ticks - 1), QZWheelView::kMinStep) << "ended early on a tiny step";
        EXPECT_GE(stepAt(ticks - 2), QZWheelView::kMinStep);
    }
    // Guards against a spin that stops far too soon, which the checks above would let through.
    EXPECT_GT(ticks, 2000);
}

// Over many seeded spins, tick by tick: the slot shown under the marker at rest is the one
// credited; every slot passing the marker clicks once; the jingle fits the prize.
TEST_F(WheelSpinTest, TheSlotUnderTheMarkerAtRestIsTheOneCredited) {
    int balanceNotices = 0;
    bool popupAtCredit = false;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "balanceChanged", nullptr, [&](const platform::Notification&) {
            ++balanceNotices;
            // Once set the flag stays set, so a single credit given while a popup was up fails the
            // check after the loop.
            popupAtCredit = popupAtCredit || (screen_ && wheel()->popup());
        });
    std::set<int> valuesWon;
    for (int seed = 1; seed <= 14; ++seed) {
        SCOPED_TRACE(seed);
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(100 + seed));
        pushWheel();
        // Cleared after the push and before the touch, so that only the sounds and notices of this
        // spin are counted.
        plays_.clear();
        balanceNotices = 0;
        const int before = status_->toothpasteCount();
        const std::size_t logBefore = status_->transactionLog().size();
        // Odd seeds tap the ring. Even seeds hold the centre for 0.12 to 0.84 s, which gives
        // speeds from 0.021 to 0.147.
        if (seed % 2)
            platform::tapAt(window(), around(100, -1.0));
        else
            platform::pressAt(window(), centre(), 0.06 * seed); // released before the automatic start
        ASSERT_TRUE(wheel()->isSpinning());

        // Follow the turn as a viewer would: unwrap the container's angle tick by tick.
        double turned = 0, last = wheel()->containerAngle();
        while (wheel()->isSpinning()) {
            runFor(QZWheelView::kTickInterval);
            const double now = wheel()->containerAngle();
            // The remainder brings each difference into the range from -pi to pi, so a jump from
            // 3.1 to -3.1 counts as about +0.083 and not -6.2. This holds as long as the wheel
            // turns less than half a turn per tick, hence the sampling at every tick.
            turned += std::remainder(now - last, 2 * std::numbers::pi);
            last = now;
        }
        const double step = std::numbers::pi / 6;
        // A slot's middle starts under the marker, so the first border is half a step away.
        // Turning by 1.0 gives floor(2.41) = 2 crossings, and turning by -1.0 gives floor(-1.41) =
        // -2, also 2. Cutting off the fraction instead of using floor would count one too few when
        // turning backwards.
        const int crossed = static_cast<int>(std::fabs(std::floor((turned + step / 2) / step)));
        const int slot = slotForAngle(last);
        // Despite its name currentValue is the index of the slot, not its prize. The prize is
        // looked up in filledSegments below, while the expected slot comes from the angle alone.
        EXPECT_EQ(wheel()->currentValue(), slot);
        const int value = wheel()->filledSegments()[static_cast<std::size_t>(slot)];
        valuesWon.insert(value);

        const auto clicks = playsOf("wheel_click");
        EXPECT_EQ(static_cast<int>(clicks.size()), crossed) << "turned " << turned;
        for (const auto& click : clicks) {
            EXPECT_FLOAT_EQ(click.pitch, 0.7f);
            EXPECT_FLOAT_EQ(click.gain, 0.8f);
        }
        // Two kinds of slot credit nothing: those with 0, and those holding kNotANumber, which
        // have no amount to add.
        const bool credited = value > 0 && value != QZWheelView::kNotANumber;
        EXPECT_EQ(status_->toothpasteCount(), before + (credited ? value : 0));
        EXPECT_EQ(balanceNotices, credited ? 1 : 0);
        EXPECT_EQ(status_->transactionLog().size(), logBefore + (credited ? 1u : 0u));
        if (credited) {
            EXPECT_EQ(status_->transactionLog().back()->oid(), "daily");
        }
        // No time passes between the end of the spin and these checks, so the jingle has to start
        // with the last tick. A losing slot plays neither of the two.
        EXPECT_EQ(playsOf("roulette_megawin").size(), value > 4 ? 1u : 0u);
        EXPECT_EQ(playsOf("roulette_win").size(), value >= 1 && value <= 4 ? 1u : 0u);
        // By now the popup is up. The balance is compared once more below, because showing the
        // popup must not add the prize a second time.
        runFor(3);
        ASSERT_TRUE(wheel()->popup());
        EXPECT_EQ(wheel()->popup()->tag(), value > 0 ? QZWheelView::kGoodPopupTag : QZWheelView::kBadPopupTag);
        EXPECT_EQ(status_->toothpasteCount(), before + (credited ? value : 0)) << "credited once";
        screen_->close();
        runFor(1);
    }
    EXPECT_FALSE(popupAtCredit) << "the credit comes before the popups";
    // Without this the loop could pass on losing spins alone and never test a credit.
    EXPECT_GE(valuesWon.size(), 4u) << "the seeds cover several outcomes";
    // The observer refers to local variables of this test and must not outlive them.
    platform::NotificationCenter::defaultCenter().removeObserver(token);
}

} // namespace
} // namespace minigames_test
