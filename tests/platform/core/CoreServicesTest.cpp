/*
 * Checks core services that keep process-wide state: the shared random source, the log's sinks,
 * the class registry and the terminate hook. Tests change that state through static calls, and the
 * fixture's TearDown resets it afterwards. Exiting for real is checked apart from the fixture, in
 * a child process.
 */
#include "platform/core/ClassRegistry.h"
#include "platform/core/CoreState.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SequenceRandom.h"
#include "platform/core/Terminate.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace platform;

namespace {

class CoreServicesTest : public ::testing::Test {
protected:
    void TearDown() override { resetCoreStateForTesting(); }
};

class Pet : public Object {
public:
    std::string className() const override { return "Pet"; }
};

} // namespace

TEST_F(CoreServicesTest, SeededRandomRepeatsAndStaysInRange) {
    // Equal seeds give equal sequences only if both generators get the same calls in the same
    // order, so the loop pairs each draw from a with one from b.
    DefaultRandom a(7), b(7);
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 200; ++i) {
        const auto x = a.uniform(12);
        EXPECT_EQ(x, b.uniform(12));
        EXPECT_LT(x, 12u);
        seen.insert(x);
        const double u = a.unit();
        EXPECT_EQ(u, b.unit());
        EXPECT_GE(u, 0.0);
        EXPECT_LT(u, 1.0);
    }
    // 200 draws must have hit all twelve values, 0 to 11.
    EXPECT_EQ(seen.size(), 12u);
    // An empty range yields 0 instead of failing.
    EXPECT_EQ(a.uniform(0), 0u);
    EXPECT_EQ(a.uniform(1), 0u);
}

TEST_F(CoreServicesTest, SharedRandomIsReplaceableAndResets) {
    auto script = std::make_shared<SequenceRandom>(std::vector<std::uint64_t>{3, 14, 5}, std::vector<double>{0.5, 2.0});
    Random::setShared(script);
    EXPECT_EQ(Random::shared().uniform(10), 3u);
    EXPECT_EQ(Random::shared().uniform(10), 4u); // 14 reduced into [0, 10)
    EXPECT_EQ(Random::shared().uniform(10), 5u);
    EXPECT_EQ(Random::shared().uniform(10), 3u); // the script repeats
    EXPECT_EQ(Random::shared().unit(), 0.5);
    EXPECT_LT(Random::shared().unit(), 1.0); // clamped
    // Only the four uniform calls are recorded; the two unit calls add no bound.
    EXPECT_EQ(script->requestedBounds(), (std::vector<std::uint64_t>{10, 10, 10, 10}));

    resetCoreStateForTesting();
    // The test still holds script, so a new generator cannot have reused its address.
    EXPECT_NE(Random::sharedPtr(), script);
}

// A fuzzing run's default seed outlives the resets its harnesses make between inputs.
TEST_F(CoreServicesTest, TheDefaultSeedRepeatsTheSharedDrawsAfterEachReset) {
    auto draws = [] { return std::vector<std::uint64_t>{Random::shared().uniform(1000000), Random::shared().uniform(1000000)}; };
    Random::setDefaultSeed(9);
    // The reset makes the shared source start again from the seed just set.
    resetCoreStateForTesting();
    const auto first = draws();
    resetCoreStateForTesting();
    EXPECT_EQ(draws(), first);
    // Resets do not clear the default seed, so it has to be removed by hand or it would carry over
    // into later tests.
    Random::setDefaultSeed(std::nullopt);
    resetCoreStateForTesting();
    // Two unseeded draws below 1,000,000 match the first pair about once in 10^12 runs.
    EXPECT_NE(draws(), first);
}

TEST_F(CoreServicesTest, LogReachesEverySinkUntilRemoved) {
    Log::setWritesToStandardError(false);
    std::vector<std::string> first, second;
    const auto a = Log::addSink([&](LogLevel level, const std::string& text) {
        first.push_back(std::string(Log::levelName(level)) + ":" + text);
    });
    Log::addSink([&](LogLevel, const std::string& text) { second.push_back(text); });
    Log::warning("low disk");
    Log::removeSink(a);
    // Sent after the first sink is gone, so only the second list gets it.
    Log::info("saved");
    EXPECT_EQ(first, (std::vector<std::string>{"warning:low disk"}));
    EXPECT_EQ(second, (std::vector<std::string>{"low disk", "saved"}));
}

TEST_F(CoreServicesTest, SinkMayLogAndRemoveItself) {
    Log::setWritesToStandardError(false);
    std::vector<std::string> lines;
    Log::SinkId id = 0;
    // The sink captures id by reference because addSink returns the value only after the lambda
    // has been built. On "one" it records the text, removes itself and logs again; neither "from
    // sink" nor "two" reaches it.
    id = Log::addSink([&](LogLevel, const std::string& text) {
        lines.push_back(text);
        Log::removeSink(id);
        if (text == "one")
            Log::info("from sink"); // no deadlock; the sink is already gone
    });
    Log::info("one");
    Log::info("two");
    EXPECT_EQ(lines, (std::vector<std::string>{"one"}));
}

TEST_F(CoreServicesTest, ClassRegistryMakesRegisteredClasses) {
    ClassRegistry::registerClass<Pet>("Pet", {"Animal"});
    auto made = ClassRegistry::create("Pet");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->className(), "Pet");
    EXPECT_NE(made, ClassRegistry::create("Pet")); // a new object each time
    // The hierarchy is the class itself, the ancestors given at registration, then NSObject.
    // Neither "Animal" nor "Unknown" has to be registered.
    EXPECT_EQ(ClassRegistry::classHierarchy("Pet"), (std::vector<std::string>{"Pet", "Animal", "NSObject"}));
    EXPECT_EQ(ClassRegistry::classHierarchy("Unknown"), (std::vector<std::string>{"Unknown", "NSObject"}));
    EXPECT_EQ(ClassRegistry::create("Unknown"), nullptr);
    ClassRegistry::unregisterClass("Pet");
    EXPECT_FALSE(ClassRegistry::isRegistered("Pet"));
    EXPECT_EQ(ClassRegistry::create("Pet"), nullptr);
}

TEST_F(CoreServicesTest, TerminateWithHookThrowsInsteadOfExiting) {
    int seen = -1;
    setTerminateHook([&](int code) { seen = code; });
    try {
        platform::terminate(1);
        // Reached only if terminate comes back without throwing.
        FAIL() << "terminate returned";
    } catch (const TerminateCalled& e) {
        EXPECT_EQ(e.code(), 1);
    }
    // The hook has run with the same code before the exception arrives.
    EXPECT_EQ(seen, 1);
}

TEST(CoreTerminateDeathTest, TerminateWithoutHookExitsWithCode) {
    // EXPECT_EXIT runs the call in a child process, so the exit does not end the test program.
    EXPECT_EXIT(platform::terminate(3), ::testing::ExitedWithCode(3), "");
}
