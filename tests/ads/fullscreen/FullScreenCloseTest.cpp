// What a user meets of the simulated networks' full-screen views: each carries a button titled
// "Close" that a tap ends through the network's own close callbacks; a banner's tap opens a page
// with its own Close; the premium ad's default creative names every position of the scene and
// draws a card with the ad's close control. The run's script gives creatives and play lengths.

#include "FullScreenFixture.h"

#include "ads/banner/QZAdManager.h"
#include "ads/networks/QZMoPubTransparentAdView.h"
#include "ads/premium/QZPremiumAdsController.h"

#include "platform/ads/AdNetworkBanner.h"
#include "platform/ads/AdOutcome.h"
#include "platform/ads/AdScreen.h"
#include "platform/ads/RichMediaAdView.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/ViewSearch.h"

#include <gtest/gtest.h>

namespace ads_test {
namespace {

using platform::AdOutcome;

class FullScreenCloseTest : public FullScreenFixture {
protected:
    // Taps the visible button titled "Close", as a person would; false when none shows.
    bool tapClose() { return platform::tapButtonTitled(window(), platform::AdScreen::kCloseTitle); }
};

// One shared controller serves all the cases in turn, so each round must leave it without a ready
// ad and the window without a Close button before the next network is loaded.
TEST_F(FullScreenCloseTest, EachNetworksInterstitialEndsAtItsCloseButtonAndTheSceneResumes) {
    struct Case {
        // The name the controller selects its provider by; the simulator knows the same network by
        // the key in the second field.
        const char* provider;
        const char* network;
    };
    const Case cases[] = {
        {"InMobi", "inmobi_interstitial"}, {"MoPub", "mopub_interstitial"},
        {"ChartBoost", "chartboost"},      {"MillenialMedia", "millenialmedia_interstitial"},
        {"DoMob", "domob_interstitial"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provider);
        // The answer comes 1 s after the request, so the 1.5 s run below is enough for the ad to
        // be ready.
        outcomes(c.network, {AdOutcome::fill(1)});
        auto controller = QZInterstitialAdsController::sharedController();
        controller->setDelegate(scene);
        controller->setAdProviders({c.provider});
        controller->startLoadingNewAd();
        runFor(1.5);
        ASSERT_TRUE(controller->isAdReady());
        // Drops what the loading recorded, so that the counts below start at the pause.
        scene->events.clear();
        ASSERT_TRUE(controller->displayLoadedAd(scene));
        runFor(0.1);
        ASSERT_EQ(scene->events.size(), 1u);
        // The scene puts the time in front of each event, as in "1.50 pause", so only the ending
        // is compared.
        EXPECT_TRUE(scene->events[0].ends_with("pause"));

        ASSERT_TRUE(tapClose());
        // Networks take different times to report their close, and a full second covers the
        // slowest of these; MoPub's resume comes about 0.2 s after the tap.
        runFor(1);
        ASSERT_EQ(scene->events.size(), 2u);
        EXPECT_TRUE(scene->events[1].ends_with("resume"));
        EXPECT_FALSE(controller->isAdReady());
        EXPECT_FALSE(platform::findVisibleButtonWithTitle(*window(), platform::AdScreen::kCloseTitle))
            << "the ad is off the screen";
        EXPECT_FALSE(ads->closeFullScreen(c.network)) << "nothing left to close";
    }
}

// Hears what a network's banner tells its adapter.
class BannerListener final : public platform::AdNetworkBannerListener {
public:
    void adNetworkBannerDidLoad(platform::AdNetworkBanner&) override { events.push_back("load"); }
    void adNetworkBannerDidFail(platform::AdNetworkBanner&, const std::optional<std::string>&) override {
        events.push_back("fail");
    }
    void adNetworkBannerWillPresentFullScreen(platform::AdNetworkBanner&) override {
        events.push_back("present");
    }
    void adNetworkBannerDidDismissFullScreen(platform::AdNetworkBanner&) override {
        events.push_back("dismiss");
    }
    // Callbacks in order of arrival, so one comparison checks both which came and in what
    // sequence.
    std::vector<std::string> events;
};

TEST_F(FullScreenCloseTest, ABannersTapOpensAPageThatItsCloseButtonEnds) {
    outcomes("admob", {AdOutcome::fill(0.5)});
    auto banner = platform::AdNetworkBanner::create("admob", platform::Rect::make(0, 0, 320, 50));
    auto listener = std::make_shared<BannerListener>();
    banner->setListener(listener);
    // The banner has to be in the window's view tree, because the tap below is aimed at a point of
    // the window and not at the banner itself.
    scene->view()->addSubview(banner);
    banner->loadAd("unit");
    runFor(1);
    ASSERT_EQ(listener->events, std::vector<std::string>{"load"});
    EXPECT_FALSE(tapClose()) << "a banner has no close button";

    // The middle of the 320 by 50 banner, which sits at the window's top left corner.
    platform::tapAt(window(), {160, 25});
    runFor(0.1);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"load", "present"}));
    EXPECT_TRUE(banner->isFullScreenOpen());
    ASSERT_TRUE(tapClose());
    runFor(0.1);
    EXPECT_EQ(listener->events, (std::vector<std::string>{"load", "present", "dismiss"}));
    EXPECT_FALSE(banner->isFullScreenOpen());
    EXPECT_FALSE(tapClose()) << "the page is gone";
}

class PremiumCreativeTest : public FullScreenCloseTest {
protected:
    void SetUp() override {
        // Must run first: it creates the simulator and the scene that the rest of the setup and
        // the tests use.
        FullScreenCloseTest::SetUp();
        // The grid document has to be in place before a test starts the manager.
        writeGrid({{"adRichMediaTimespan", "30"}});
        ads->setDefaultOutcome(platform::RichMediaAdView::kNetwork, AdOutcome::fill(0.5));
    }
    // Starts the shared manager and gives the view of its loaded ad, or null when there is no
    // premium controller by then, so callers assert on the result before using it.
    std::shared_ptr<QZMoPubTransparentAdView> loadedAd() {
        auto manager = QZPremiumAdManager::sharedManager();
        manager->initAndLoadNewAd();
        // Long enough for the manager's own wait before its request and for the 0.5 s the
        // simulated answer takes.
        runFor(6);
        auto controller = manager->premiumController();
        return controller ? controller->premiumView() : nullptr;
    }
};

TEST_F(PremiumCreativeTest, TheDefaultCreativeNamesEveryPositionAndDrawsThemOnACardWithAClose) {
    auto view = loadedAd();
    // Compares the whole list, so the default creative must name the scene's positions in the same
    // order and without extras.
    ASSERT_TRUE(view);
    EXPECT_EQ(QZPremiumAdManager::sharedManager()->premiumController()->htmlSearchResults(),
              MainScene::positions());
    ASSERT_TRUE(
        QZPremiumAdManager::sharedManager()->displayRichMediaAdForPosition("qz_ad_pos_hairdryer", scene));
    runFor(0.1);

    // A card in the network's colour, clear around it.
    const auto rendering = platform::Compositor::renderView(*view, 1);
    // Drawn at scale 1, so the pixel coordinates below are also points of the view.
    ASSERT_TRUE(rendering);
    const auto card = platform::Color::fromPixel(rendering->pixelAt(40, 170));
    const auto pattern = platform::AdNetworkBanner::patternColor(platform::RichMediaAdView::kNetwork);
    // One step of an 8-bit channel is about 0.004, so the tolerance of 0.01 allows for rounding by
    // two steps but not for another colour.
    EXPECT_NEAR(card.red, pattern.red, 0.01);
    EXPECT_NEAR(card.green, pattern.green, 0.01);
    EXPECT_NEAR(card.blue, pattern.blue, 0.01);
    // The top byte of the pixel is its alpha, and zero means fully transparent.
    EXPECT_EQ(rendering->pixelAt(5, 5) >> 24, 0u) << "clear outside the card";

    // Its close control: the ad goes 2 s later, the scene resumes at the display's end.
    ASSERT_TRUE(tapClose());
    // 1.9 s and then 0.2 s more put the two checks on either side of the 2 s delay, so a removal
    // that comes too early fails as surely as one that is late.
    runFor(1.9);
    EXPECT_EQ(view->superview(), scene->view());
    runFor(0.2);
    EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(PremiumCreativeTest, TheExpandedAdEndsAtItsOwnClose) {
    auto view = loadedAd();
    ASSERT_TRUE(view);
    ASSERT_TRUE(
        QZPremiumAdManager::sharedManager()->displayRichMediaAdForPosition("qz_ad_pos_shower", scene));
    runFor(0.1);
    // Clears the events of the display itself, so that the two counted below come from the
    // expansion and its end.
    scene->events.clear();
    platform::tapAt(window(), {160, 400});
    runFor(0.1);
    EXPECT_TRUE(QZPremiumAdManager::sharedManager()->isExpanded()) << "a tap on the card opens the ad";
    ASSERT_TRUE(tapClose()) << "the page's own Close, in front of the card's";
    runFor(0.1);
    EXPECT_FALSE(QZPremiumAdManager::sharedManager()->isExpanded());
    // Gone within 0.1 s, unlike the close on the card, which leaves the view up for 2 s.
    EXPECT_EQ(view->superview(), nullptr);
    ASSERT_EQ(scene->events.size(), 2u);
    // The fixture adds " with object" to a notification that carries one, so this ending also
    // shows that the dismissal is posted without an object.
    EXPECT_TRUE(scene->events[1].ends_with(QZPremiumAdManager::kDismissedNotification));
}

// Uses no fixture: the script is read from a scratch file and applied to a simulator of its own.
TEST(AdSimulatorScriptTest, ListsCarryPlayLengthsAndObjectsCarryCreatives) {
    platform::testing::ScratchFolder folder;
    const std::string path = folder.file("ads.json");
    // Covers both forms of a network's entry, a plain list of outcomes and an object with
    // "outcomes" and "html".
    platform::FileSystem::writeTextAtomically(
        path,
        R"({"vungle": ["fill@1", "play=5"], "mopub_premium": {"outcomes": ["fill@0.5"], "html": "<p>x</p>"},
                  "mopub": ["nofill"], "reachability": "none"})");
    std::string error;
    const auto script = platform::AdSimulator::readScript(path, error);
    ASSERT_TRUE(script) << error;
    // Two strings in the list but one outcome: "play=5" sets a length and must not use up an
    // answer meant for a request.
    EXPECT_EQ(script->outcomes.at("vungle").size(), 1u) << "the play length is no request's answer";
    EXPECT_EQ(script->outcomes.at("mopub_premium").size(), 1u);

    auto ads = std::make_shared<platform::AdSimulator>();
    // Asked before the script is applied, because applying one changes the answer even for
    // networks it leaves out: "hyprmx" gets the default length afterwards.
    EXPECT_EQ(ads->playLength("vungle"), std::nullopt) << "a test's videos play until closed";
    EXPECT_EQ(ads->creative("mopub_premium"), std::string(platform::AdSimulator::kDefaultCreative));
    ads->applyScript(*script);
    EXPECT_EQ(ads->playLength("vungle"), 5.0);
    EXPECT_EQ(ads->playLength("hyprmx"), platform::AdSimulator::kScriptPlaySeconds) << "a run's default";
    EXPECT_EQ(ads->creative("mopub_premium"), "<p>x</p>");
    // A network whose script gives no html keeps the default creative.
    EXPECT_EQ(ads->creative("other"), std::string(platform::AdSimulator::kDefaultCreative));

    struct Case {
        const char* json;
        const char* says;
    };
    // All of these are well-formed JSON, so the refusal has to come from checking the values. The
    // text beside each is a part of the message that must appear in it.
    const Case bad[] = {
        {R"({"vungle": ["play=0"]})", "vungle has an outcome"},
        {R"({"vungle": ["play=soon"]})", "vungle has an outcome"},
        {R"({"mopub_premium": {"outcomes": "fill@1"}})", "must be a list of outcomes"},
        {R"({"mopub_premium": {"html": 3}})", "html must be a string"},
        {R"({"mopub_premium": {"colour": "red"}})", "unknown key 'colour'"},
        {R"({"mopub_premium": "fill@1"})", "must be a list of outcomes"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.json);
        platform::FileSystem::writeTextAtomically(path, c.json);
        // A fresh string for each case, so a message left by the previous one cannot satisfy the
        // search.
        std::string problem;
        EXPECT_FALSE(platform::AdSimulator::readScript(path, problem));
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}

} // namespace
} // namespace ads_test
