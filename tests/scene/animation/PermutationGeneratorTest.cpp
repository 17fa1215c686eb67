/*
 * Checks a list that hands out its elements in turn, wraps at the end and can shuffle itself at
 * creation and at each restart. The shuffle draws from the shared random source, so the tests
 * install a seeded or scripted one before creating a generator. The last test uses the same class
 * as a group of animations, where playing one sends the others back to their first frame.
 */
#include "scene/animation/PermutationGenerator.h"

#include "scene/animation/RepeatedAnimation.h"
#include "platform/core/SequenceRandom.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using platform::Random;

namespace {

class PermutationGeneratorTest : public ::testing::Test {
protected:
    // The random source is shared by the whole process, so a scripted one must not stay behind for
    // later tests.
    void TearDown() override { Random::resetShared(); }
};

} // namespace

TEST_F(PermutationGeneratorTest, AReshuffledCycleNeverBeginsWithTheElementThatEndedThePreviousOne) {
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        Random::setShared(std::make_shared<platform::DefaultRandom>(seed));
        auto sounds = PermutationGenerator<std::string>::create({"A", "B", "C"});
        sounds->setPermutateOnRestart(true);
        // No element is an empty string, so the first cycle passes the comparison with last.
        std::string last;
        for (int cycle = 0; cycle < 20; ++cycle) {
            std::vector<std::string> seen;
            for (int i = 0; i < 3; ++i)
                seen.push_back(*sounds->nextObject());
            // Three different values in three calls mean that the cycle is a full permutation,
            // without repeats or gaps.
            ASSERT_EQ((std::set<std::string>(seen.begin(), seen.end())).size(), 3u) << "seed " << seed;
            ASSERT_NE(seen.front(), last) << "seed " << seed << " cycle " << cycle;
            last = seen.back();
        }
    }
}

TEST_F(PermutationGeneratorTest, ShufflingSwapsTheEndsWhenTheLastElementCameFirst) {
    // Six draws for three elements: (2, 0) brings C first, then no exchange.
    Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{2, 0, 1, 1, 0, 0}));
    auto generator = PermutationGenerator<std::string>::create({"A", "B", "C"});
    // The draws turn the list into C, B, A. C ended the order before, so the first and last
    // elements change places, which gives A, B, C again.
    EXPECT_EQ(generator->array(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(PermutationGenerator<std::string>::permutateArray({"only"}), std::vector<std::string>{"only"});
}

TEST_F(PermutationGeneratorTest, IndexRulesAndEmptyLists) {
    Random::setShared(std::make_shared<platform::SequenceRandom>(std::vector<std::uint64_t>{2}));
    // The list isn't shuffled, but the starting place is drawn: 2 makes 30 the first element
    // handed out.
    auto started = PermutationGenerator<int>::create({10, 20, 30}, false, true);
    EXPECT_EQ(started->lastIndex(), 2);
    EXPECT_EQ(started->nextObject(), 30);
    EXPECT_EQ(started->nextObject(), 10); // wraps; the order stays without permutateOnRestart
    // The position has already moved on after 10 was returned, so currentObject gives the element
    // that comes next.
    EXPECT_EQ(started->currentObject(), 20);
    EXPECT_TRUE(started->containsObject(30));
    EXPECT_FALSE(started->containsObject(40));

    auto empty = PermutationGenerator<int>::create({}, true, true);
    EXPECT_FALSE(empty->nextObject());
    EXPECT_FALSE(empty->currentObject());
    EXPECT_EQ(empty->count(), 0);

    // Without a list the generator holds a single 0, unlike the explicitly empty list above.
    auto zero = PermutationGenerator<int>::create();
    EXPECT_EQ(zero->array(), std::vector<int>{0});
}

TEST_F(PermutationGeneratorTest, AGroupOfAnimationsHearsOfTheOneBeingPlayed) {
    auto a = SoundAnimation::initWithFolder<RepeatedAnimation>("a", std::nullopt);
    auto b = SoundAnimation::initWithFolder<RepeatedAnimation>("b", std::nullopt);
    a->setCurrentFrame(5);
    b->setCurrentFrame(5);
    auto group = PermutationGenerator<std::shared_ptr<SoundAnimation>>::create({a, b}, false, false);
    // The cast gives the argument the group's element type, as a is a pointer to
    // RepeatedAnimation.
    group->checkIfBetweenOtherAnimation(std::shared_ptr<SoundAnimation>(a));
    EXPECT_EQ(a->currentFrame(), 5); // the one played keeps its place
    EXPECT_EQ(b->currentFrame(), 0);
}
