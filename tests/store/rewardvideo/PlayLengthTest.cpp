// A rewarded video as a person watches it: it plays for the network's scripted length and pays
// when it reaches its end, or the person taps its "Close" and it pays nothing; either way the
// dismissal follows and the next video loads.

#include "RewardVideoFixture.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/SupersonicPublisher.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/ViewSearch.h"

namespace rewardvideo_test {
namespace {

using Strings = std::vector<std::string>;

class PlayLengthTest : public RewardVideoFixture {
protected:
    bool tapClose() { return platform::tapButtonTitled(window(), platform::AdScreen::kCloseTitle); }
};

TEST_F(PlayLengthTest, EachNetworksVideoPaysAtItsEndAndNothingWhenClosedEarly) {
    struct Case {
        const char* provider;
        const char* network;
        const char* credit;
    };
    const Case cases[] = {
        {"VungleClips", "vungle", "credit VungleClips 3 type 12000 free"},
        {"HyprMX", "hyprmx", "credit HyprMX 4 type 12000 free"},
        {"SupersonicAds", "supersonic", "credit SupersonicAds 1 type 12000 free"},
        {"SponsorPay", "sponsorpay", "credit SponsorPay 1 type 12000 free"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider);
        freshRun();
        ads->setDefaultOutcome(c.network, AdOutcome::fill(0));
        ads->setPlayLength(c.network, 5);
        // Two campaigns, so that Supersonic has a video left for the second watch.
        platform::SupersonicPublisher::sharedPublisher()->setCampaignCredits(
            {platform::Value(1), platform::Value(1)});
        start({c.provider});
        runFor(0.5);
        ASSERT_TRUE(rewards->isAdReady());
        take();

        ASSERT_TRUE(watch());
        runFor(4.9);
        EXPECT_EQ(reports(), Strings{}) << "still playing";
        EXPECT_TRUE(platform::findVisibleButtonWithTitle(*window(), platform::AdScreen::kCloseTitle));
        runFor(5);
        EXPECT_EQ(reports(), (Strings{c.credit, "dismissed YES"})) << "played to its end";
        EXPECT_FALSE(platform::findVisibleButtonWithTitle(*window(), platform::AdScreen::kCloseTitle));

        runFor(0.5);
        ASSERT_TRUE(rewards->isAdReady()) << "the next video";
        ASSERT_TRUE(watch());
        runFor(2);
        ASSERT_TRUE(tapClose());
        runFor(10);
        EXPECT_EQ(reports(), Strings{"dismissed YES"}) << "closed early";
        EXPECT_FALSE(close(c.network)) << "nothing left playing";
    }
}

} // namespace
} // namespace rewardvideo_test
