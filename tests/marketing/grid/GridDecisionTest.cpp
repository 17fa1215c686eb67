// The fetch decision as one table, and its wiring: the force flag, the 20 s spacing and the
// invalidated cache date through the real grid.

#include "GridFixture.h"

#include "marketing/detail/GridDecision.h"

#include "platform/foundation/files/UserDefaults.h"

using namespace grid_test;
using marketing::detail::decideGridFetch;
using marketing::detail::GridDecision;
using marketing::detail::GridDecisionInput;

namespace {

// Each row starts from a cache that needs no fetch and changes only the fields its rule looks at,
// so a wrong answer points to one rule.
TEST(GridDecisionTable, EachRuleAndItsBoundary) {
    // Ages are counted back from this value. The row with the fixed date is the exception:
    // 1009152000 - 978307200 = 30844800, which lies after now, so it is a date ahead like the row
    // two days ahead.
    const double now = 1'000'000;
    struct Case {
        const char* name;
        GridDecisionInput in;
        GridDecision out;
    };
    // The last check lies an hour back, so the 20 s spacing stays out of the way, and Wi-Fi both
    // then and now keeps the connection rule quiet. A negative age puts the cache date after now.
    auto fresh = [&](double age) {
        GridDecisionInput in;
        in.cacheDate = now - age;
        in.now = now;
        in.lastDateCheck = now - 3600;
        in.lastFetchViaWifi = true;
        in.wifiReachable = true;
        return in;
    };
    // Takes the input by value and returns the changed copy, so rows cannot affect each other.
    auto with = [](GridDecisionInput in, auto change) {
        change(in);
        return in;
    };
    const Case cases[] = {
        {"86399 s old", fresh(86399), GridDecision::CheckReachability},
        {"86401 s old", fresh(86401), GridDecision::Fetch},
        {"no cache", with(fresh(0), [](auto& i) { i.cacheDate.reset(); }), GridDecision::Fetch},
        {"two days ahead", fresh(-2 * 86400), GridDecision::Fetch},
        {"fresh, cellular fetch, Wi-Fi now", with(fresh(10), [](auto& i) { i.lastFetchViaWifi = false; }),
         GridDecision::Fetch},
        {"fresh, cellular fetch, Wi-Fi now, splash pending",
         with(fresh(10), [](auto& i) { i.lastFetchViaWifi = false; i.newsSplashPending = true; }),
         GridDecision::CheckReachability},
        {"fresh, cellular fetch, no Wi-Fi",
         with(fresh(10), [](auto& i) { i.lastFetchViaWifi = false; i.wifiReachable = false; }),
         GridDecision::CheckReachability},
        {"stale, 19 s after the last request", with(fresh(90000), [&](auto& i) { i.lastDateCheck = now - 19; }),
         GridDecision::CheckReachability},
        {"stale, 21 s after the last request", with(fresh(90000), [&](auto& i) { i.lastDateCheck = now - 21; }),
         GridDecision::Fetch},
        {"stale, last request 19 s ahead", with(fresh(90000), [&](auto& i) { i.lastDateCheck = now + 19; }),
         GridDecision::CheckReachability},
        {"forced, fresh, 1 s after", with(fresh(10), [&](auto& i) { i.forced = true; i.lastDateCheck = now - 1; }),
         GridDecision::ForcedFetch},
        {"invalidated (2001)", with(fresh(0), [](auto& i) { i.cacheDate = 1009152000 - 978307200; }),
         GridDecision::Fetch},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decideGridFetch(c.in), c.out);
    }
}

// Gives the wired tests a suite of their own, since GoogleTest does not allow TEST and TEST_F in
// one suite.
class GridDecisionTest : public GridFixture {};

TEST_F(GridDecisionTest, RequestsAreSpacedAndForcingClearsTheFlag) {
    startUp();
    ASSERT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 1);
    // Makes the cache count as outdated, so the 20 s spacing is the only thing that can hold back
    // the next request.
    QZAppsGrid::invalidateLastCheckDate();
    runFor(19);
    grid()->updateGridItemsIfNeeded();
    runFor(0.5);
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 1) << "19 s after the last request";
    // 19 + 0.5 + 2 = 21.5 s have now passed since the first request, which is beyond the spacing.
    runFor(2);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 2) << "21 s after, the invalidated cache is fetched";

    // Set right after a load, when the cache is fresh and the spacing has not run out, so only the
    // force flag can cause the third request.
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    EXPECT_FALSE(grid()->forceGridRefreshFlag());
    ASSERT_TRUE(waitForLoads(3));
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 3) << "forced right away";
    // Moves past the spacing, so the fresh cache alone holds the request back. A flag left set
    // would show up as a fourth hit.
    runFor(30);
    grid()->updateGridItemsIfNeeded();
    runFor(1);
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 3) << "the next decision is not forced";
}

} // namespace
