// The four network adapters, each driven through its simulated network as the waterfall drives
// it: what they pass to the network, when they are ready, what they pay and when they dismiss.

#include "RewardVideoFixture.h"

#include "store/rewards/QZAdRewardsHyprMX.h"
#include "store/rewards/QZAdRewardsProviderKeys.h"
#include "store/rewards/QZAdRewardsSponsorPay.h"
#include "store/rewards/QZAdRewardsSupersonicAds.h"
#include "store/rewards/QZAdRewardsVungle.h"

#include "platform/ads/HyprMXManager.h"
#include "platform/ads/SponsorPayLibrary.h"
#include "platform/ads/SupersonicPublisher.h"
#include "platform/ads/VungleLibrary.h"
#include "platform/ui/views/ActivityIndicator.h"

#include <regex>

namespace rewardvideo_test {
namespace {

using Strings = std::vector<std::string>;
using CoinAnswer = platform::SponsorPayLibrary::CoinAnswer;

// Takes each ad network's adapter through a load, a video and its payment: a test sets the
// simulated outcome, start() names the networks for the controller, time is advanced by hand, and
// watch() and close() play the ad. reports() then gives the credits and dismissals since it was
// last read, so each comparison covers one step. Outcomes are set before start(), because loading
// begins there. Some network state lasts for a whole run, such as an initialisation made once, so
// cases that need it new call freshRun() and set their outcomes again. A few checks call an
// adapter directly to see its own answer.
class AdapterTest : public RewardVideoFixture {};

TEST_F(AdapterTest, SupersonicInitialisesOnceAndLaterAdaptersAreReadyAtOnce) {
    // One entry per campaign, a number and then a text. The first adapter pays 2 and the second 5;
    // with both used up, a third finds nothing to offer.
    platform::SupersonicPublisher::sharedPublisher()->setCampaignCredits({2, "5"});
    ads->setOutcomes("supersonic", {AdOutcome::fill(1)});
    start({"SupersonicAds"});
    EXPECT_EQ(ads->sdkCalls("supersonic"),
              (Strings{"initialize 3f9a1c07 " + QZUtils::appUUIDShort()}));
    runFor(1);
    ASSERT_TRUE(rewards->isAdReady());
    EXPECT_EQ(rewards->getAvailableAmountRewarded(), 2) << "the first campaign's credits";
    ASSERT_TRUE(watch());
    close("supersonic");
    runUntilIdle();
    EXPECT_EQ(reports(), (Strings{"credit SupersonicAds 2 type 12000 free", "dismissed YES"}));

    // The next adapter arrives within 0.1 s of the dismissal and is still loading then; the
    // further 0.01 s completes its load.
    runFor(0.1);
    EXPECT_TRUE(rewards->isAdLoading());
    runFor(0.01);
    EXPECT_TRUE(rewards->isAdReady()) << "a new adapter, ready 0.01 s after its load";
    EXPECT_EQ(rewards->getAvailableAmountRewarded(), 5) << "the next campaign's credits, given as text";
    // The second adapter lives on the campaigns the first initialisation brought, which is why it
    // needs no network call to be ready.
    EXPECT_EQ(callCount("supersonic", "initialize"), 1);
    ASSERT_TRUE(watch());
    close("supersonic");
    // Long enough for the next adapter to arrive and refuse, so the two checks that follow see a
    // settled state and not a pause between adapters.
    runFor(0.2);
    EXPECT_EQ(reports(), (Strings{"credit SupersonicAds 5 type 12000 free", "dismissed YES"}));
    EXPECT_FALSE(rewards->isAdLoading()) << "no more offers: every later adapter of the run refuses";
    EXPECT_FALSE(rewards->isAdReady());
    EXPECT_EQ(callCount("supersonic", "initialize"), 1);
}

TEST_F(AdapterTest, SupersonicFailsWithoutCampaignsPayingAndNeverLoadsOnTablets) {
    struct Case {
        const char* name;
        // With {0, 4, 4} the load fails on the first campaign's 0; the later ones paying 4 are not
        // tried in its place.
        platform::Array credits;
        AdOutcome outcome;
    } const cases[] = {
        {"three campaigns, the first paying 0", {0, 4, 4}, AdOutcome::fill(0)},
        {"no campaigns", {}, AdOutcome::fill(0)},
        {"initialisation error", {3}, AdOutcome::noFill(0, "error")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The initialisation is made once per run, so without a new run only the first case would
        // reach the network.
        freshRun();
        platform::SupersonicPublisher::sharedPublisher()->setCampaignCredits(c.credits);
        ads->setDefaultOutcome("supersonic", c.outcome);
        // The network is listed twice so that a second adapter follows the failed one. It has to
        // refuse without initialising again, hence the count of 1 below.
        start({"SupersonicAds", "SupersonicAds"});
        runFor(1);
        EXPECT_FALSE(rewards->isAdReady());
        EXPECT_FALSE(rewards->isAdLoading()) << "the second adapter refuses: the initialisation was asked";
        EXPECT_EQ(callCount("supersonic", "initialize"), 1);
    }

    useDevice(Kind::RetinaPad);
    freshRun();
    // Made without the controller, so the refusal seen is the adapter's own and not a choice of
    // the waterfall.
    auto adapter = std::make_shared<QZAdRewardsSupersonicAds>();
    EXPECT_FALSE(adapter->loadAd());
    EXPECT_TRUE(ads->sdkCalls("supersonic").empty());
}

TEST_F(AdapterTest, SupersonicReadsCountsFromNumbersAndNumericTexts) {
    // Fractions are cut, so 2.9 reads as 2. A text that is no number, an array and a missing key
    // all read as 0, the same as a campaign that pays nothing.
    const platform::Dictionary info{{"n", 3}, {"t", "7"}, {"x", "abc"}, {"a", platform::Array{1}}, {"d", 2.9}};
    for (auto [key, value] : {std::pair{"n", 3}, {"t", 7}, {"x", 0}, {"a", 0}, {"d", 2}, {"missing", 0}})
        EXPECT_EQ(QZAdRewardsSupersonicAds::getIntForKey(key, info), value) << key;
}

TEST_F(AdapterTest, VunglePaysOnlyForAFullPlayAndDismissesAfterTheStoreView) {
    ads->setDefaultOutcome("vungle", AdOutcome::fill(0));
    start({"VungleClips"});
    runFor(0.1);
    EXPECT_EQ(ads->sdkCalls("vungle")[0], "start 512938476 orientation 1");
    EXPECT_EQ(ads->sdkCalls("vungle")[1], "allowAutoRotate YES");
    ASSERT_TRUE(rewards->isAdReady());

    // Applies to the next video. It is set again to full further down, as the setting would
    // otherwise stay partial.
    ads->setVideoPlay("vungle", AdSimulator::VideoPlay::partial);
    ASSERT_TRUE(watch());
    close("vungle");
    runFor(0.2);
    EXPECT_EQ(reports(), (Strings{"dismissed YES"})) << "a partial play credits nothing";
    // The library was not started again for this ad, as the count at the end shows.
    ASSERT_TRUE(rewards->isAdReady()) << "the library's next ad";

    ads->setVideoPlay("vungle", AdSimulator::VideoPlay::full);
    // With the store view there are two closes: the first ends the video and brings the credit,
    // the second shuts the store view and brings the dismissal. Dismissing at the first would
    // report the end while the view still covers the screen.
    platform::VungleLibrary::shared()->setOpensStoreView(true);
    ASSERT_TRUE(watch());
    close("vungle");
    runFor(1);
    EXPECT_EQ(reports(), (Strings{"credit VungleClips 3 type 12000 free"})) << "the store view is still open";
    close("vungle");
    runUntilIdle();
    EXPECT_EQ(reports(), (Strings{"dismissed YES"}));
    EXPECT_EQ(callCount("vungle", "start"), 1) << "started once per run";
}

TEST_F(AdapterTest, VungleStatusReportsEndTheLoadOrKeepItWaiting) {
    struct Case {
        const char* name;
        AdOutcome outcome;
        // Whether the adapter still waits after 1 s. Either error ends the load at once, while an
        // okay report without an ad leaves it open.
        bool loading;
    } const cases[] = {
        {"network error", AdOutcome::noFill(0, "no fill"), false},
        {"disk error", AdOutcome::noFill(0, "disk"), false},
        {"okay without an ad", AdOutcome::noFill(0, "empty"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRun();
        ads->setOutcomes("vungle", {c.outcome});
        start({"VungleClips"});
        runFor(1);
        EXPECT_FALSE(rewards->isAdReady());
        EXPECT_EQ(rewards->isAdLoading(), c.loading);
    }
    // Goes on from the last case, the one left loading, so that case must stay last in the table.
    // With the 1 s already run this makes 20 s.
    runFor(19);
    EXPECT_FALSE(rewards->isAdLoading()) << "the controller's timeout ends the wait";
}

TEST_F(AdapterTest, SponsorPayPollsTheCurrencyServerUnderAVeilAfterAFinishedVideo) {
    ads->setDefaultOutcome("sponsorpay", AdOutcome::fill(0));
    auto library = platform::SponsorPayLibrary::shared();
    // A fraction on purpose: the credit below is 2, so coins are cut and not rounded to 3.
    library->setCoinsPerEngagement(2.9);
    start({"SponsorPay"});
    runFor(0.1);
    ASSERT_TRUE(rewards->isAdReady());
    // The real amount comes from the currency server after the video, so before it only a lower
    // bound can be shown.
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), "1+");
    EXPECT_EQ(ads->sdkCalls("sponsorpay"),
              (Strings{"loggingSilenced YES", "start 4821 " + QZUtils::appUUIDShort() + " 9c1e5a7b3d2f4e6a8b0c1d2e3f4a5b6c",
                       "rewardNotification NO", "payoffNotification NO", "currencyName toothpastes", "requestOffers"}));
    ASSERT_TRUE(watch());
    // The mark is set as soon as the video begins and cleared when the polling takes over, before
    // any answer has come.
    EXPECT_TRUE(QZAdRewardsSponsorPay::isRewardPending());
    close("sponsorpay");
    runUntilIdle();
    EXPECT_FALSE(QZAdRewardsSponsorPay::isRewardPending()) << "the polling looks for the reward";
    // Held here so that the view can still be examined after the adapter has taken it off the
    // screen.
    const auto veil = QZAdRewardsSponsorPay::sharedSponsorPay()->activityView();
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->superview(), scene->view());
    EXPECT_DOUBLE_EQ(veil->alpha(), 0.7);
    EXPECT_EQ(veil->frame().size.width, 320);
    ASSERT_EQ(veil->subviews().size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::ActivityIndicator>(veil->subviews()[0])->isAnimating());

    // The first request goes out 1.0 s after the video: none at 0.999 s, one a millisecond later.
    runFor(0.999);
    EXPECT_EQ(library->deltaRequestCount(), 0);
    runFor(0.001);
    runUntilIdle();
    EXPECT_EQ(reports(), (Strings{"credit SponsorPay 2 type 12000 free", "dismissed YES"})) << "2.9 coins credit 2";
    EXPECT_EQ(veil->superview(), nullptr);
    // The id is kept in the settings so that the same transaction, if reported again, is not paid
    // twice.
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QZAdRewardsSponsorPay::kLastTransactionKey), "sp-tx-1");
}

TEST_F(AdapterTest, SponsorPayPollsAtMostFourTimesAndCountsASilentServerAsFailedAfterThirtySeconds) {
    // Makes the first answer below one that was already credited, though it reports 3 coins.
    platform::UserDefaults::standard().setString(QZAdRewardsSponsorPay::kLastTransactionKey, "tx-old");
    ads->setDefaultOutcome("sponsorpay", AdOutcome::fill(0));
    auto library = platform::SponsorPayLibrary::shared();
    // Four answers that each pay nothing for a different reason: a known transaction, less than
    // one coin, silence, and a failure. Each of them uses up one of the four polls.
    library->setCoinAnswers({CoinAnswer::coins(3, "tx-old"), CoinAnswer::coins(0.5, "tx-new"), CoinAnswer::silent(),
                             CoinAnswer::failure()});
    start({"SponsorPay"});
    runFor(0.1);
    ASSERT_TRUE(watch());
    close("sponsorpay");
    runFor(1.0);
    runUntilIdle();
    EXPECT_EQ(library->deltaRequestCount(), 1) << "1.0 s after the video";
    EXPECT_TRUE(reports().empty()) << "a transaction already credited pays nothing";
    runFor(3);
    runUntilIdle();
    EXPECT_EQ(library->deltaRequestCount(), 2) << "3.0 s later; less than one coin pays nothing";
    runFor(3);
    EXPECT_EQ(library->deltaRequestCount(), 3) << "this one is never answered";
    // The third request gets no answer and fails 30.0 s after it was sent. The pause of 3.0 s
    // counts from that failure, so the fourth goes out 33 s after the third and not 3 s after it.
    runFor(29.9);
    EXPECT_EQ(library->deltaRequestCount(), 3);
    runFor(0.1);
    EXPECT_EQ(library->deltaRequestCount(), 3) << "failed at 30.0 s; the next one 3.0 s later";
    runFor(3);
    runUntilIdle();
    EXPECT_EQ(library->deltaRequestCount(), 4);
    EXPECT_EQ(reports(), (Strings{"dismissed YES"})) << "the fourth empty answer ends the polling";
    EXPECT_EQ(QZAdRewardsSponsorPay::sharedSponsorPay()->activityView(), nullptr);
    // Longer than a timeout and a pause together, so a fifth request would show here.
    runFor(60);
    EXPECT_EQ(library->deltaRequestCount(), 4);
}

TEST_F(AdapterTest, SponsorPayIgnoresTheLateAnswerOfARequestItGaveUp) {
    ads->setDefaultOutcome("sponsorpay", AdOutcome::fill(0));
    auto library = platform::SponsorPayLibrary::shared();
    // The last argument is the answer's delay in seconds: 32 is past the 30 s limit, while 0.5 is
    // well within it.
    library->setCoinAnswers({CoinAnswer::coins(5, "tx-late", 32), CoinAnswer::coins(2, "tx-next", 0.5)});
    start({"SponsorPay"});
    runFor(0.1);
    ASSERT_TRUE(watch());
    close("sponsorpay");
    runFor(1);
    EXPECT_EQ(library->deltaRequestCount(), 1);
    runFor(30);
    EXPECT_TRUE(reports().empty()) << "given up at 30.0 s";
    // Now 32.2 s after the first request: the late answer has arrived at 32 s, and the next
    // request, due at 33 s, has not gone out. A credit of 5 would have to show here.
    runFor(2.2);
    EXPECT_EQ(library->deltaRequestCount(), 1) << "the next request is due 3.0 s after the failure";
    EXPECT_TRUE(reports().empty()) << "the answer at 32 s belongs to a request given up";
    runFor(0.8);
    EXPECT_EQ(library->deltaRequestCount(), 2);
    // The second answer needs its 0.5 s. The credit is 2 alone, so the late 5 was not added to it
    // either.
    runFor(0.5);
    EXPECT_EQ(reports(), (Strings{"credit SponsorPay 2 type 12000 free", "dismissed YES"}));
}

TEST_F(AdapterTest, SponsorPayAbortedKeepsThePendingMarkOnlyOnTheWayToTheBackground) {
    for (bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "foreground");
        freshRun();
        ads->setDefaultOutcome("sponsorpay", AdOutcome::fill(0));
        ads->setVideoPlay("sponsorpay", AdSimulator::VideoPlay::partial);
        start({"SponsorPay"});
        runFor(0.1);
        // The client belongs to the run's library, so this is set after freshRun().
        platform::SponsorPayLibrary::shared()->brandEngageClient()->setEnteringBackground(background);
        // Drops what was reported up to here, so the list below holds just what the video brought.
        take();
        ASSERT_TRUE(watch());
        close("sponsorpay");
        runUntilIdle();
        EXPECT_EQ(reports(), (Strings{"dismissed YES"})) << "at once, without a reward";
        // An aborted video normally clears the mark. On the way to the background it stays, which
        // leaves a sign that a reward may still be due.
        EXPECT_EQ(QZAdRewardsSponsorPay::isRewardPending(), background);
        // An abort starts no polling in either case, so the dismissal does not have to wait for
        // the currency server.
        EXPECT_EQ(platform::SponsorPayLibrary::shared()->deltaRequestCount(), 0);
    }
}

TEST_F(AdapterTest, HyprMXDefinesItsRewardOncePerRunAndMatchesOffersToItsRequest) {
    ads->setDefaultOutcome("hyprmx", AdOutcome::fill(0));
    // The offer's value divided by the price of one toothpaste gives the amount: 1.5 / 0.25 = 6.
    platform::HyprMXManager::sharedManager()->setOfferValue(1.5);
    start({"HyprMX"});
    runFor(0.1);
    // The order counts: the reward is defined before the library is initialised, and the request
    // for an ad comes last.
    EXPECT_EQ(ads->sdkCalls("hyprmx"), (Strings{"reward 0 0.25 100000 toothpastes",
                                                 "initialize 1000583 Pelmora - Tuftin " + QZUtils::appUUIDShort(),
                                                 "addDisplayRequest"}));
    ASSERT_TRUE(rewards->isAdReady());
    EXPECT_EQ(rewards->getAvailableAmountRewardedString(), "6") << "1.5 dollars at 0.25 a toothpaste";
    ASSERT_TRUE(watch());
    close("hyprmx");
    runUntilIdle();
    EXPECT_EQ(reports(), (Strings{"credit HyprMX 6 type 12000 free", "dismissed YES"}));

    runFor(0.2);
    ASSERT_TRUE(rewards->isAdReady());
    ads->setVideoPlay("hyprmx", AdSimulator::VideoPlay::partial);
    ASSERT_TRUE(watch());
    close("hyprmx");
    runUntilIdle();
    EXPECT_EQ(reports(), (Strings{"dismissed YES"})) << "a cancelled offer pays nothing";
    // Counted after a second video, so the adapters that followed the first did not repeat either
    // call.
    EXPECT_EQ(callCount("hyprmx", "reward"), 1);
    EXPECT_EQ(callCount("hyprmx", "initialize"), 1);

    // An offer for a request the adapter no longer holds.
    runFor(0.2);
    auto adapter = std::dynamic_pointer_cast<QZAdRewardsHyprMX>(rewards->currentProvider());
    ASSERT_NE(adapter, nullptr);
    // Asked for directly at the manager, so this is not the request the adapter holds.
    auto other = platform::HyprMXManager::sharedManager()->addDisplayRequest({});
    take();
    // The offer is worth 4, but it names the other request, so it must not leave the adapter with
    // an ad to show.
    adapter->requestCanDisplayOffer(*other, std::make_shared<platform::HyprMXOffer>(4));
    EXPECT_FALSE(rewards->isAdReady());
}

TEST_F(AdapterTest, AMissingSystemServiceOrAmountMakesTheLoadRefuse) {
    struct Case {
        const char* name;
        // Null leaves the device profile whole, so in the last case the amount alone can cause the
        // refusal.
        const char* capability;
        // A function and not a finished adapter, so that the adapter is made after the reduced
        // profile is in place.
        std::function<std::shared_ptr<QZAdRewardsProviderBase>()> make;
        // The cases with a capability removed use an amount above 0; otherwise the missing amount
        // could be what refuses the load.
        int amount;
    } const cases[] = {
        {"SponsorPay without the advertising identifier", platform::DeviceProfile::kAdvertisingIdentifier,
         [] { return QZAdRewardsSponsorPay::sharedSponsorPay(); }, 1},
        {"HyprMX without the JSON serializer", platform::DeviceProfile::kJSONSerialization,
         [] { return std::make_shared<QZAdRewardsHyprMX>(); }, 4},
        {"HyprMX without an amount", nullptr, [] { return std::make_shared<QZAdRewardsHyprMX>(); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::DeviceProfile profile;
        if (c.capability)
            profile.setOffers(c.capability, false);
        platform::DeviceProfile::setCurrent(profile);
        auto provider = c.make();
        provider->setAmountRewardedDefault(c.amount);
        EXPECT_FALSE(provider->loadAd());
    }
    // The refusals come before any call to the network: neither library was started, and none was
    // asked for an ad.
    EXPECT_TRUE(ads->sdkCalls("sponsorpay").empty());
    EXPECT_TRUE(ads->sdkCalls("hyprmx").empty());
}

TEST_F(AdapterTest, KeysHaveTheirFormsOnEachFamily) {
    // The last pattern wants two names around " - ", neither of them beginning with a blank.
    const std::regex hex8("[0-9a-f]{8}"), hex32("[0-9a-f]{32}"), digits4("[0-9]{4}"), digits5("[0-9]{5}"),
        digits7("[0-9]{7}"), digits9("[0-9]{9}"), property("[^ ].* - [^ ].*");
    for (auto kind : {Kind::RetinaPhone4Inch, Kind::Pad}) {
        useDevice(kind);
        const bool pad = kind == Kind::Pad;
        SCOPED_TRACE(pad ? "tablet" : "phone");
        using K = QZAdRewardsProviderKeys;
        // These networks have no keys on either family, and the getters say so with no value
        // instead of an empty text.
        for (auto key : {K::getAdColonyAppID(), K::getAdColonyZoneId(), K::getBrightRollSitePlacementId(),
                         K::getFlurryAdSpace()})
            EXPECT_EQ(key, std::nullopt);
        // The key exists on phones alone, in line with the adapter refusing to load on a tablet.
        EXPECT_EQ(K::getSupersonicAppKey().has_value(), !pad);
        if (!pad) {
            EXPECT_TRUE(std::regex_match(*K::getSupersonicAppKey(), hex8));
        }
        // A missing key becomes an empty text, which matches none of the patterns, so it fails the
        // check without an empty optional being read.
        EXPECT_TRUE(std::regex_match(K::getSponsorPayAppId().value_or(""), pad ? digits5 : digits4));
        EXPECT_TRUE(std::regex_match(K::getSponsorPaySecToken().value_or(""), hex32));
        EXPECT_TRUE(std::regex_match(K::getHyprMXDistributionID().value_or(""), digits7));
        EXPECT_TRUE(std::regex_match(K::getVungleAppId().value_or(""), digits9));
        const auto name = K::getHyprMXPropertyID().value_or("");
        EXPECT_TRUE(std::regex_match(name, property));
        EXPECT_EQ(name.ends_with(" for iPad"), pad);
    }
    useDevice(Kind::RetinaPhone4Inch);
    const auto phoneName = *QZAdRewardsProviderKeys::getHyprMXPropertyID();
    useDevice(Kind::Pad);
    // The tablet's name is the phone's with the ending added, so the two have to be changed
    // together.
    EXPECT_EQ(*QZAdRewardsProviderKeys::getHyprMXPropertyID(), phoneName + " for iPad");
    // The literal is the phone's id that the Vungle test sees passed at the start; a tablet must
    // use one of its own.
    EXPECT_NE(*QZAdRewardsProviderKeys::getVungleAppId(), "512938476");
}

} // namespace
} // namespace rewardvideo_test
