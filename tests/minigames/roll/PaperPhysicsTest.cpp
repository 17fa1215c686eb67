/*
 * Steps the hanging strip of paper at 30 frames a second and checks its two chains of bodies
 * against the vertices built from them. The physics draws its random kicks from the shared Random,
 * so a test installs the generator it needs before the step that should use it: a fixed value for
 * no kick, a script for a chosen one, a seed for a repeatable run.
 */
#include "minigames/toilet/PaperPhysics.h"

#include "platform/core/CoreState.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDt = 1.0f / 30;

class PaperPhysicsTest : public ::testing::Test {
protected:
    void TearDown() override { platform::resetCoreStateForTesting(); }
    static void noKicks() {
        platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{1}));
    }
};

TEST_F(PaperPhysicsTest, ChainsHangFromStaticBodiesAndFeedTheVertices) {
    noKicks();
    PaperPhysics physics;
    ASSERT_EQ(physics.chainLength(), 15);
    const auto topLeft = physics.leftBody(0), topRight = physics.rightBody(0);
    for (int frame = 0; frame < 60; ++frame)
        physics.step(kDt);
    EXPECT_EQ(physics.leftBody(0).x, topLeft.x);
    EXPECT_EQ(physics.leftBody(0).y, topLeft.y);
    EXPECT_EQ(physics.rightBody(0).y, topRight.y);
    for (int j = 1; j < physics.chainLength(); ++j) {
        for (auto body : {&PaperPhysics::leftBody, &PaperPhysics::rightBody}) {
            const auto a = (physics.*body)(j - 1), b = (physics.*body)(j);
            EXPECT_NEAR(std::hypot(a.x - b.x, a.y - b.y), 9.3739f, 0.2f) << j;
        }
        // Two vertices per row, the right edge at the even index and the left at the odd one: row
        // 3 is vertices 6 and 7. The body's y goes to position[1] and its x to position[2].
        const auto& right = physics.vertices()[static_cast<std::size_t>(2 * j)];
        const auto& left = physics.vertices()[static_cast<std::size_t>(2 * j + 1)];
        EXPECT_EQ(right.position[1], physics.rightBody(j).y);
        EXPECT_EQ(right.position[2], physics.rightBody(j).x);
        EXPECT_EQ(left.position[1], physics.leftBody(j).y);
        EXPECT_EQ(left.position[2], physics.leftBody(j).x);
        EXPECT_FLOAT_EQ(right.position[0], 13.1075f); // x never changes
    }
}

TEST_F(PaperPhysicsTest, AScriptedKickPushesTheChosenBody) {
    noKicks();
    PaperPhysics calm;
    // r1 = 0 kicks; r2 = 3 picks the left chain's body 2 with impulse (8, 0).
    platform::Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{0, 3}));
    PaperPhysics kicked;
    kicked.step(kDt);
    // Both strips draw from the same shared generator, so the script must be gone before calm
    // steps. Each strip takes four steps in all, and the two differ only in the first.
    noKicks();
    calm.step(kDt);
    for (int frame = 0; frame < 3; ++frame) {
        kicked.step(kDt);
        calm.step(kDt);
    }
    EXPECT_GT(kicked.leftBody(2).x - calm.leftBody(2).x, 0.5f);
    // The chains share their points and collide, so the other edge is only nudged.
    EXPECT_LT(std::abs(kicked.rightBody(2).x - calm.rightBody(2).x), 0.25f);
}

TEST_F(PaperPhysicsTest, LongRunsStayInTheStripsBoxAndRepeatBySeed) {
    auto run = [](std::uint64_t seed) {
        platform::Random::setShared(std::make_shared<platform::DefaultRandom>(seed));
        PaperPhysics physics;
        for (int frame = 0; frame < 900; ++frame) // 30 s
            physics.step(kDt);
        return physics.vertices();
    };
    const auto first = run(11);
    for (const auto& v : first) {
        for (float p : v.position)
            ASSERT_TRUE(std::isfinite(p));
        // Fourteen links of about 9.3739 make a straight chain about 131.2 long, which is less
        // than the 150 and 140 allowed here.
        EXPECT_GT(v.position[1], -150);
        EXPECT_LT(v.position[1], 1);
        EXPECT_LT(std::abs(v.position[2] - 17.8576f), 140);
    }
    const auto second = run(11);
    // No tolerance here: one seed and one sequence of steps must give the very same floats.
    for (std::size_t i = 0; i < first.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(first[i].position[c], second[i].position[c]);
}

} // namespace
