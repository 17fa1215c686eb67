/*
 * Checks the generator's start position, wrap-around and shuffling by controlling the numbers it
 * draws. A scripted or seeded source is installed as the shared Random before the generator is
 * created, because a random start is drawn during creation.
 */
#include "shell/foundation/QZPermutationGenerator.h"

#include "platform/core/CoreState.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"

#include <gtest/gtest.h>

#include <set>

using namespace platform;

namespace {

class PermutationGeneratorTest : public ::testing::Test {
protected:
    // Puts back the shared Random, which would otherwise carry a test's script into the next one.
    void TearDown() override { resetCoreStateForTesting(); }
};

} // namespace

TEST_F(PermutationGeneratorTest, EmptyArrayAnswersNothingAndStartsAtZero) {
    Random::setShared(std::make_shared<SequenceRandom>(std::vector<std::uint64_t>{5}));
    // A random start is requested, but with a count of zero there is nothing to take 5 modulo of,
    // so the index stays 0.
    auto generator = QZPermutationGenerator::create({}, true, true);
    EXPECT_EQ(generator->lastIndex(), 0);
    EXPECT_EQ(generator->count(), 0);
    EXPECT_FALSE(generator->nextObject());
    EXPECT_FALSE(generator->currentObject());
    generator->setPermutateOnRestart(true);
    EXPECT_FALSE(generator->nextObject());
    EXPECT_EQ(generator->lastIndex(), 0);
}

TEST_F(PermutationGeneratorTest, DefaultHoldsZeroAndRandomStartDrawsModuloCount) {
    // Without arguments the generator holds the single element 0 and keeps repeating it.
    auto zero = QZPermutationGenerator::create();
    EXPECT_EQ(zero->nextObject(), Value(0));
    EXPECT_EQ(zero->nextObject(), Value(0));

    auto random = std::make_shared<SequenceRandom>(std::vector<std::uint64_t>{7});
    Random::setShared(random);
    auto generator = QZPermutationGenerator::create(Array{"a", "b", "c"}, false, true);
    EXPECT_EQ(generator->lastIndex(), 1); // 7 mod 3
    EXPECT_EQ(random->requestedBounds(), std::vector<std::uint64_t>{3});
    // Looking at the current element does not advance: the nextObject() after it still gives "b".
    EXPECT_EQ(generator->currentObject(), Value("b"));
    EXPECT_EQ(generator->nextObject(), Value("b"));
    EXPECT_EQ(generator->nextObject(), Value("c"));
    EXPECT_EQ(generator->nextObject(), Value("a")); // wraps
    EXPECT_TRUE(generator->containsObject(Value("c")));
    EXPECT_FALSE(generator->containsObject(Value("d")));
}

TEST_F(PermutationGeneratorTest, ShuffleMovesTheOldLastElementAwayFromTheFront) {
    // Exchanges (0,2), then draws that leave the rest alone: "c" ends first, as it was last.
    Random::setShared(
        std::make_shared<SequenceRandom>(std::vector<std::uint64_t>{0, 2, 1, 1, 0, 0, 2, 2, 1, 1, 0, 0}));
    auto generator = QZPermutationGenerator::create(Array{"a", "b", "c"}, false, false);
    // The script is used as index pairs: 0,2 exchanges the ends, and the pairs after it exchange
    // an element with itself. The final swap of first and last undoes the first exchange, so the
    // expected order equals the initial one.
    generator->repermutate();
    // After (0,2): c b a; the old last "c" is first, so first and last change places.
    EXPECT_EQ(generator->nextObject(), Value("a"));
    EXPECT_EQ(generator->nextObject(), Value("b"));
    EXPECT_EQ(generator->nextObject(), Value("c"));
}

TEST_F(PermutationGeneratorTest, WrapsNeverRepeatAnElement) {
    // The fixed seed makes the 9000 draws the same on every run.
    Random::setShared(std::make_shared<DefaultRandom>(1234));
    auto generator = QZPermutationGenerator::create(Array{"a", "b", "c"});
    generator->setPermutateOnRestart(true);
    // Starts as null, which equals none of the elements, so the first draw passes.
    Value previous;
    for (int i = 0; i < 3000; ++i) {
        std::set<std::string> round;
        for (int k = 0; k < 3; ++k) {
            const Value next = *generator->nextObject();
            // previous carries over between rounds, so this also covers the seam: a round ending
            // in "c" must not be followed by one starting with "c".
            ASSERT_NE(next, previous) << "at draw " << i * 3 + k;
            round.insert(next.asString());
            previous = next;
        }
        EXPECT_EQ(round.size(), 3u); // every element once per round
    }
}
