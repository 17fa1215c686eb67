/*
 * Shows the scene in a window, offers it prompts, links and an app grid, and checks which one
 * opens and that the scene's animations stop and restart around it. The fixtures build on each
 * other: links add a banner that is filled, and grid tests add an analytics simulator on top.
 * Services and grid documents are put in place before the scene is shown, and time then moves in
 * steps through runFor. Prompts share one stored pop-up time, so a test that wants a second prompt
 * has to clear it first.
 */
#include "PeripheryTestSupport.h"

#include "marketing/MarketingConstants.h"
#include "marketing/NewsletterController.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/rate/QZRateThisAppView.h"
#include "marketing/RiduZoviRido.h"
#include "shell/overlays/QZChildModeInstructionsControl.h"
#include "shell/overlays/QZTapAlertView.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/testing/TouchTesting.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Switch.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/views/WebView.h"

#include <filesystem>

namespace scene_test {
namespace {

// The grid document offers all three prompts at once, so which one appears depends on the flags
// passed in and on what was asked before.
class PromptsTest : public PeripheryTest {
protected:
    // A grid that offers the newsletter, an in-app news alert and a review link, on a network
    // that is up.
    static void writePromptGrid() {
        platform::Services::install<platform::ReachabilityBackend>(
            std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
        resetShellNetworkStateForTesting();
        writeGrid({{"subscriptionEmail", "news@example.org"},
                   {"rateAppUrl", "https://rate.example/%@"},
                   {"promoVideoText", "See what is new"},
                   {"promoVideoUrl", "http://example.org/new"}});
    }
    // The tests that expect a rate dialog call this before they show the scene.
    static void startFromCachedGrid() { RiduZoviRido::sharedRiduZoviRido()->startUpGridLoadSequence(); }
    // Comparing this value before and after a call tells whether the call restarted the pop-up
    // gate.
    static double popUpTime() { return platform::UserDefaults::standard().doubleForKey(kDefaultsPopUpTime); }
};

// All three prompts are on offer and both flags are true, so a refusal can come only from the one
// condition that the case sets up. A refused call must also leave the animations running and the
// stored pop-up time as it was.
TEST_F(PromptsTest, NoPromptInChildModeWithTheGateClosedOrWhileRecording) {
    writePromptGrid();
    runFor(200); // a pop-up time below 100 s counts as never shown
    struct Case {
        const char* name;
        std::function<void()> setUp;
    };
    const Case cases[] = {
        {"child mode", [] { VessioAppDelegate::getDelegate()->setChildMode(true); }},
        {"pop-up gate closed", [] { VessioAppDelegate::resetPopUpAlertTime(); }},
        {"recording", [] { AnimRecording::sharedRecording()->startRecording(); }},
    };
    for (const auto& c : cases) {
        // Each round gets fresh marketing state and a new scene, so nothing asked in one case
        // counts as already asked in the next.
        resetMarketingStateForTesting();
        startFromCachedGrid();
        showPeripheryScene();
        c.setUp();
        // Read after the case's setup, because closing the gate may itself change the stored time;
        // the later comparison must see just what the prompt call does.
        const double gate = popUpTime();
        EXPECT_FALSE(periphery->showNewsletterOrNewsAlert(true, true)) << c.name;
        EXPECT_FALSE(periphery->animationsPaused()) << c.name;
        EXPECT_EQ(platform::testing::shownAlertWithTag(*window(), NewsletterController::kInvitationTag), nullptr)
            << c.name;
        EXPECT_FALSE(QZRateApp::sharedRateApp()->isRateDialogShown()) << c.name;
        EXPECT_EQ(PelmoraNews::sharedNews()->inAppNewsAlert(), nullptr) << c.name;
        EXPECT_EQ(popUpTime(), gate) << c.name;
        // All three conditions are undone whichever one was set, so the next case is not blocked
        // by a leftover from this one.
        VessioAppDelegate::getDelegate()->setChildMode(false);
        platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
        AnimRecording::resetForTesting();
    }
}

// Walks through the order of precedence on one scene: newsletter, rate dialog, in-app news. Each
// shown prompt restarts the pop-up gate, so the stored time is removed between steps; without that
// the next call would be refused for the wrong reason.
TEST_F(PromptsTest, NewsletterThenRateThenInAppNewsEachPausingAndResumingOnClose) {
    writePromptGrid();
    startFromCachedGrid();
    showPeripheryScene();
    auto newsletter = NewsletterController::sharedNewsletter();
    auto rate = QZRateApp::sharedRateApp();

    // The newsletter comes first, even with rate allowed.
    ASSERT_TRUE(periphery->showNewsletterOrNewsAlert(true, true));
    const auto invitation = platform::testing::shownAlertWithTag(*window(), NewsletterController::kInvitationTag);
    ASSERT_NE(invitation, nullptr);
    EXPECT_EQ(invitation->message(), "Subscribe to Parlane Newsletter?");
    EXPECT_EQ(newsletter->viewCont(), periphery) << "the scene opened it";
    EXPECT_FALSE(rate->isRateDialogShown());
    EXPECT_TRUE(periphery->animationsPaused());
    // No time is run between the prompt call and this check, so the two values can be compared
    // exactly.
    EXPECT_EQ(popUpTime(), platform::Clock::shared().now()) << "the pop-up gate restarts";
    ASSERT_TRUE(platform::testing::answerAlert(window(), NewsletterController::kInvitationTag, 0)); // "NO"
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_EQ(newsletter->viewCont(), nullptr) << "the closed flow lets go of the scene";

    // Asked once: next the rate dialog, while the run started from the cached grid.
    platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
    // The flags are the same as in the first call; what moves the choice on to the rate dialog is
    // that the newsletter has now been asked.
    ASSERT_TRUE(periphery->showNewsletterOrNewsAlert(true, true));
    EXPECT_TRUE(rate->isRateDialogShown());
    EXPECT_TRUE(periphery->animationsPaused());
    // Answered by the dialog's close button; the dialog slides away.
    runFor(0.5);
    ASSERT_TRUE(rate->rateView());
    const auto& close = *rate->rateView()->btnClose();
    // The button's centre is converted from its own coordinates to the window's, because the tap
    // is delivered through the window as a finger would deliver it.
    platform::tapAt(window(), close.convertPointToView(close.bounds().center(), nullptr));
    EXPECT_TRUE(periphery->animationsPaused()) << "until the dialog has gone";
    runFor(0.5);
    EXPECT_FALSE(rate->isRateDialogShown());
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_EQ(rate->delegate(), nullptr) << "the finished rate dialog lets go of the scene";

    // Asked, and the newsletter already asked: with the newsletter allowed nothing more.
    platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
    // The in-app news has not been shown yet, as the next call proves, so it is the first flag
    // that holds it back here.
    EXPECT_FALSE(periphery->showNewsletterOrNewsAlert(true, true));
    EXPECT_FALSE(periphery->animationsPaused());

    // Without the newsletter the in-app news alert shows, once.
    ASSERT_TRUE(periphery->showNewsletterOrNewsAlert(false, true));
    auto alert = PelmoraNews::sharedNews()->inAppNewsAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), "See what is new");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->cancelButtonIndex()), "NO");
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->firstOtherButtonIndex()), "YES");
    EXPECT_TRUE(periphery->animationsPaused());
    PelmoraNews::sharedNews()->setDelegate(periphery);
    runFor(0.5);
    ASSERT_TRUE(platform::tapButtonTitled(window(), "NO"));
    runFor(0.5);
    EXPECT_FALSE(periphery->animationsPaused());
    platform::UserDefaults::standard().removeObject(kDefaultsPopUpTime);
    // With both flags false the news alert is the one prompt left that could appear, so the
    // refusal comes from its link having been shown.
    EXPECT_FALSE(periphery->showNewsletterOrNewsAlert(false, false)) << "the same link is not shown again";
}

TEST_F(PromptsTest, RateWaitsForARunStartedFromTheCachedGrid) {
    showPeripheryScene();
    EXPECT_FALSE(periphery->showNewsletterOrNewsAlert(false, true));
    EXPECT_FALSE(QZRateApp::sharedRateApp()->isRateDialogShown());
    EXPECT_FALSE(periphery->animationsPaused());
}

class LinksTest : public PeripheryTest {
protected:
    void SetUp() override {
        PeripheryTest::SetUp();
        // Set before a test builds the scene, so the banner's first request already gets a fill.
        // The tests need a visible banner first, or its hiding would prove nothing.
        ads->setDefaultOutcome("iad", platform::AdOutcome::fill(0));
    }
};

TEST_F(LinksTest, ALinkWhileThePausedSceneIsTriedOnceAfterASecondAndThenDropped) {
    showPeripheryScene();
    periphery->pauseAnimations();
    periphery->openAppUrlWithDelay("tuftin://info/web");
    // The two waits bracket the one-second retry: 0.99 s is just short of it, and 0.02 s more,
    // 1.01 s in all, is just past it. The scene is paused the whole time, so the retry finds it
    // paused too.
    runFor(0.99);
    EXPECT_EQ(presented(), nullptr);
    runFor(0.02);
    EXPECT_EQ(presented(), nullptr) << "still paused: dropped";
    periphery->resumeAnimations();
    // The scene runs again and three seconds is well over the retry delay, so a link that had been
    // kept would open here.
    runFor(3);
    EXPECT_EQ(presented(), nullptr) << "never tried again";

    periphery->openNewsLinkInApp("tuftin://info/web");
    // Just longer than the 0.01 s delay that a news link gets, and far short of the one second
    // used for a retry.
    runFor(0.011);
    EXPECT_NE(presented(), nullptr) << "a running scene opens it 0.01 s later";
}

TEST_F(LinksTest, OpeningALinkPausesAndHidesTheBannerBeforeTheScreenOpens) {
    showPeripheryScene();
    runFor(0.1);
    ASSERT_TRUE(bannerVisible());
    // A link that opens nothing must not pause the scene, because there would be no screen whose
    // closing could resume it.
    EXPECT_FALSE(periphery->openAppUrl("tuftin://unknown")) << "the router knows no such host";
    EXPECT_FALSE(periphery->animationsPaused());

    ASSERT_TRUE(periphery->openAppUrl("tuftin://info/web"));
    EXPECT_TRUE(periphery->animationsPaused());
    EXPECT_FALSE(bannerVisible());
    EXPECT_NE(presented(), nullptr);
    EXPECT_FALSE(periphery->canPresentNewModalView());
    // The same link succeeded a moment ago, so the refusal comes from the screen that is already
    // presented.
    EXPECT_FALSE(periphery->openAppUrl("tuftin://info/web")) << "a screen is up";
}

class GridTest : public LinksTest {
protected:
    // The simulator is installed before the scene exists, so events from the scene's start are
    // recorded too; tests should look at the end of the list and not at fixed positions.
    void SetUp() override {
        LinksTest::SetUp();
        analytics = std::make_shared<platform::AnalyticsSimulator>();
        platform::Services::install<platform::AnalyticsService>(analytics);
    }
    std::shared_ptr<platform::AnalyticsSimulator> analytics;
};

TEST_F(GridTest, TheGridScreenHidesTheBannerAndPausesBeforeItShowsAndResumesWhenItCloses) {
    writeGrid({{"appGroups", platform::Array{gridGroup({"one", "two"})}}});
    showPeripheryScene();
    runFor(0.1);
    ASSERT_TRUE(bannerVisible());
    periphery->showGrid();
    auto grid = std::dynamic_pointer_cast<QZAppsGridViewController>(presented());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->numberOfPages(), 1);
    // The scene is cast to the delegate interface so that two pointers of the same type are
    // compared.
    EXPECT_EQ(grid->delegate().get(), dynamic_cast<QZAppsGridViewControllerDelegate*>(periphery.get()));
    EXPECT_FALSE(bannerVisible());
    EXPECT_TRUE(periphery->bannerAd()->isAutorefreshPaused());
    EXPECT_TRUE(periphery->animationsPaused());
    const auto& events = analytics->events();
    // This has to stop the test when it fails: the size is unsigned, and with fewer than two
    // events the index below would wrap round.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2].name, "GridShow");
    EXPECT_EQ(events.back().name, "GridPageShown") << "the screen's first page";

    runFor(0.5);
    grid->touchClose();
    runFor(0.5);
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_TRUE(bannerVisible());
    EXPECT_FALSE(periphery->bannerAd()->isAutorefreshPaused());
}

TEST_F(GridTest, TheLoadedSceneHearsTheGridsIconNotice) {
    auto grid = RiduZoviRido::sharedRiduZoviRido();
    // The delegate is null before the scene and is the scene afterwards, so showing the scene is
    // what connects the two.
    EXPECT_EQ(grid->delegate(), nullptr);
    showPeripheryScene();
    auto delegate = grid->delegate();
    ASSERT_NE(delegate, nullptr);
    EXPECT_EQ(dynamic_cast<VessioViewController*>(delegate.get()), periphery.get());
    EXPECT_TRUE(delegate->gridIconIsAvailable()) << "the scene handles the notice";
}

TEST_F(GridTest, TheGridEndsARecordingAndInChildModeHoldsLinksForTheConfirmation) {
    // The grid's own page, on disk, online: the HTML grid opens in place of the native one.
    const auto page = std::filesystem::path(QZAppsGrid::dataFilePath()).parent_path() / "gridpage.html";
    // A file on disk stands in for the web page, so the grid loads without a server, while the
    // Wi-Fi backend makes the application believe it is online.
    ASSERT_TRUE(platform::FileSystem::writeTextAtomically(page.string(), "<html><body><a href=\"x\">app</a></body></html>"));
    platform::Services::install<platform::ReachabilityBackend>(
        std::make_shared<platform::FakeReachabilityBackend>(platform::NetworkStatus::Wifi));
    resetShellNetworkStateForTesting();
    writeGrid({{"appGroups", platform::Array{gridGroup({"one", "two"})}}, {"gridHtmlUrl", "file://" + page.string()}});
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::Services::install<platform::UrlOpener>(opener);
    showPeripheryScene();
    AnimRecording::sharedRecording()->startRecording();
    VessioAppDelegate::getDelegate()->setChildMode(true);
    periphery->showAppsGrid();
    auto grid = std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(presented());
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(AnimRecording::sharedRecording()->isRecording()) << "the recording ended first";
    EXPECT_TRUE(periphery->animationsPaused());
    EXPECT_FALSE(grid->canOpenExternalLinks()) << "child mode holds links back";
    // The time the page needs to load is not fixed, so the loop is polled, with 0.01 s run on each
    // pass, until the first load is reported.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] {
        runFor(0.01);
        return grid->didFirstLoad();
    }));

    grid->htmlWebView()->followLink("https://apps.example/qzpuppy");
    runFor(0.1);
    std::shared_ptr<QZChildModeInstructionsControl> gate;
    // The gate is looked up by type among the grid's subviews; finding it there also shows that it
    // lies over the grid and not over the scene.
    for (const auto& view : grid->view()->subviews())
        if (auto found = std::dynamic_pointer_cast<QZChildModeInstructionsControl>(view))
            gate = found;
    ASSERT_NE(gate, nullptr) << "the child-mode gate is over the grid";
    EXPECT_TRUE(opener->openedUrls().empty());
    // Gives the gate time to fade in: about 0.7 s after the link was followed it must be fully
    // opaque on screen.
    runFor(0.6);
    EXPECT_EQ(gate->presentation().alpha, 1);

    // The grown-up turns the switch: the link opens, the grid closes and the scene comes back.
    const auto toggle = gate->childFriendlyModeSwitch();
    platform::tapAt(window(), toggle->convertPointToView(
                                  {toggle->bounds().size.width / 2, toggle->bounds().size.height / 2}, nullptr));
    runFor(0.6);
    EXPECT_EQ(gate->superview(), nullptr);
    // Comparing the whole list shows that the held link was opened, and opened exactly once.
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"https://apps.example/qzpuppy"});
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(periphery->animationsPaused());

    // The failure callback is called directly, after the grid has closed, so the alert can be
    // looked for among the scene's own subviews.
    periphery->appGridDidFailToLoad(grid);
    bool tapAlert = false;
    for (const auto& view : periphery->view()->subviews())
        tapAlert = tapAlert || std::dynamic_pointer_cast<QZTapAlertView>(view) != nullptr;
    EXPECT_TRUE(tapAlert) << "a failed grid page shows the tap alert over the scene";
}

TEST_F(GridTest, AGridWithNothingToShowBuildsTheSceneInstead) {
    // Passing false leaves out navigationControllerDidShowMe, and the test writes no grid
    // document. With no grid to present, showAppsGrid must still leave a running scene with its
    // animated view built.
    showPeripheryScene(false);
    periphery->showAppsGrid();
    EXPECT_EQ(presented(), nullptr);
    EXPECT_FALSE(periphery->animationsPaused());
    EXPECT_NE(periphery->myAnimatedView(), nullptr);
}

} // namespace
} // namespace scene_test
