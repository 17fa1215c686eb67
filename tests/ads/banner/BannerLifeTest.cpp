// The banner view's life: refresh, suspend and become active, full-screen views, fallbacks and
// "No fill", placement with the slide-in and the ad label, and the Adam precondition.

#include "BannerFixture.h"

#include "ads/AdsGlobals.h"
#include "ads/banner/QZAdManager.h"
#include "ads/networks/QZBaseAdAdapter.h"

#include "platform/ui/views/ImageView.h"

namespace ads_test {
namespace {

using platform::AdOutcome;

class BannerLifeTest : public BannerFixture {};

// The clock decides each step. The load at 0.5 s fills at 1.5, so the banner is placed at 1.52 and
// the next sequence is due at 31.52; the runs stop at 31.5 and 31.6, on either side of it.
TEST_F(BannerLifeTest, RefreshSuspendAndBecomingActiveFollowTheLastSequenceStart) {
    ads->setDefaultOutcome("mopub", AdOutcome::fill(1));
    makeBanner({"mopub"}, false);
    post(platform::kApplicationDidBecomeActiveNotification);
    runFor(0.5);
    EXPECT_TRUE(requested().empty()) << "the became-active after launch starts nothing";
    banner->loadNewAd();
    runFor(1.1);
    EXPECT_EQ(owner->events, std::vector<std::string>{"load"}) << "placed at 1.52";
    runFor(29.9);
    EXPECT_EQ(requested().size(), 1u);
    runFor(0.1);
    EXPECT_EQ(requested().size(), 2u) << "the next sequence 30 s after the banner was shown";

    // The second sequence started at 31.52: suspended at 32 before its banner came, back at 39 it
    // waits the rest of the 30 s.
    runFor(0.4);
    post(platform::kApplicationWillResignActiveNotification);
    runFor(7);
    EXPECT_EQ(owner->events.size(), 1u) << "a report while suspended is ignored";
    post(platform::kApplicationDidBecomeActiveNotification);
    // The second sequence began at 31.52, so the third is due at 61.52. The app came back at 39,
    // and these runs look at 61.4 and 61.6. Neither the 7 s of suspension nor the return starts a
    // new 30 s.
    runFor(22.4);
    EXPECT_EQ(requested().size(), 2u);
    runFor(0.2);
    EXPECT_EQ(requested().size(), 3u);
}

TEST_F(BannerLifeTest, AFullScreenViewPausesTheBannerAndItsCloseStartsASequence) {
    ads->setDefaultOutcome("mopub", AdOutcome::fill(1));
    makeBanner({"mopub"}, false);
    banner->loadNewAd();
    runFor(1.1);
    ASSERT_TRUE(ads->tapBanner("mopub"));
    EXPECT_EQ(owner->events, (std::vector<std::string>{"load", "will-present"}));
    EXPECT_TRUE(banner->adsPaused());
    // Twice the refresh interval, so a refresh timer left running would show up as a second
    // request.
    runFor(60);
    EXPECT_EQ(requested().size(), 1u) << "nothing runs while the full-screen view is open";
    ASSERT_TRUE(ads->closeFullScreen("mopub"));
    EXPECT_EQ(owner->events.back(), "did-dismiss");
    EXPECT_FALSE(banner->adsPaused());
    // The two short runs add up to 0.011 s and enclose the 0.01 s delay.
    runFor(0.009);
    EXPECT_EQ(requested().size(), 1u);
    runFor(0.002);
    EXPECT_EQ(requested().size(), 2u) << "a sequence 0.01 s after the close";
}

TEST_F(BannerLifeTest, ProvidersWithoutIdsOrNamesAreSkippedAndNoFillIsToldUntilABannerShows) {
    // Drops the ids given in SetUp and leaves AdMob's alone. Mopub is then a known name without an
    // id and tapjoy a name the banner does not take, so the third entry is the first to be asked,
    // with no time lost on the others.
    AdsGlobals::resetForTesting();
    QZAdManager::setAdsSiteIds({{"admob_id", "0123456789abcde"}});
    ads->setOutcomes("admob", {AdOutcome::noFill(1), AdOutcome::fill(1)});
    makeBanner({"mopub", "tapjoy", "admob"}, false);
    banner->loadNewAd();
    EXPECT_EQ(timeline(), std::vector<std::string>{"t=0.00 request admob"}) << "asked at once";
    EXPECT_TRUE(ads->sdkCalls("mopub").empty()) << "MoPub without its id makes no view";
    // AdMob declines at 1 s. The failure reaches the owner a little later, between 1.015 and 1.025
    // s, which these two runs enclose.
    runFor(1.015);
    EXPECT_TRUE(owner->events.empty());
    runFor(0.01);
    EXPECT_EQ(owner->events, std::vector<std::string>{"fail No fill 1"});
    // Long enough for the 30 s pause and the 1 s fill of the second scripted outcome.
    runFor(31.1);
    EXPECT_EQ(owner->events, (std::vector<std::string>{"fail No fill 1", "load"}));
    // The scripted outcomes are used up, so the default answer now applies. The 62 s leave room
    // for two more refreshes, both without a fill, and the owner must hear of neither.
    ads->setDefaultOutcome("admob", AdOutcome::noFill(0));
    runFor(62);
    EXPECT_EQ(owner->events.size(), 2u) << "no more failures once a banner was shown";
}

TEST_F(BannerLifeTest, OfflineOnlyTheDefaultIsQueuedAndItsPictureShows) {
    // Set before the load, when the queue is built. The two networks stand ahead of the default in
    // the list, yet they are passed over without a request and without waiting for a timeout.
    reach->setStatus(platform::NetworkStatus::None);
    makeBanner({"mopub", "admob"});
    banner->loadNewAd();
    runFor(0.2);
    EXPECT_TRUE(requested().empty());
    EXPECT_EQ(displayedId(), QZAdProvider::kHouseDefault);
    EXPECT_EQ(owner->events, std::vector<std::string>{"load"});
}

TEST_F(BannerLifeTest, TheBannerSlidesInAtTheTopWithItsLabelAndAtTheBottomWithout) {
    owner->showLabel = true;
    ads->setDefaultOutcome("admob", AdOutcome::fill(0));
    makeBanner({"admob"}, false);
    banner->loadNewAd();
    runFor(0.02);
    auto adView = banner->displayedAd()->adAdapter()->getAdView();
    ASSERT_TRUE(adView);
    // The slide-in moves only what is drawn; the frame already holds the end position, so it can
    // be checked without running the animation out.
    EXPECT_EQ(adView->frame().origin.y, 0) << "the model takes the final place at once";
    auto label = banner->adLabel();
    ASSERT_TRUE(label);
    // The banner is 50 high, so a label at 50 starts exactly at its lower edge, outside its
    // bounds. That is why clipping must be off, while the banner's own size stays 320 by 50.
    EXPECT_EQ(label->frame().origin.y, 50) << "hangs below the banner";
    EXPECT_FALSE(banner->clipsToBounds());
    EXPECT_EQ(banner->frame().size, (platform::Size{320, 50}));

    banner->pauseAutorefresh();
    banner->removeFromSuperview();
    makeBanner({"admob"}, false);
    // The owner still asks for a label, so its absence is due to the position alone.
    banner->setBottomAdPosition(true);
    banner->loadNewAd();
    runFor(0.02);
    EXPECT_FALSE(banner->adLabel()) << "no label at the bottom";

    banner->pauseAutorefresh();
    banner->removeFromSuperview();
    makeBanner({"qzdefault"});
    // Here the banner is back at the top and the owner still wants a label; this setting is what
    // keeps it away from the default picture.
    banner->setDefaultAdHasNoAdLabel(true);
    banner->loadNewAd();
    runFor(0.2);
    EXPECT_EQ(displayedId(), QZAdProvider::kHouseDefault);
    EXPECT_FALSE(banner->adLabel()) << "the default banner has no label";
}

TEST_F(BannerLifeTest, WithAdamConfiguredTheViewMustHangInAViewWithARootController) {
    // Made directly, not through makeBanner, which would hang it in the root view at once and meet
    // the condition. The member is still used so that TearDown stops it. The check applies
    // although the list names only admob.
    banner = QZAdView::initWithDelegate(owner, root, std::vector<std::string>{"admob"}, false);
    try {
        banner->loadNewAd();
        FAIL() << "no exception";
    } catch (const platform::NamedException& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_EQ(e.reason(), QZAdView::kAdamPrecondition);
    }
    // The same object is loaded again: the exception leaves it usable once it hangs in a proper
    // view.
    root->view()->addSubview(banner);
    EXPECT_NO_THROW(banner->loadNewAd());
}

} // namespace
} // namespace ads_test
