// The banner view's choice of providers: weights and draws, the grid's tuning and when it is read,
// the parallel first pass, timeouts and late banners.

#include "BannerFixture.h"

namespace ads_test {
namespace {

using platform::AdOutcome;

class BannerChoiceTest : public BannerFixture {};

// Weights 3 and 1 add up to 4, and the draw is taken modulo that sum: 0 to 2 fall to mopub, 3
// falls to admob, and 7 becomes 3. Weights must be texts; numbers and negative values count as 0.
// With "-5" and "1" only admob has a share, so it goes first and mopub follows as a zero weight.
TEST_F(BannerChoiceTest, WeightsAndDrawsPickTheProviderAndZeroWeightsComeLastInListOrder) {
    struct Case {
        const char* name;
        std::optional<platform::Array> weights;
        std::uint64_t draw;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"r 0", platform::Array{"3", "1"}, 0, {"mopub", "admob"}},
        {"r 2", platform::Array{"3", "1"}, 2, {"mopub", "admob"}},
        {"r 3", platform::Array{"3", "1"}, 3, {"admob", "mopub"}},
        {"r 7 wraps to 3", platform::Array{"3", "1"}, 7, {"admob", "mopub"}},
        {"no weights", std::nullopt, 3, {"mopub", "admob"}},
        {"numbers count 0", platform::Array{platform::Value(3), platform::Value(1)}, 3, {"mopub", "admob"}},
        {"negative counts 0", platform::Array{"-5", "1"}, 0, {"admob", "mopub"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh simulator for each case, installed before the banner is made, so that
        // requested() holds the requests of this case alone.
        ads = std::make_shared<platform::AdSimulator>();
        platform::Services::install<platform::AdService>(ads);
        platform::Dictionary grid;
        if (c.weights)
            grid.set("adProviderWeights", *c.weights);
        writeGrid(grid);
        // The same value is scripted three times, so the draws after the first cannot bring in
        // another number.
        draws({c.draw, c.draw, c.draw});
        owner->events.clear();
        makeBanner({"mopub", "admob", "qzdefault"});
        banner->loadNewAd();
        runFor(1);
        EXPECT_EQ(requested(), c.order) << "the default is not a network of the simulator";
        EXPECT_EQ(displayedId(), QZAdProvider::kHouseDefault) << "the default only after both left the queue";
        EXPECT_EQ(owner->events, std::vector<std::string>{"load"});
        // The next makeBanner overwrites the member, and TearDown only sees the last banner. This
        // one has to be stopped here, or its refresh would go on into the next case.
        banner->pauseAutorefresh();
        banner->removeFromSuperview();
    }
}

TEST_F(BannerChoiceTest, TuningIsClampedAndReadOnlyAtTheNextSequenceStartAfterANewList) {
    struct Case {
        const char* timeout;
        const char* refresh;
        const char* wait;
        int loadTimeout, refreshInterval, parallelWait;
    };
    // A value below its lower limit gives way to the default, not to the limit: a timeout of "1"
    // becomes 10 although "2" is accepted, a refresh of "10" becomes 30 although "11" is accepted,
    // and a wait of "0" becomes 5. The other two rows pass unchanged.
    const Case cases[] = {
        {"1", "10", "0", 10, 30, 5}, {"2", "11", "2", 2, 11, 2}, {"12", "45", "7", 12, 45, 7}};
    for (const auto& c : cases) {
        writeGrid(
            {{"adLoadTimeout", c.timeout}, {"adRefreshInterval", c.refresh}, {"adParallelWaitTime", c.wait}});
        makeBanner({"mopub"});
        banner->loadNewAd();
        EXPECT_EQ(banner->loadTimeout(), c.loadTimeout);
        EXPECT_EQ(banner->refreshInterval(), c.refreshInterval);
        EXPECT_EQ(banner->parallelWait(), c.parallelWait);
        banner->pauseAutorefresh();
    }
    // The banner left by the last case runs with a timeout of 12. The new grid says 20, but
    // resuming keeps 12; only the new list followed by loadNewAd brings in the 20.
    writeGrid({{"adLoadTimeout", "20"}});
    banner->resumeAutorefresh();
    EXPECT_EQ(banner->loadTimeout(), 12) << "a grid value alone waits for a new list";
    // The list is given without the default provider, which the banner adds at the end because it
    // was made with defaults on.
    banner->setNewAdProviders(std::vector<std::string>{"admob"});
    EXPECT_EQ(banner->adProviders(), (std::vector<std::string>{"admob", "qzdefault"}));
    banner->loadNewAd();
    EXPECT_EQ(banner->loadTimeout(), 20);
}

TEST_F(BannerChoiceTest, TheFirstSequenceOnWifiAsksSeveralTogetherAndChoosesAmongTheFills) {
    writeGrid({{"adParallelRequests", "3"}, {"adProviderWeights", texts({"1", "1", "1", "1"})}});
    // MoPub fills after 1 s, AdMob declines after 0.5 s and InMobi fills after 2 s. The pass is
    // complete at 2 s, well before the 5 s wait runs out, and two fills are left to choose from.
    ads->setOutcomes("mopub", {AdOutcome::fill(1)});
    ads->setOutcomes("admob", {AdOutcome::noFill(0.5)});
    ads->setOutcomes("inmobi", {AdOutcome::fill(2)});
    // The first value decides between the two fills. Their weights of 1 and 1 make a sum of 2, so
    // 1 picks InMobi, the second; a 0 would have picked MoPub. The zeros then let the next
    // sequence start with the head of the list.
    draws({1, 0, 0, 0});
    makeBanner({"mopub", "admob", "inmobi", "domob"}, false);
    banner->loadNewAd();
    EXPECT_EQ(timeline(), (std::vector<std::string>{"t=0.00 request mopub", "t=0.00 request admob",
                                                    "t=0.00 request inmobi"}));
    runFor(2.1);
    EXPECT_EQ(displayedId(), QZAdProvider::kInMobi)
        << "chosen by the draw among the two that filled, at once";
    EXPECT_EQ(owner->events, std::vector<std::string>{"load"});

    // Brings the clock to 32.1 s, just past the two requests expected at 32.02 and 32.03.
    runFor(30);
    const auto lines = timeline();
    ASSERT_GE(lines.size(), 5u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[3], "t=32.02 request mopub") << "30 s after the banner was placed";
    EXPECT_EQ(lines[4], "t=32.03 request admob") << "the second sequence asks one provider at a time";
}

TEST_F(BannerChoiceTest, AParallelPassWithoutFillGoesOnWithTheRestAndCellularNeverUsesIt) {
    writeGrid({{"adParallelRequests", "3"}, {"adProviderWeights", texts({"1", "1", "1", "1"})}});
    // One network that never answers keeps the parallel pass open for its whole wait. The runs of
    // 4.9 s and 0.2 s look at it just before and just after the 5 s mark.
    ads->setOutcomes("mopub", {AdOutcome::silent()});
    draws({0, 0, 0, 0});
    makeBanner({"mopub", "admob", "inmobi", "domob"}, false);
    banner->loadNewAd();
    runFor(4.9);
    EXPECT_EQ(requested().size(), 3u);
    runFor(0.2);
    EXPECT_EQ(requested(), (std::vector<std::string>{"mopub", "admob", "inmobi", "domob"}))
        << "after the 5 s wait the fourth is asked alone";

    banner->pauseAutorefresh();
    banner->removeFromSuperview();
    ads = std::make_shared<platform::AdSimulator>();
    platform::Services::install<platform::AdService>(ads);
    // Set before the banner is made and loaded. The grid still allows three parallel requests, so
    // the count of 1 comes from the connection.
    reach->setStatus(platform::NetworkStatus::Cellular);
    writeGrid({{"adParallelRequests", "3"}, {"adProviderWeights", texts({"1", "1", "1", "1"})}});
    ads->setDefaultOutcome("mopub", AdOutcome::silent());
    makeBanner({"mopub", "admob", "inmobi", "domob"}, false);
    banner->loadNewAd();
    EXPECT_EQ(banner->parallelCount(), 1);
    EXPECT_EQ(requested().size(), 1u);
}

TEST_F(BannerChoiceTest, ASilentNetworkTimesOutAndALateBannerIsNeverPlaced) {
    writeGrid({{"adLoadTimeout", "12"}});
    // The fill is timed 2 s after the 12 s timeout, when AdMob has already been asked and has
    // declined at 13.01. The queue is empty by then and the failure has been told, so a fill at 14
    // must change neither the view nor the owner's events.
    ads->setOutcomes("mopub", {AdOutcome::fillAt(14)});
    ads->setOutcomes("admob", {AdOutcome::noFill(1)});
    makeBanner({"mopub", "admob"}, false);
    banner->loadNewAd();
    runFor(20);
    // Answers are included to show that the late fill really came and was dropped.
    EXPECT_EQ(timeline(true), (std::vector<std::string>{"t=0.00 request mopub", "t=12.01 request admob",
                                                        "t=13.01 nofill admob", "t=14.00 fill mopub"}));
    EXPECT_EQ(banner->displayedAd(), nullptr) << "the late MoPub banner is not placed";
    EXPECT_FALSE(banner->isAdLoaded());
    EXPECT_EQ(owner->events, std::vector<std::string>{"fail No fill 1"});
}

TEST_F(BannerChoiceTest, WorkerThreadCallbacksGiveTheSameTimeline) {
    std::vector<std::string> lines[2];
    // The same script runs once with callbacks on the main thread and once from a worker thread;
    // the flag also serves as index 0 or 1 into the recorded lines.
    for (bool worker : {false, true}) {
        ads = std::make_shared<platform::AdSimulator>();
        ads->setCallbacksFromWorkerThread(worker);
        platform::Services::install<platform::AdService>(ads);
        writeGrid({{"adLoadTimeout", "12"}});
        ads->setOutcomes("mopub", {AdOutcome::silent()});
        // In the first sequence mopub times out at 12 s and admob fills about 2 s later. Some 30 s
        // after that the second sequence starts, admob declines, and the default takes the place.
        // That makes two loads, and the 50 s run covers both.
        ads->setOutcomes("admob", {AdOutcome::fill(2), AdOutcome::noFill(1)});
        owner->events.clear();
        makeBanner({"mopub", "admob", "qzdefault"});
        banner->loadNewAd();
        for (int i = 0; i < 50; ++i)
            runFor(1);
        lines[worker] = timeline(true);
        EXPECT_EQ(displayedId(), QZAdProvider::kHouseDefault) << worker;
        EXPECT_EQ(owner->events, (std::vector<std::string>{"load", "load"})) << worker;
        banner->pauseAutorefresh();
        banner->removeFromSuperview();
    }
    EXPECT_EQ(lines[0], lines[1]);
}

} // namespace
} // namespace ads_test
