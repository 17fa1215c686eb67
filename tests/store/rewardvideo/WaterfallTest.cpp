// The rewarded-video waterfall as screens and the status see it: the announcements, the
// dismissals and the packs credited, over the simulated networks.

#include "RewardVideoFixture.h"

#include "store/rewards/QZAdRewardsSponsorPay.h"

#include "platform/ads/SponsorPayLibrary.h"
#include "platform/ads/VungleLibrary.h"

namespace rewardvideo_test {
namespace {

using Strings = std::vector<std::string>;

// Drives the shared rewards controller through simulated ad networks on a manual clock and
// compares the ordered log of announcements and credits with exact expected lines. A test sets the
// networks' answers, calls start() to install providers and begin a waterfall, then moves time
// with runFor(). Each take() empties the log, so an expectation covers just what happened since
// the previous one. The log, controller and simulator live in the fixture, and the timings and
// line order are part of what is checked.
class WaterfallTest : public RewardVideoFixture {};

TEST_F(WaterfallTest, SponsorPayFailsVunglePlaysInFullAndTheNextWaterfallFollows) {
    ads->setDefaultOutcome("vungle", AdOutcome::fill(0.5));
    // No offers at first; the next waterfall's request stays unanswered.
    ads->setOutcomes("sponsorpay", {AdOutcome::noFill(0), AdOutcome::silent()});
    // Baseline for the reward check below, which reloads the status from storage, so a credit kept
    // only in memory would fail it.
    const int before = status->toothpasteCount();
    start({"SponsorPay", "VungleClips"});
    // Kept to compare adapter identity once the next waterfall has rebuilt the queue: the
    // SponsorPay adapter must be the same object, the Vungle one a different object.
    const auto sponsorPay = rewards->currentProvider();
    EXPECT_EQ(take(), (Strings{"state loading setup SponsorPay", "state loading SponsorPay"}));

    // SponsorPay's refusal comes with no delay, so this step covers the handover to Vungle but
    // ends well before Vungle's fill, which takes 0.5 s.
    runFor(0.1);
    EXPECT_EQ(take(), (Strings{"state loading VungleClips"})) << "no offers from SponsorPay; Vungle has no ad yet";
    const auto vungle = rewards->currentProvider();
    runFor(0.5);
    EXPECT_EQ(take(), (Strings{"state ready VungleClips"}));
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), "3");

    ASSERT_TRUE(watch());
    EXPECT_TRUE(platform::VungleLibrary::shared()->isPlaying());
    EXPECT_EQ(ads->sdkCalls("vungle").back(), "playIncentivizedAd SceneController animated YES close YES tag none");
    ASSERT_TRUE(close("vungle"));
    runUntilIdle();
    EXPECT_EQ(take(), (Strings{"credit VungleClips 3 type 12000 free", "dismissed YES"}));
    EXPECT_EQ(TuftinCharacterStatus::loadStatus()->toothpasteCount(), before + 3) << "saved with the credit";
    EXPECT_TRUE(rewards->isAdReady()) << "until the next waterfall";

    // Together the two steps pin the delay between dismissal and next waterfall at 0.1 s: nothing
    // is logged at 0.099 s, and the load begins with the last 0.001 s. Its first line still names
    // VungleClips, because the ready flag is cleared before SponsorPay becomes current.
    runFor(0.099);
    EXPECT_TRUE(take().empty());
    runFor(0.001);
    EXPECT_EQ(take(), (Strings{"state setup VungleClips", "state loading setup SponsorPay", "state loading SponsorPay"}));
    EXPECT_EQ(rewards->currentProvider(), sponsorPay) << "the one SponsorPay adapter";
    ASSERT_EQ(rewards->adProvidersQueue().size(), 1u);
    EXPECT_NE(rewards->adProvidersQueue().front(), vungle) << "a new Vungle adapter";
    EXPECT_EQ(rewards->adProvidersQueue().front()->providerId(), "VungleClips");
}

// SponsorPay would answer at 25 s but is dropped at 19.9 + 0.1 = 20 s. Vungle then refuses 1 s
// later, at 21 s, which empties the waterfall. The following 10 s run past the 25 s mark, so the
// late fill does arrive within the test and must leave the log empty.
TEST_F(WaterfallTest, AProviderGetsTwentySecondsAndItsLateAnswerIsIgnored) {
    ads->setOutcomes("sponsorpay", {AdOutcome::fill(25)});
    ads->setOutcomes("vungle", {AdOutcome::noFill(1)});
    start({"SponsorPay", "VungleClips"});
    take();
    runFor(19.9);
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(stateText(), "state loading SponsorPay");
    runFor(0.1);
    EXPECT_EQ(take(), (Strings{"state loading VungleClips"}));
    runFor(1);
    EXPECT_EQ(take(), (Strings{"state VungleClips", "state VungleClips"})) << "Vungle's network fails: exhausted";
    runFor(10);
    EXPECT_TRUE(take().empty()) << "SponsorPay's offers at 25 s come from a provider the waterfall left";
    EXPECT_FALSE(rewards->isAdReady());
    EXPECT_FALSE(watch());
    runFor(60);
    EXPECT_EQ(callCount("sponsorpay", "requestOffers"), 1) << "an exhausted controller asks nobody again";
}

TEST_F(WaterfallTest, ProviderListsMakeTheirAdaptersOnEachDeviceFamily) {
    struct Case {
        const char* name;
        Strings ids;
        Kind device;
        const char* asked;    // provider asked first, or "-"
        // Excludes the provider being asked, which has already been taken off the front. Three
        // entries in the "twice" row therefore leave two here, and the repeated Vungle entry is
        // kept.
        Strings queued;       // left in the queue after it
    } const cases[] = {
        {"lower case on a phone", {"supersonicads"}, Kind::RetinaPhone4Inch, "SupersonicAds", {}},
        {"tablet", {"supersonicads"}, Kind::Pad, "-", {}},
        {"no adapters", {"AdColony", "BrightRoll", "FlurryClips", "Unknown"}, Kind::RetinaPhone, "-", {}},
        {"twice", {"VUNGLECLIPS", "hyprmx", "VungleClips"}, Kind::RetinaPhone, "VungleClips", {"HyprMX", "VungleClips"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        // Set for each row because freshRun() leaves the device profile alone, and before start()
        // because the adapters are made there. The take() that follows drops anything logged
        // during the reset.
        useDevice(c.device);
        take();
        start(c.ids);
        const auto current = rewards->currentProvider();
        EXPECT_EQ(current ? current->providerId().value_or("?") : "-", c.asked);
        Strings queued;
        for (const auto& provider : rewards->adProvidersQueue())
            queued.push_back(provider->providerId().value_or("?"));
        EXPECT_EQ(queued, c.queued);
        if (std::string(c.asked) == "-") {
            EXPECT_EQ(take(), (Strings{"state setup -", "state -"})) << "two announcements, nothing loading";
            EXPECT_TRUE(ads->sdkCalls("supersonic").empty());
        }
    }
}

// Unlike Vungle, whose repeated entries stay separate in the queue, both SponsorPay entries
// resolve to one shared object, so state held by the adapter is common to both.
TEST_F(WaterfallTest, SponsorPayListedTwiceIsTheSameAdapterTwice) {
    start({"SponsorPay", "sponsorpay"});
    ASSERT_EQ(rewards->adProvidersQueue().size(), 1u);
    EXPECT_EQ(rewards->adProvidersQueue().front(), rewards->currentProvider());
    EXPECT_EQ(rewards->currentProvider()->amountRewardedDefault(), 1) << "a pack of -1 pays 1";
}

TEST_F(WaterfallTest, ALoadWhileReadyAnnouncesTheClearedStateFirst) {
    ads->setDefaultOutcome("vungle", AdOutcome::fill(0));
    start({"VungleClips"});
    runFor(0.1);
    ASSERT_TRUE(rewards->isAdReady());
    take();
    rewards->loadNewRewardedAd();
    // Read before the clock moves, so these three lines are announced inside the load call itself.
    // The first has neither the ready nor the loading flag, so a screen stops offering the old
    // video before the new request starts.
    EXPECT_EQ(take(), (Strings{"state setup VungleClips", "state loading setup VungleClips", "state loading VungleClips"}));
    runFor(0.01);
    EXPECT_EQ(take(), (Strings{"state ready VungleClips"})) << "the library's cached ad, 0.01 s later";
}

TEST_F(WaterfallTest, AReadyProviderThatFailsTakesTheReadyStateWithIt) {
    ads->setDefaultOutcome("vungle", AdOutcome::fill(0));
    start({"VungleClips"});
    runFor(0.1);
    ASSERT_TRUE(rewards->isAdReady());
    take();
    // Calls the controller's failure callback directly, as an adapter would, after the video was
    // already reported ready. With no provider left in the queue the failure also ends the
    // waterfall, and the failed provider stays current with both flags off.
    rewards->adRewardsAdFailedToLoad(*rewards->currentProvider());
    EXPECT_EQ(take(), (Strings{"state VungleClips", "state VungleClips", "state VungleClips"}));
    EXPECT_FALSE(rewards->isAdReady());
    EXPECT_FALSE(watch());
    EXPECT_EQ(rewards->getAvailableAmountRewarded(), 0);
}

TEST_F(WaterfallTest, AmountTextsFollowTheCurrentProvider) {
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), std::nullopt) << "before any provider";
    start({"SponsorPay"});
    runFor(1);
    EXPECT_FALSE(rewards->isAdReady());
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), "1+") << "SponsorPay's text for 0";

    // Changes the provider list on a live controller; the load that follows is what makes Vungle
    // current. The simulator has no Vungle video set up here, so the amount is 0 and the text
    // differs from SponsorPay's only through the adapter's own formatting.
    rewards->setAdProviders({"VungleClips"});
    rewards->loadNewRewardedAd();
    runFor(1);
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), "0") << "the base's text for 0";
    // Amounts below 1 are shown as 1, so 0 and -2 both give "1+", while 5 gives "5+".
    for (auto [amount, text] : {std::pair{5, "5+"}, {0, "1+"}, {-2, "1+"}})
        EXPECT_EQ(QZAdRewardsSponsorPay::sharedSponsorPay()->getAmountRewardedStringForAmount(amount), text);
}

TEST_F(WaterfallTest, EachDismissalIsAnnouncedAndSchedulesItsOwnWaterfall) {
    start({"SponsorPay"});
    runFor(1);
    take();
    auto provider = rewards->currentProvider();
    // Both calls come before the clock moves, so the two scheduled waterfalls fall due at the same
    // moment, 0.1 s later, and overlap.
    rewards->adRewardsAdDissmised(*provider);
    rewards->adRewardsAdDissmised(*provider);
    EXPECT_EQ(take(), (Strings{"dismissed YES", "dismissed YES"}));
    runFor(0.1);
    EXPECT_EQ(callCount("sponsorpay", "requestOffers"), 3) << "the first waterfall and one per dismissal";
    EXPECT_EQ(take(), (Strings{"state loading setup SponsorPay", "state loading SponsorPay",
                               "state loading setup SponsorPay", "state loading SponsorPay", "state SponsorPay",
                               "state SponsorPay"}))
        << "the second waterfall rebuilds the first's queue while SponsorPay's request is out, so its load is "
           "refused and the first's timeout still runs; the answer of no offers then exhausts both";
}

TEST_F(WaterfallTest, APendingSponsorPayRewardIsCreditedAtStartUpWithoutAWaterfall) {
    // The mark must be set before setAdProviders(), since that call consumes it and starts the
    // check. The request for coins goes out 0.01 s later, which the 0.009 s and 0.001 s steps
    // bracket.
    QZAdRewardsSponsorPay::setRewardPending(true);
    platform::SponsorPayLibrary::shared()->setCoinAnswers({platform::SponsorPayLibrary::CoinAnswer::coins(2, "tx-7")});
    rewards->setDelegate(status);
    rewards->setAdProviders({"VungleClips", "SPONSORPAY"});
    EXPECT_EQ(rewards->rewardsCheckObject(), QZAdRewardsSponsorPay::sharedSponsorPay());
    EXPECT_FALSE(QZAdRewardsSponsorPay::isRewardPending());
    runFor(0.009);
    EXPECT_EQ(callCount("sponsorpay", "requestDeltaOfCoins"), 0);
    runFor(0.001);
    runUntilIdle();
    // The 2 comes from the coin answer, not from the pack, whose configured -1 would pay 1.
    EXPECT_EQ(take(), (Strings{"credit SponsorPay 2 type 12000 free"})) << "no dismissal without a video";
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QZAdRewardsSponsorPay::kLastTransactionKey), "tx-7");
    EXPECT_EQ(callCount("sponsorpay", "requestOffers"), 0) << "no waterfall";
    EXPECT_EQ(rewards->currentProvider(), nullptr);

    // Without SponsorPay enabled the mark waits.
    freshRun();
    // Set again because the first half used the mark up.
    QZAdRewardsSponsorPay::setRewardPending(true);
    rewards->setAdProviders({"VungleClips"});
    EXPECT_TRUE(QZAdRewardsSponsorPay::isRewardPending());
}

} // namespace
} // namespace rewardvideo_test
