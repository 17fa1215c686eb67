// The query of the grid request as the fake server sees it, the other parameter sets, and the
// usage time it reports.

#include "../grid/GridFixture.h"

#include "marketing/news/QZNews.h"

#include "shell/foundation/QZUIDeviceHardware.h"
#include "shell/foundation/QZUtils.h"

#include "platform/foundation/time/TimeZone.h"
#include "platform/foundation/files/UserDefaults.h"

#include <set>

using namespace grid_test;

namespace {

// Reads back the query that the fake servers received, so the checks cover what was really sent
// and not only what the parameter code built.
class GridParamsTest : public GridFixture {
protected:
    // A set drops repeated names, so a test that cares about duplicates also has to compare the
    // size of the query itself.
    std::set<std::string> keys(const MakerRequest& r) {
        std::set<std::string> out;
        for (const auto& [k, v] : r.query)
            out.insert(k);
        return out;
    }
    // Sends one forced grid request and answers the query it carried.
    MakerRequest forcedRequest() {
        // These 30 s count as usage time too, which the usage test below includes in its sums.
        runFor(30);
        // The count is taken before the request so that the wait ends with this load and not an
        // earlier one.
        const int before = loaded;
        grid()->setForceGridRefreshFlag(true);
        grid()->updateGridItemsIfNeeded();
        EXPECT_TRUE(waitForLoads(before + 1));
        return gridRequests(primary).back();
    }
};

TEST_F(GridParamsTest, QueryHoldsTheStandardAndGridPairs) {
    // The phone is told to withhold both identifiers, which is why vid and aid are missing from
    // the expected names.
    auto profile = platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone4Inch);
    profile.setOffers(platform::DeviceProfile::kVendorIdentifier, false);
    profile.setOffers(platform::DeviceProfile::kAdvertisingIdentifier, false);
    platform::DeviceProfile::setCurrent(profile);
    grid()->setVideoSharingGalleryEnabled(true);
    // The value comes first and the name second: this pair travels as cm=1. It has to be added
    // before startUp(), which sends the request examined below.
    grid()->addOptionalUrlParameter("1", "cm");
    startUp();
    const auto first = gridRequests(primary).at(0);
    const std::set<std::string> expected = {"v", "lv", "iapu", "model", "uid", "os", "lc", "qzmsg", "wifi", "appname",
                                            "ut", "last_update", "h", "w", "ssc", "compression", "vsg", "newsTs", "cm",
                                            "adOffers"};
    EXPECT_EQ(keys(first), expected) << "no vid, aid, pnd, rp or countryCodeOverride without a source";
    EXPECT_EQ(first.query.size(), expected.size()) << "each once";
    EXPECT_EQ(first.param("v"), "1.2.3");
    EXPECT_EQ(first.param("lv"), "2.9.5");
    EXPECT_EQ(first.param("iapu"), "0");
    EXPECT_EQ(first.param("model"), QZUIDeviceHardware::platform());
    EXPECT_EQ(first.param("uid"), QZUtils::appUUID());
    EXPECT_EQ(first.param("wifi"), "true");
    EXPECT_EQ(first.param("appname"), "qztuftin");
    EXPECT_EQ(first.param("ut"), "0");
    EXPECT_EQ(first.param("last_update"), "0");
    // The size is given in points, 320 by 568, and the scale of 2.0 travels separately as ssc.
    EXPECT_EQ(first.param("h"), "568");
    EXPECT_EQ(first.param("w"), "320");
    EXPECT_EQ(first.param("ssc"), "2.0");
    EXPECT_EQ(first.param("compression"), "zip");
    EXPECT_EQ(first.param("vsg"), "true");
    EXPECT_EQ(first.param("newsTs"), "0");
    EXPECT_EQ(first.param("cm"), "1");
    EXPECT_EQ(first.param("adOffers"), "false");

    // From here on the optional sources are filled in one by one, and a second request shows the
    // pairs that the first one lacked.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPhone4Inch));
    grid()->setSendRewardedPushParam(true);
    grid()->setPushPayload({{"pnd", "promo&id=7"}});
    grid()->setCountryCodeOverride("SI");
    grid()->setInAppPurchaseUpgrade(true);
    grid()->addOptionalUrlParameter("maybe", "wifi");
    const auto later = forcedRequest();
    EXPECT_EQ(later.param("rp"), "true");
    EXPECT_EQ(later.param("pnd"), "promo&id=7") << "reserved characters travel percent-encoded";
    EXPECT_EQ(later.param("countryCodeOverride"), "SI");
    EXPECT_EQ(later.param("iapu"), "1");
    EXPECT_EQ(later.param("wifi"), "maybe") << "an optional pair replaces the standard one";
    // The value is checked as a raw pair as well, to show that wifi=maybe went out exactly once.
    EXPECT_EQ(later.queryPairs().count({"wifi", "maybe"}), 1u);
    EXPECT_EQ(later.param("last_update"), "800000000") << "the cache saved by the first load";
    EXPECT_FALSE(later.param("newsTs"));
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("gViaWifi") == false)
        << "the request's own wifi pair said it was not Wi-Fi";
}

TEST_F(GridParamsTest, DeviceIdsAreSentWhenThePlatformHasThem) {
    startUp();
    const auto request = gridRequests(primary).at(0);
    EXPECT_EQ(request.param("vid"), QZUtils::getQZVendorId());
    EXPECT_TRUE(request.param("vid") && request.param("aid"));
}

TEST_F(GridParamsTest, PushAndVideoSetsCarryTheStandardZoneOffset) {
    platform::DeviceProfile profile;
    ASSERT_TRUE(profile.setTimeZoneName("Europe/Ljubljana"));
    platform::DeviceProfile::setCurrent(profile);
    // In July the zone is two hours ahead, 7200 s, but the offset sent is the standard 3600. A
    // date in winter could not tell the two apart.
    clock().setNow(platform::Date::fromUnix(1719792000).seconds); // 1 July 2024, summer time
    const auto push = grid()->genericPushParameters();
    EXPECT_EQ(push.get("tz").asString(), "Europe/Ljubljana");
    EXPECT_EQ(push.get("tzo").asString(), "3600") << "daylight saving left out";
    for (const char* key : {"appname", "v", "iapu", "model", "uid", "os", "lc"})
        EXPECT_TRUE(push.find(key)) << key;
    EXPECT_EQ(grid()->genericVideoParameters().get("tzo").asString(), "3600");
    // This set gives the same hour in milliseconds, 3600000, and has the slash in the zone name
    // percent-encoded.
    EXPECT_EQ(QZAppsGrid::getTimeZoneInfoParams(), "timeZoneId=Europe%2FLjubljana&timeZoneOffset=3600000");
    // rfind with position 0 tests for a prefix. The address already has a query, so the standard
    // pairs are joined with "&" and the existing x=1 stays in front.
    EXPECT_EQ(grid()->createNewsUrlByAddingStdParams("http://n.example/a?x=1").rfind("http://n.example/a?x=1&v=", 0), 0u);
}

TEST_F(GridParamsTest, UsageTimeIsFrozenAfterAFailureUntilASuccess) {
    // The stored 120 s must be in place before grid() is first called; the 300 s that follow are
    // added to it, which gives the 420 sent below.
    platform::UserDefaults::standard().setInteger("g_cut", 120);
    // Both servers have to fail, since a success from the fallback would count as a delivered
    // report.
    primary.script(MakerServer::kGridPhoneRoute, {.status = 500});
    fallback.script(MakerServer::kGridPhoneRoute, {.status = 500});
    grid(); // starts counting now
    clock().advance(300);
    startUp();
    EXPECT_EQ(gridRequests(primary).at(0).param("ut"), "420");
    EXPECT_EQ(gridRequests(fallback).at(0).param("ut"), "420");
    // The failure moves the 420 s to g_put, where they stay unchanged until delivered, and g_cut
    // starts again from 0.
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("g_put"), 420);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("g_cut"), 0);

    clock().advance(50);
    primary.script(MakerServer::kGridPhoneRoute, {.status = 500});
    auto failed = forcedRequest();
    EXPECT_EQ(failed.param("ut"), "420") << "still the frozen value";
    grid()->updateUsageTime(false);
    // 80 is the 50 s advanced above plus the 30 s that forcedRequest() runs before sending. This
    // time is counted apart and not added to the frozen 420.
    EXPECT_EQ(grid()->usageTimeCurrent(), 80) << "the use since the failure counts from 0";

    forcedRequest(); // succeeds, and the value it sent is still the frozen one
    EXPECT_EQ(gridRequests(primary).back().param("ut"), "420");
    // A success clears the frozen value and the time counted beside it, so the next request
    // reports only its own 30 s.
    EXPECT_EQ(grid()->usageTimePrevious(), 0);
    EXPECT_EQ(forcedRequest().param("ut"), "30") << "counted anew from the success";
}

TEST_F(GridParamsTest, ClockSetBackCountsNoUsage) {
    platform::UserDefaults::standard().setInteger("g_cut", 0);
    grid();
    // The clock now stands before the moment counting began, which would make the difference
    // -5000; it is counted as 0.
    clock().setNow(clock().now() - 5000);
    grid()->updateUsageTime(true);
    EXPECT_EQ(grid()->usageTimeCurrent(), 0);
    EXPECT_EQ(grid()->getUserUsageTimeForUrl(), 0);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("g_cut"), 0);
    // Counting resumes from the earlier time, so 10 s later the stored value is 10. Were the old
    // start kept, the difference would still be negative.
    clock().advance(10);
    grid()->updateUsageTime(true);
    EXPECT_EQ(platform::UserDefaults::standard().integerForKey("g_cut"), 10);
}

} // namespace
