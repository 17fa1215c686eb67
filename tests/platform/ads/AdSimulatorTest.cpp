/*
 * Checks the simulated ad backend: loads that answer later, readiness and showing for each kind of
 * ad, and the record of calls. The tests set up a simulator, call it as a client would, and move a
 * manual clock with runFor. A load does not answer inside the call, so its result can be read only
 * after the clock has moved. The load helpers go through the fixture's ads member, and a test that
 * wants them to use another simulator has to assign it there first.
 */
#include "platform/ads/AdSimulator.h"

#include "platform/foundation/Services.h"
#include "platform/testing/ManualClockTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

using platform::AdKind;
using platform::AdSimulator;

class AdSimulatorTest : public platform::ManualClockTest {
protected:
    // A test may install its own ad service, which is shared by the whole process. Resetting the
    // services keeps it from reaching the next test.
    void TearDown() override {
        platform::Services::reset();
        ManualClockTest::TearDown();
    }
    // The answer outlives the caller's frame: a load still pending when the caller moves on
    // answers later.
    std::shared_ptr<std::optional<AdSimulator::LoadResult>> load(AdKind kind) {
        // Two levels: the pointer is always set, while the optional inside stays empty until the
        // answer comes. The callback holds its own reference to it.
        auto answer = std::make_shared<std::optional<AdSimulator::LoadResult>>();
        ads->load(kind, "p", [answer](const auto& result) { *answer = result; });
        EXPECT_FALSE(*answer) << "never answered inline";
        return answer;
    }
    // Returns a copy of whatever has arrived by then, which is empty if the simulator's delay is
    // longer than the wait.
    std::optional<AdSimulator::LoadResult> loadAndWait(AdKind kind, double wait) {
        auto answer = load(kind);
        runFor(wait);
        return *answer;
    }
    std::shared_ptr<AdSimulator> ads = std::make_shared<AdSimulator>();
};

TEST_F(AdSimulatorTest, TheDefaultBackendHasNothingReadyAndLoadsFindNoFill) {
    auto service = platform::AdService::current();
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(service);
    ASSERT_NE(simulator, nullptr);
    for (auto kind : {AdKind::banner, AdKind::interstitial, AdKind::premium, AdKind::rewardedVideo}) {
        EXPECT_FALSE(service->isReady(kind, "main")) << platform::adKindName(kind);
        EXPECT_FALSE(service->show(kind, "main", false).shown) << platform::adKindName(kind);
    }
    // Points the load helper at the default service, so that the load below tests that one and not
    // the fixture's own simulator.
    ads = simulator;
    auto answer = loadAndWait(AdKind::banner, 0.01);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->filled);
    EXPECT_EQ(answer->error, AdSimulator::kNoFillError);

    auto installed = std::make_shared<AdSimulator>();
    platform::Services::install<platform::AdService>(installed);
    // The same object has to come back, so an installed service takes the place of the default
    // one.
    EXPECT_EQ(platform::AdService::current(), installed);
}

TEST_F(AdSimulatorTest, LoadsAnswerAfterTheDelayWithFillOrTheFailure) {
    // The inputs are fill and failure, the rest is the expected outcome. The last case sets both,
    // and the failure wins: a kind with fill still answers "timeout" and does not become ready.
    struct Case {
        bool fill;
        std::optional<std::string> failure;
        bool filled;
        std::optional<std::string> error;
        bool readyAfter;
    };
    const Case cases[] = {
        {true, std::nullopt, true, std::nullopt, true},
        {false, std::nullopt, false, AdSimulator::kNoFillError, false},
        {true, "timeout", false, "timeout", false},
    };
    for (const auto& c : cases) {
        // A new simulator for each case, so that no failure or readiness is left over from the one
        // before.
        ads = std::make_shared<AdSimulator>();
        ads->setFill(AdKind::interstitial, c.fill);
        ads->setFailure(AdKind::interstitial, c.failure);
        ads->setDelay(AdKind::interstitial, 2.0);
        auto answer = load(AdKind::interstitial);
        // The waits end at 1.99 s and 2.01 s, on either side of the delay of 2 s.
        runFor(1.99);
        EXPECT_FALSE(*answer) << "not before the delay";
        runFor(0.02);
        ASSERT_TRUE(*answer);
        EXPECT_EQ((*answer)->filled, c.filled);
        EXPECT_EQ((*answer)->error, c.error);
        EXPECT_EQ(ads->isReady(AdKind::interstitial, "p"), c.readyAfter);
        EXPECT_FALSE(ads->isReady(AdKind::banner, "p")) << "readiness is per kind";
    }
    std::optional<AdSimulator::LoadResult> answer;
    ads = std::make_shared<AdSimulator>();
    ads->setFill(AdKind::banner, true);
    // No delay is set here, and 0.01 s is enough for the answer. The callback writes to a local
    // variable, which still exists when runFor delivers it.
    ads->load(AdKind::banner, "p", [&answer](const auto& result) { answer = result; });
    runFor(0.01);
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->filled);
    EXPECT_FALSE(answer->error);
}

TEST_F(AdSimulatorTest, ShowsOnlyReadyAdsAndFloatsPremiumAdsWhenAskedOrTold) {
    ads->setReady(AdKind::premium, true);
    ads->setReady(AdKind::interstitial, true);
    EXPECT_EQ(ads->show(AdKind::premium, "a", false).floater, false);
    EXPECT_EQ(ads->show(AdKind::premium, "b", true).floater, true);
    EXPECT_EQ(ads->show(AdKind::interstitial, "c", true).floater, false) << "only premium ads float";
    // From here on premium ads float even when the caller passes false. Before this call only the
    // argument decided.
    ads->setFloater(true);
    auto shown = ads->show(AdKind::premium, "d", false);
    EXPECT_TRUE(shown.shown);
    EXPECT_TRUE(shown.floater);
    EXPECT_TRUE(ads->isShown(AdKind::premium));
    ads->close(AdKind::premium, "d");
    EXPECT_FALSE(ads->isShown(AdKind::premium));
    EXPECT_TRUE(ads->isReady(AdKind::premium, "d")) << "a show does not use the ad up";

    // The failure overrides the readiness set at the start of the test, which was still in force
    // after the show and the close.
    ads->setFailure(AdKind::premium, "broken");
    EXPECT_FALSE(ads->isReady(AdKind::premium, "e"));
    EXPECT_FALSE(ads->show(AdKind::premium, "e", false).shown);
}

TEST_F(AdSimulatorTest, RecordsEveryCallInOrder) {
    // A load may come without a callback. The short run at the end lets this one come due, to show
    // that nobody listening does no harm.
    ads->load(AdKind::banner, "adam,other", nullptr);
    ads->isReady(AdKind::rewardedVideo, "store");
    ads->show(AdKind::premium, "pos1", false);
    ads->close(AdKind::premium, "pos1");
    runFor(0.01);
    // Each entry holds the kind, the name of the call and the placement just as passed, so
    // "adam,other" stays one string. Queries such as isReady are recorded too, even when nothing
    // is ready.
    const std::vector<AdSimulator::Call> expected = {{AdKind::banner, "load", "adam,other"},
                                                     {AdKind::rewardedVideo, "isReady", "store"},
                                                     {AdKind::premium, "show", "pos1"},
                                                     {AdKind::premium, "close", "pos1"}};
    EXPECT_EQ(ads->calls(), expected);
    // With a name, calls() returns only the entries for that call.
    EXPECT_EQ(ads->calls("show"), std::vector<AdSimulator::Call>{expected[2]});
    ads->clearCalls();
    EXPECT_TRUE(ads->calls().empty());
}

} // namespace
