/*
 * Checks when the scene puts a pending news screen up, and which report it queues when it refuses.
 * News is made pending first, then the ready callback reaches the scene, directly or through the
 * shared news object's delegate, and the scene decides. The outcome shows in two places:
 * presented() holds a QZNewsViewController, or telemetry() holds a no-imp report with its reason.
 * Recording state, the app delegate's flags and the shared news object live outside the scene, so
 * the tests set them before asking.
 */
#include "PeripheryTestSupport.h"

#include "ads/AdsTesting.h"

#include "marketing/news/QZNewsViewController.h"
#include "scene/RewardsBubbleHost.h"
#include "scene/RewardsBubbleManager.h"
#include "store/StoreGlobals.h"

#include "platform/ui/views/AlertView.h"

namespace scene_test {
namespace {

using Event = QueuedReport;

// Both kinds of no-impression report are about the pending item "n1".
Event cacheReport(const char* reason) {
    return {"no-imp", "n1", reason, std::nullopt};
}

// Fills the last field, which cacheReport leaves empty. Reports are compared whole, so a rule that
// uses the wrong kind fails even with the right reason.
Event itemReport(const char* reason, const char* desc) {
    return {"no-imp", "n1", reason, desc};
}

// Starts as a bubble that hides by itself. The flag lets a test see whether the scene is holding
// it or has released it.
class TestBubble : public platform::Object, public RewardsBubble {
public:
    void cancelAutoHide() override { autoHide = false; }
    void resumeAutoHide() override { autoHide = true; }
    bool autoHide = true;
};

class NewsTest : public PeripheryTest {
protected:
    void SetUp() override {
        PeripheryTest::SetUp();
        startReporting();
    }
    void TearDown() override {
        PeripheryTest::TearDown();
        StoreGlobals::resetForTesting();
    }
};

TEST_F(NewsTest, NewsPendingBeforeTheNavigationShowsTheSceneWaitsAndThenShowsAndBuildsTheScene) {
    makeNewsPending();
    // Built by hand and not with showPeripheryScene, so that the navigation controller's call can
    // be held back until later in the test.
    periphery = VessioViewController::create<PeripheryScene>();
    scene = periphery;
    VessioAppDelegate::getDelegate()->setAppViewController(periphery);
    window()->setRootViewController(periphery);
    runFor(0.05);
    EXPECT_EQ(periphery->myAnimatedView(), nullptr) << "the news comes before the scene is built";
    EXPECT_TRUE(periphery->hasPendingNewsToShowWhenShown());

    PelmoraNews::sharedNews()->setDelegate(periphery);
    // The data arrives while the scene still waits for the navigation, so the news is refused and
    // reported, but it stays pending.
    PelmoraNews::sharedNews()->gotNewSplashScreenData();
    EXPECT_EQ(telemetry(), std::vector<Event>{cacheReport("not-wasShownByNavigationController")});

    periphery->navigationControllerDidShowMe();
    // 0.49 s and then 0.02 s bracket the half second.
    runFor(0.49);
    EXPECT_EQ(presented(), nullptr);
    runFor(0.02);
    auto news = std::dynamic_pointer_cast<QZNewsViewController>(presented());
    ASSERT_NE(news, nullptr) << "shown 0.5 s after the navigation controller showed the scene";
    // Still the one report from the refusal: showing the news adds none.
    EXPECT_EQ(telemetry().size(), 1u);
    EXPECT_TRUE(periphery->animationsPaused());

    news->clickCloseButton();
    runFor(0.5);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_NE(periphery->myAnimatedView(), nullptr) << "closing the news builds the scene";
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_FALSE(PelmoraNews::sharedNews()->hasPendingNewsToShow()) << "shown once per run";
}

TEST_F(NewsTest, ShownNewsPausesTheSceneAndHoldsTheBubblesUntilItCloses) {
    showPeripheryScene();
    ASSERT_FALSE(periphery->animationsPaused());
    // Remembered and not assumed, since the test is that the news leaves the session as it was,
    // active or not.
    const auto session = platform::AudioSystem::session().isActive();
    auto bubble = std::make_shared<TestBubble>();
    // Added before the news appears, so that it is among the bubbles the scene has to hold.
    RewardsBubbleManager::sharedManager()->addRewardsBubble(bubble);
    makeNewsPending();
    periphery->PelmoraNewsNewSplashScreenReady();
    auto news = std::dynamic_pointer_cast<QZNewsViewController>(presented());
    ASSERT_NE(news, nullptr);
    EXPECT_TRUE(periphery->animationsPaused());
    EXPECT_EQ(platform::AudioSystem::session().isActive(), session) << "the audio session is kept";
    EXPECT_EQ(periphery->newsWillShowCalls, 1);
    EXPECT_FALSE(bubble->autoHide);
    EXPECT_TRUE(telemetry().empty());

    runFor(0.1);
    news->clickCloseButton();
    runFor(0.5);
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_TRUE(bubble->autoHide);
}

// The nine rules in order. Case k sets up the state of rule k and of every later rule, so the
// answer shows that rule k is asked before them; the last case sets up nothing and shows the news.
enum Condition { recording, notShownByNavigation, premiumAd, introAnimation, otherScreen, alertUp, noNews, micPopup };

// One refusing rule, with the condition that triggers it and the report it must leave.
struct RuleCase {
    Condition first;
    std::optional<Event> report; // nothing: no report
    bool shown;
};

// Lets a test say that nothing is pending while the news item itself stays in place. The flag can
// only withhold: with pending true, the real answer still decides.
class HeldNews : public PelmoraNews {
public:
    bool hasPendingNewsToShow() override { return pending && PelmoraNews::hasPendingNewsToShow(); }
    bool pending = true;
};

class NewsRuleTest : public PeripheryTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        PeripheryTest::SetUp();
        // Must happen before makeNewsPending, so that the news made pending belongs to this object
        // and apply can switch it off.
        QZNews::setSharedNews(news);
        startReporting();
    }
    std::shared_ptr<HeldNews> news = std::make_shared<HeldNews>();

    // Conditions pile up and are not undone here. A failed ASSERT in the premium case leaves this
    // method alone, and the calling test goes on.
    void apply(Condition condition) {
        switch (condition) {
        case recording:
            AnimRecording::sharedRecording()->startRecording();
            break;
        case notShownByNavigation:
            periphery->setShownByNavigationController(false);
            break;
        case premiumAd:
            AdsTesting::loadPremiumAd(*ads, "floater");
            runFor(0.1);
            ASSERT_TRUE(periphery->showFloaterAd("floater"));
            break;
        case introAnimation:
            periphery->introAnimation = true;
            break;
        case otherScreen:
            periphery->presentViewController(std::make_shared<NamedScreen>(), false);
            runFor(0.1);
            break;
        case alertUp:
            platform::AlertView::create("", "up", {}, std::string("OK"))->show();
            break;
        case noNews:
            // The item stays the splash item that earlier rules report about.
            news->pending = false;
            break;
        case micPopup:
            periphery->setShowingMicPopup(true);
            break;
        }
    }
};

// The row order is part of the test: it must be the order in which the scene asks its rules. A new
// rule needs its row at its own place, and the parameter range grows with the table.
const RuleCase kRuleCases[] = {
    {recording, cacheReport("recording-video"), false},
    {notShownByNavigation, cacheReport("not-wasShownByNavigationController"), false},
    {premiumAd, cacheReport("richmedia-ad-shown"), false},
    {introAnimation, itemReport("intro-animation", "main"), false},
    {otherScreen, itemReport("not-main-screen", "QZInfoViewController"), false},
    {alertUp, cacheReport("alert-view-shown"), false},
    {noNews, std::nullopt, false},
    {micPopup, cacheReport("mic-popup-shown"), false},
};

TEST_P(NewsRuleTest, TheFirstMatchingRuleDecides) {
    showPeripheryScene();
    makeNewsPending();
    const int index = GetParam();
    const bool showCase = index == static_cast<int>(std::size(kRuleCases));
    // Index 5 applies micPopup, noNews and alertUp. The expected report is then alert-view-shown,
    // although no news is pending any more, which proves that the alert is asked about first.
    if (!showCase)
        for (int k = static_cast<int>(std::size(kRuleCases)) - 1; k >= index; --k)
            apply(kRuleCases[k].first);
    // Taken after the conditions are set up, because otherScreen already presents a screen. The
    // test is that nothing changed, not that nothing is presented.
    auto before = presented();
    periphery->PelmoraNewsNewSplashScreenReady();

    if (showCase) {
        EXPECT_TRUE(telemetry().empty());
        EXPECT_NE(std::dynamic_pointer_cast<QZNewsViewController>(presented()), nullptr);
        return;
    }
    const auto& expected = kRuleCases[index];
    if (expected.report)
        EXPECT_EQ(telemetry(), std::vector<Event>{*expected.report});
    else
        EXPECT_TRUE(telemetry().empty()) << "no pending news: nothing reported";
    EXPECT_EQ(presented(), before) << "no news screen";
}

// The end of the range is exclusive, so eight rows give the indexes 0 to 8, and 8 is the case that
// shows the news.
INSTANTIATE_TEST_SUITE_P(Rules, NewsRuleTest, ::testing::Range(0, static_cast<int>(std::size(kRuleCases)) + 1));

TEST_F(NewsTest, AHiddenRewardBubbleClearsThePushFlagAndOffersTheNews) {
    showPeripheryScene();
    auto delegate = VessioAppDelegate::getDelegate();
    EXPECT_FALSE(periphery->didReceivePushNotification());
    // The delegate's flag alone is not enough for the scene, which keeps answering false while
    // there is no status.
    delegate->setDidReceivePushNotification(true);
    EXPECT_FALSE(periphery->didReceivePushNotification()) << "no status, no push reward";
    makeNewsPending();
    RewardsBubbleHost& host = *periphery;
    EXPECT_TRUE(host.didHideRewardsBubble());
    EXPECT_FALSE(delegate->didReceivePushNotification()) << "a hidden bubble clears the flag";
    EXPECT_NE(std::dynamic_pointer_cast<QZNewsViewController>(presented()), nullptr) << "and offers the news again";
}

TEST_F(NewsTest, NoNewsWaitsInARunOpenedByASignOnReturn) {
    showPeripheryScene();
    makeNewsPending();
    PelmoraNews::sharedNews()->setDelegate(periphery);
    VessioAppDelegate::getDelegate()->setIsSingleSignOnStart(true);
    periphery->PelmoraNewsNewSplashScreenReady();
    EXPECT_EQ(presented(), nullptr);
    // The refusal leaves the item pending, so the same call shows it as soon as the flag is off.
    VessioAppDelegate::getDelegate()->setIsSingleSignOnStart(false);
    periphery->PelmoraNewsNewSplashScreenReady();
    EXPECT_NE(presented(), nullptr);
}

} // namespace
} // namespace scene_test
