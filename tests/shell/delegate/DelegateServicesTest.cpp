/*
 * Follows the services that the delegate starts once the grid is loaded: push registration, the
 * server check, and the premium, rewarded-video and interstitial ads, with the newsletter reward
 * at the end. A grid notice reaches the delegate through the observer that observeGridLoads()
 * adds, and the ad start also waits until setCanStartPrecachingAds(true) has been called. Delays
 * run on the manual clock through runFor(), while requests to the maker server are awaited in real
 * time through makerHits(). Tests that replace the grid document midway also reset the marketing
 * state, so that the new one is read.
 */
#include "DelegateFixture.h"

#include "ads/interstitial/QZInterstitialAdsController.h"
#include "ads/premium/QZPremiumAdManager.h"
#include "marketing/MarketingConstants.h"
#include "marketing/NewsletterController.h"
#include "marketing/RiduZoviRido.h"
#include "minigames/TuftinResourceManager.h"
#include "store/rewards/QZAdRewardsController.h"

#include "platform/ads/AdSimulator.h"
#include "platform/ads/VungleLibrary.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/PushNotificationSimulator.h"
#include "platform/ui/controllers/ViewController.h"

#include "platform/foundation/Services.h"

#include <gtest/gtest.h>

namespace {

class DelegateServicesTest : public DelegateFixture {
protected:
    void SetUp() override {
        DelegateFixture::SetUp();
        // Installed before a delegate exists, so that registrations go to push_, where the tests
        // can count and answer them.
        platform::Services::install<platform::PushNotificationService>(push_);
        startMaker();
    }
    void TearDown() override {
        stopMaker();
        DelegateFixture::TearDown();
    }

    // The delegate observes grid loads as the launch sets it up; the grid's start-up load ends
    // in "QZGridHasBeenLoaded".
    void observeGridLoads() {
        // The block holds the delegate weakly: a strong pointer would keep it alive inside the
        // notification center after the fixture lets go of it. If the delegate is gone, the notice
        // is ignored.
        platform::NotificationCenter::defaultCenter().addObserver(
            delegate(), kQZGridHasBeenLoadedNotification, nullptr,
            [weak = std::weak_ptr(delegate())](const platform::Notification& n) {
                if (auto d = weak.lock())
                    d->gridHasBeenLoaded(n);
            });
    }
    // One grid load cycle ending.
    static void gridLoaded() {
        // Posts the closing notice directly, with no fetch, so a test decides the exact moment
        // from which the delegate's delays count.
        platform::NotificationCenter::defaultCenter().post(kQZGridHasBeenLoadedNotification);
    }
    // A status with a logged pack, so every server check also reports its transactions.
    std::shared_ptr<TuftinCharacterStatus> launchWithTransactions() {
        // The logged purchase is what gives the server check something to report; serverChecks()
        // counts those reports.
        auto status = launch();
        status->didPurchasePack(addPack("daily", PurchasePackTypeDaily, 2));
        return status;
    }
    // Reports of the logged transactions that reached the server.
    std::size_t serverChecks(std::size_t atLeast = 0) {
        return makerHits("/rest/parlane/v1/vca/report-transactions/", atLeast);
    }
    std::size_t rewardRequests(std::size_t atLeast = 0) {
        return makerHits("/rest/parlane/v1/reward/qz/get-reward/", atLeast);
    }

    std::shared_ptr<platform::PushNotificationSimulator> push_ = std::make_shared<platform::PushNotificationSimulator>();
};

TEST_F(DelegateServicesTest, FirstGridLoadOffersAndRegistersForPushFromTheSecondLaunchOn) {
    struct Case {
        std::int64_t launchesBefore;
        bool registers;
    };
    // The stored launch count goes up by one during the load. Starting from 0 it becomes 1 and
    // nothing is registered; starting from 1 it becomes 2 and registration happens, as it does on
    // later launches.
    for (const Case c : {Case{0, false}, Case{1, true}, Case{5, true}}) {
        SCOPED_TRACE(c.launchesBefore);
        // Makes each row behave like a new process: marketing state, once-per-run flags, delegate
        // and observers all start over. Observers left from an earlier row would also react to
        // this row's load.
        resetMarketingStateForTesting();
        resetAppStateForTesting();
        delegate_.reset();
        platform::NotificationCenter::resetDefault();
        platform::UserDefaults::standard().setInteger("qzer_sct", c.launchesBefore);
        // The simulator is shared by all rows and keeps its requests, so the row is judged by the
        // difference.
        const auto before = push_->requests().size();
        writeGrid({{"pnp", "http://push.example/register"}});
        launch();
        observeGridLoads();
        const auto offers = countNotices(kUpdateAppProviderOffersNotification);
        // Not the notice that the grid posts: the delegate sends this one in reply to
        // kQZGridHasBeenLoadedNotification, so counting it shows that the delegate handled the
        // load.
        const auto loaded = countNotices(kGridHasBeenLoadedNotification);

        RiduZoviRido::sharedRiduZoviRido()->startUpGridLoadSequence();
        // The sequence fetches: the unconfigured server fails both requests at once, and the
        // cycle ends a few run-loop turns later.
        ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return *loaded > 0; }));
        EXPECT_EQ(platform::UserDefaults::standard().integerForKey("qzer_sct"), c.launchesBefore + 1);
        EXPECT_EQ(*offers, 1);
        EXPECT_EQ(*loaded, 1);
        EXPECT_TRUE(delegate()->gridHasBeenLoaded());
        EXPECT_EQ(push_->requests().size() - before, c.registers ? 1u : 0u);
        // The token comes back after the request has returned, so the loop has to run before the
        // grid is asked for it.
        runUntilIdle();
        EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->pushDeviceToken().has_value(), c.registers)
            << "the token reaches the grid";
        if (c.registers) {
            EXPECT_EQ(push_->requests().back(), 7u);
            EXPECT_EQ(platform::Application::shared().enabledRemoteNotificationTypes(), 7u);
        }
    }
}

TEST_F(DelegateServicesTest, PushIsNotRegisteredWhenTheLaunchForbidsItOrTheGridHasNoPushAddress) {
    // Three earlier launches are enough for registration, so the launch count cannot be the reason
    // why nothing is requested below.
    platform::UserDefaults::standard().setInteger("qzer_sct", 3);
    writeGrid({});
    launch();
    observeGridLoads();
    gridLoaded();
    EXPECT_TRUE(push_->requests().empty()) << "no push address in the grid";

    resetMarketingStateForTesting();
    writeGrid({{"pnp", "http://push.example/register"}});
    // launch() had allowed registration, and the grid now has an address, so this flag alone must
    // stop the request. The refused call does not use up the one registration per process: the
    // next allowed call still goes through, and only the one after it is dropped.
    delegate()->setCanRegisterForPush(false);
    delegate()->registerForPushNotifications();
    EXPECT_TRUE(push_->requests().empty());
    delegate()->setCanRegisterForPush(true);
    delegate()->registerForPushNotifications();
    delegate()->registerForPushNotifications();
    EXPECT_EQ(push_->requests().size(), 1u) << "once per process";
}

TEST_F(DelegateServicesTest, ARegistrationErrorHandsTheGridNothing) {
    platform::UserDefaults::standard().setInteger("qzer_sct", 3);
    writeGrid({{"pnp", "http://push.example/register"}});
    launch();
    push_->answerWithError(platform::Error::make("push", 1));
    delegate()->registerForPushNotifications();
    runUntilIdle();
    EXPECT_FALSE(RiduZoviRido::sharedRiduZoviRido()->pushDeviceToken());
    // Hands a token to the delegate directly, after the failed attempt. The bytes become
    // upper-case hex with two digits each, so 0x0A keeps its leading zero and the result is
    // "0AFF".
    delegate()->didRegisterForRemoteNotificationsWithDeviceToken(platform::Application::shared(),
                                                                 platform::Data{0x0A, 0xFF});
    EXPECT_EQ(RiduZoviRido::sharedRiduZoviRido()->pushDeviceToken(), "0AFF");
}

TEST_F(DelegateServicesTest, ASecondGridLoadRepeatsTheNoticeAndTheServerCheckButNotTheFirstLoadSteps) {
    // Upper case on purpose: the reward request must go out for "TRUE" just as it does for "true".
    writeGrid({{"checkReward", "TRUE"}});
    launchWithTransactions();
    // Allowed before the first load, so that the load itself begins the ad start.
    delegate()->setCanStartPrecachingAds(true);
    observeGridLoads();
    const auto offers = countNotices(kUpdateAppProviderOffersNotification);
    const auto loaded = countNotices(kGridHasBeenLoadedNotification);

    gridLoaded();
    // Stops one millisecond short of the 2 s delay, then takes that millisecond, which pins the
    // check to the moment it is due.
    runFor(1.999);
    EXPECT_EQ(serverChecks(), 0u);
    EXPECT_EQ(rewardRequests(), 0u);
    runFor(0.001);
    EXPECT_EQ(serverChecks(1), 1u) << "the server check 2 s after the load";
    EXPECT_EQ(rewardRequests(1), 1u) << "the grid asks for server rewards";
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->loadRequestCount(), 1);

    gridLoaded();
    runFor(2);
    EXPECT_EQ(*offers, 1);
    EXPECT_EQ(*loaded, 2);
    EXPECT_EQ(serverChecks(2), 2u);
    // Long enough for the latest step of the ad start, the picture download at about 10 s, to
    // happen again if the second load had begun another round.
    runFor(20);
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->loadRequestCount(), 1) << "the ad start ran once";
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 1);
}

TEST_F(DelegateServicesTest, TheAdStartWaitsForTheSceneThenRunsEachStepOnTime) {
    writeGrid({{"adFullScreenTimespan", "30"},
               {"fullPageAdProviders", platform::Array{"net1", "net2"}},
               {"adRewardsProviders", platform::Array{"video1"}}});
    // The provider needs a pack that pays something; without one "video1" would be filtered out of
    // the rewarded-video list.
    addPack("video1", PurchasePackTypeDaily, 1);
    launch();
    auto scene = platform::ViewController::create();
    // The scene must be known before the ad start, because it becomes the interstitial
    // controller's delegate. The rewarded-video controller gets the character status instead.
    delegate()->setAppViewController(scene);
    observeGridLoads();
    gridLoaded();
    // The grid is loaded but the scene has not given its permission, so even 20 s must start
    // nothing.
    runFor(20);
    const auto rewards = QZAdRewardsController::sharedController();
    const auto interstitials = QZInterstitialAdsController::sharedController();
    const auto premium = QZPremiumAdManager::sharedManager();
    EXPECT_EQ(premium->loadRequestCount(), 0) << "nothing before the scene allows it";
    EXPECT_EQ(rewards->loadRequestCount(), 0);

    delegate()->setCanStartPrecachingAds(true);
    delegate()->startPrecachingAds();
    EXPECT_EQ(premium->loadRequestCount(), 1) << "the premium ad at once";
    // From here the clock moves in pairs, to just before a step and then onto it: 1.999 s and 2 s
    // for the videos, 2.999 s and 3 s for the interstitials.
    runFor(1.999);
    EXPECT_EQ(rewards->loadRequestCount(), 0);
    runFor(0.001);
    EXPECT_EQ(rewards->adProviders(), (std::vector<std::string>{"video1"}));
    EXPECT_EQ(rewards->loadRequestCount(), 1) << "rewarded videos at 2 s";
    EXPECT_EQ(rewards->delegate().lock(), delegate()->characterStatus());
    runFor(0.999);
    EXPECT_EQ(interstitials->loadRequestCount(), 0);
    runFor(0.001);
    EXPECT_EQ(interstitials->loadRequestCount(), 1) << "interstitials at 3 s";
    EXPECT_EQ(interstitials->adProviders(), (std::vector<std::string>{"net1", "net2"}));
    EXPECT_EQ(interstitials->delegate().lock(), scene);
    // Brings the total to 9.999 s after the start; the following 0.011 s reach 10.01 s, which
    // covers the step itself and the short delay of its process.
    runFor(6.999);
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 0);
    runFor(0.011);
    EXPECT_EQ(TuftinResourceManager::sharedInstance()->downloadProcessCount(), 1)
        << "the toilet-paper picture at 10 s (its process starts 0.01 s later)";

    // Repeats the start and both set-up methods by hand. The repeated start does nothing, so the
    // interstitial controller has been given its providers twice, once by the timed step and once
    // by the direct call; a second timed round would have made it three.
    delegate()->startPrecachingAds();
    delegate()->initQZAdRewards();
    delegate()->initQZInterstitialAds();
    runFor(20);
    EXPECT_EQ(premium->loadRequestCount(), 1);
    EXPECT_EQ(rewards->loadRequestCount(), 1) << "the rewarded-video controller loads once per run";
    EXPECT_EQ(interstitials->loadRequestCount(), 1) << "the interstitial controller loads once per run";
    EXPECT_EQ(interstitials->setAdProvidersCount(), 2) << "but gets its providers each time";
}

TEST_F(DelegateServicesTest, RewardedVideoProvidersKeepPayingIdsAndTheServerAmount) {
    // A provider stays when its pack gives a positive amount or exactly -1, the server amount. So
    // 3, -1 and 1 are kept in grid order, while 0, -2 and the id with no pack drop out.
    writeGrid({{"adRewardsProviders", platform::Array{"pays", "zero", "server", "negative", "missing", "pays2"}}});
    addPack("pays", PurchasePackTypeDaily, 3);
    addPack("zero", PurchasePackTypeDaily, 0);
    addPack("server", PurchasePackTypeDaily, -1);
    addPack("negative", PurchasePackTypeDaily, -2);
    addPack("pays2", PurchasePackTypeDaily, 1);
    launch();
    delegate()->initQZAdRewards();
    EXPECT_EQ(QZAdRewardsController::sharedController()->adProviders(),
              (std::vector<std::string>{"pays", "server", "pays2"}));
}

TEST_F(DelegateServicesTest, TheInfinitePackLeavesTheRewardedVideoControllerWithoutDelegateAndLoad) {
    writeGrid({{"adRewardsProviders", platform::Array{"video1"}}});
    addPack("video1", PurchasePackTypeDaily, 1);
    auto status = launch();
    status->didPurchasePack(addPack("infinite", PurchasePackTypeInfinity, 999999, kItemAllItems));
    // Stops the test here if the pack did not register, since the missing load below would then
    // have another cause.
    ASSERT_TRUE(status->hasInfinityPack());
    delegate()->initQZAdRewards();
    delegate()->initQZAdRewards();
    const auto rewards = QZAdRewardsController::sharedController();
    // The provider list is still handed over; the infinite pack holds back only the delegate and
    // the load, on the second call too.
    EXPECT_EQ(rewards->adProviders(), (std::vector<std::string>{"video1"}));
    EXPECT_FALSE(rewards->delegate().lock());
    EXPECT_EQ(rewards->loadRequestCount(), 0);
}

TEST_F(DelegateServicesTest, WithUnlimitedToothpasteAtLaunchNoVideoNetworkIsAskedAllRun) {
    auto ads = std::make_shared<platform::AdSimulator>();
    platform::Services::install<platform::AdService>(ads);
    // The network would deliver an ad if asked, so the empty call list must come from the infinite
    // pack and not from a lack of ads.
    ads->setDefaultOutcome(platform::VungleLibrary::kNetwork, platform::AdOutcome::fill(0));
    writeGrid({{"adRewardsProviders", platform::Array{"VungleClips"}}});
    addPack("VungleClips", PurchasePackTypeAdProviderVungleClips, 3);
    auto status = launch();
    status->didPurchasePack(addPack("infinite", PurchasePackTypeInfinity, 999999, kItemAllItems));
    delegate()->initQZAdRewards();
    // Leaves time for delayed work after the first set-up, and again after the second, before the
    // call list is read.
    runFor(30);
    delegate()->initQZAdRewards();
    runFor(30);
    EXPECT_EQ(QZAdRewardsController::sharedController()->adProviders(), (std::vector<std::string>{"VungleClips"}));
    EXPECT_TRUE(ads->sdkCalls(platform::VungleLibrary::kNetwork).empty());
    EXPECT_FALSE(QZAdRewardsController::sharedController()->isAdReady());
}

TEST_F(DelegateServicesTest, AShortFullScreenTimespanNeverConfiguresInterstitials) {
    for (const char* timespan : {"4", "0", "-3"}) {
        SCOPED_TRACE(timespan);
        resetMarketingStateForTesting();
        writeGrid({{"adFullScreenTimespan", timespan}, {"fullPageAdProviders", platform::Array{"net1"}}});
        launch();
        delegate()->initQZInterstitialAds();
        // Not even the provider list is set, unlike a repeated call with a long enough timespan,
        // which still passes it on.
        EXPECT_EQ(QZInterstitialAdsController::sharedController()->setAdProvidersCount(), 0);
        EXPECT_EQ(QZInterstitialAdsController::sharedController()->loadRequestCount(), 0);
    }
}

TEST_F(DelegateServicesTest, OnceFlagsStartAgainAfterTheShellReset) {
    launch();
    // Sets both conditions of the ad start by hand, so no observer or grid notice is needed.
    delegate()->setCanStartPrecachingAds(true);
    delegate()->setGridHasBeenLoaded(true);
    delegate()->startPrecachingAds();
    delegate()->startPrecachingAds();
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->loadRequestCount(), 1);
    // The delegate object is kept and only the app state is reset. That the next call loads again
    // shows that the once-per-run flag lives there; the manager's own count is not reset and moves
    // on from 1 to 2.
    resetAppStateForTesting();
    delegate()->startPrecachingAds();
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->loadRequestCount(), 2) << "a new run";
}

TEST_F(DelegateServicesTest, TheStatusHearsTheNewsletterRulesAndTheServer) {
    auto mail = std::make_shared<platform::MailComposerSimulator>();
    platform::Services::install<platform::MailComposerBackend>(mail);
    writeGrid({{"subscriptionEmail", "news@maker.example"}});
    addPack(kPackNewsletter, PurchasePackTypeNewsletter, 5);
    auto status = launch();
    EXPECT_TRUE(NewsletterController::canUserSubscribeToNewsletter());
    EXPECT_TRUE(status->isNewsletterSubscriptionPackActive());
    // The status asks for the mail ability on each call, so its answer follows the switch without
    // a new launch.
    mail->setCanSendMail(false);
    EXPECT_FALSE(status->isNewsletterSubscriptionPackActive()) << "no mail account";
    mail->setCanSendMail(true);

    // Waits for the requests to finish on the client side. makerHits() returns as soon as the
    // server has seen a request, which can be before the answer has been handled and the
    // toothpaste count changed.
    const auto settle = [] {
        platform::testing::runMainLoopUntil([] {
            return QZAsyncHttpRequest::registeredRequestCount() == 0 && QZAsyncHttpRequest::runningRequestCount() == 0;
        });
    };
    const std::string path = "/rest/parlane/v2/newsletter/is-subscribed/iPhone/";
    const int before = status->toothpasteCount();
    status->markNewsletterSubscriptionCheckStart();
    status->checkNewsletterSubscriptionRewardStatus();
    EXPECT_EQ(makerHits(path, 1), 1u);
    settle();
    EXPECT_EQ(status->toothpasteCount(), before) << "the fake answers \"false\"";

    // No answer (a host that is down) gives nothing either.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary,
                               "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
    status->checkNewsletterSubscriptionRewardStatus();
    settle();
    EXPECT_EQ(status->toothpasteCount(), before);
    // Points back to the running server, or the next check would go to the closed port as well.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary, maker_.base().substr(7));

    maker_.setNewsletterSubscribedOn(2);
    status->checkNewsletterSubscriptionRewardStatus();
    // Hits add up over the whole test. The request to the closed port never reached the maker, so
    // this one is its second and not its third.
    EXPECT_EQ(makerHits(path, 2), 2u);
    settle();
    // The 5 is the amount in the newsletter pack added at the start of the test.
    EXPECT_EQ(status->toothpasteCount(), before + 5);
    EXPECT_TRUE(status->newsletterDidReceiveReward());

    writeGrid({{"subscriptionEmail", "news@maker.example"}, {"subscribed", "true"}});
    // Comes after the write, so that the next question reads the document containing "subscribed"
    // and not the state kept from the earlier one.
    resetMarketingStateForTesting();
    EXPECT_FALSE(NewsletterController::canUserSubscribeToNewsletter()) << "the grid knows the subscription";
}

} // namespace
