/*
 * Tests the grid shown as a web page, with pages served by a local test server. The fixture makes
 * a GridPresenter the root screen and caches a document whose gridHtmlUrl names the page, which is
 * what makes showQZGridOnViewController choose the HTML screen. The presenter is both the parent
 * and the delegate, so its recorded calls show what the grid reported. Page loads finish on the
 * main loop while fades and delays follow runFor(), so tests wait with pumpUntil() for a load and
 * with runFor() for timed effects.
 */
#include "../news/NewsFixture.h"

#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/gridui/QZAppsGridViewController.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"

#include "platform/core/Format.h"
#include "platform/testing/ShownAlerts.h"
#include "platform/ui/views/AlertView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/WebView.h"

namespace news_test {
namespace {

class GridPresenter : public platform::ViewController, public QZAppsGridViewControllerDelegate {
public:
    void appGridDidClose() override { ++closed; }
    // The answer decides who tells the user: true means the delegate has dealt with the failure
    // and no alert appears, false leaves the alert to the grid. The grid closes in both cases.
    bool appGridDidFailToLoad(const std::shared_ptr<platform::ViewController>& grid) override {
        failedGrid = grid;
        return handlesFailure;
    }
    void appGridDidPreventLinkOpenWithUrl(const std::string& url,
                                          const std::shared_ptr<platform::ViewController>& grid) override {
        prevented.emplace_back(url, grid);
    }
    int closed = 0;
    bool handlesFailure = false;
    std::shared_ptr<platform::ViewController> failedGrid;
    std::vector<std::pair<std::string, std::shared_ptr<platform::ViewController>>> prevented;
};

class HtmlGridTest : public NewsFixture {
public:
    void SetUp() override {
        NewsFixture::SetUp();
        window->setRootViewController(presenter);
        runUntilIdle();
        gridPage(primary.url("/grid/index.html"));
    }
    // Caches a document that holds nothing but the page address. Tests call it again to point the
    // grid at another page before creating the screen.
    void gridPage(const std::string& url) {
        ASSERT_TRUE(QZAppsGrid::sharedAppsGrid()->updateAppsGridWithJSONStr(
            platform::Json::serialize(platform::Value(Dictionary{{"gridHtmlUrl", url}})), true));
    }
    // Each time the main loop asks, 0.01 s of runFor() goes by before the condition is tested, so
    // network callbacks and timed work advance together.
    void pumpUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(platform::testing::runMainLoopUntil([&] {
            runFor(0.01);
            return done();
        }));
    }

    std::shared_ptr<GridPresenter> presenter = std::make_shared<GridPresenter>();
};

TEST_F(HtmlGridTest, TheGridPageReplacesTheNativeScreenAndFadesInAfterItsFirstLoad) {
    ASSERT_TRUE(QZAppsGridUtils::showQZGridOnViewController(presenter, true, {}));
    // Presented at once; its page is not in before the next turns of the run loop.
    auto grid = std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(presenter->presentedViewController());
    ASSERT_NE(grid, nullptr);
    EXPECT_NE(grid->activityView(), nullptr) << "the overlay until the first load";
    EXPECT_TRUE(grid->htmlWebView()->evaluatedScripts().empty()) << "not before the page is ready";
    pumpUntil([&] { return grid->didFirstLoad(); });
    EXPECT_EQ(grid->activityView(), nullptr);
    EXPECT_EQ(grid->htmlWebView()->evaluatedScripts(), std::vector<std::string>{"iOSinit()"});
    // The presentation value is the one in the middle of the animation. The fade goes evenly from
    // 0.5 to 1 in a second: after 0.5 s it stands at 0.5 + 0.5 × 0.5 = 0.75, and after 1.1 s it
    // has ended.
    EXPECT_NEAR(grid->htmlWebView()->presentation().alpha, 0.5, 0.05) << "the fade starts at half";
    runFor(0.5);
    EXPECT_NEAR(grid->htmlWebView()->presentation().alpha, 0.75, 0.05);
    runFor(0.6);
    EXPECT_EQ(grid->htmlWebView()->presentation().alpha, 1);
    EXPECT_FALSE(grid->btnClose()->isHidden()) << "the close button at once";

    // The button acts on touch down, so no full tap is needed.
    grid->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    runFor(0.5);
    EXPECT_EQ(presenter->closed, 1);
    EXPECT_EQ(grid->htmlWebView()->evaluatedScripts().size(), 1u) << "once";
    ASSERT_TRUE(settled());
    EXPECT_TRUE(primary.requests(MakerServer::kReportRoute).empty()) << "no telemetry";
}

TEST_F(HtmlGridTest, APageReadyBeforeTheScreenAppearsIsInitialisedOnce) {
    // Creating the screen already starts the load, before anything is presented. The script
    // therefore runs while the page is off screen, and appearing later must not run it a second
    // time.
    auto grid = QZHTMLAppsGridViewController::create(presenter);
    pumpUntil([&] { return grid->didFirstLoad(); });
    EXPECT_EQ(grid->htmlWebView()->evaluatedScripts(), std::vector<std::string>{"iOSinit()"});
    presenter->presentViewController(grid, true);
    runFor(0.5);
    EXPECT_EQ(grid->activityView(), nullptr);
    EXPECT_EQ(grid->htmlWebView()->evaluatedScripts().size(), 1u);
}

TEST_F(HtmlGridTest, AFailedFirstLoadAlertsAndClosesOnceVisible) {
    // Nothing listening, and a server that answers with its error page.
    const std::string pages[] = {platform::format("http://127.0.0.1:%d/grid/index.html",
                                                  platform::testing::LoopbackHttpServer::closedPort()),
                                 primary.url("/grid/gone/index.html")};
    // Two kinds of failure, a refused connection and an HTTP error page, each with the delegate
    // declining and accepting. Both kinds must count as a failed first load.
    for (const auto& [page, delegateHandles] : {std::pair{pages[0], false}, std::pair{pages[0], true},
                                                std::pair{pages[1], false}, std::pair{pages[1], true}}) {
        SCOPED_TRACE(page + (delegateHandles ? " handled" : " alert"));
        presenter->handlesFailure = delegateHandles;
        presenter->failedGrid.reset();
        const int closedBefore = presenter->closed;
        gridPage(page);
        auto grid = QZHTMLAppsGridViewController::create(presenter);
        // The failure comes before the screen is presented, so it can only be marked as closing;
        // the close itself waits until the view has appeared.
        pumpUntil([&] { return grid->isClosingView(); });
        EXPECT_EQ(presenter->failedGrid, grid);
        const auto alerts = platform::testing::shownAlerts(*window);
        EXPECT_EQ(alerts.size(), delegateHandles ? 0u : 1u);
        if (!alerts.empty()) {
            EXPECT_EQ(alerts[0]->message(), "Sorry, the page cannot be loaded.");
            // Takes the alert down so that the next round counts only its own.
            alerts[0]->dismissWithClickedButtonIndex(0, false);
        }
        presenter->presentViewController(grid, false);
        // Steps of 0.001 s notice the appearance almost at once. Another 0.008 s still falls short
        // of the 0.01 s delay, so the close must not have been reported yet.
        while (!grid->isViewVisible())
            runFor(0.001);
        runFor(0.008);
        EXPECT_EQ(presenter->closed, closedBefore) << "0.01 s after it appeared";
        runFor(0.5);
        EXPECT_EQ(presenter->closed, closedBefore + 1);
        EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
}

TEST_F(HtmlGridTest, InChildModeTapsOnlyReachTheDelegate) {
    // The second argument, false here, keeps links from leaving the application. A tap then
    // neither opens the address nor closes the grid: the delegate gets the address together with
    // the screen.
    ASSERT_TRUE(QZAppsGridUtils::showQZGridOnViewController(presenter, false, {}));
    auto grid = std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(presenter->presentedViewController());
    ASSERT_NE(grid, nullptr);
    pumpUntil([&] { return grid->didFirstLoad(); });
    grid->htmlWebView()->followLink("https://apps.example/qzpuppy");
    runFor(0.5);
    ASSERT_EQ(presenter->prevented.size(), 1u);
    EXPECT_EQ(presenter->prevented[0].first, "https://apps.example/qzpuppy");
    EXPECT_EQ(presenter->prevented[0].second, grid);
    EXPECT_TRUE(opener->openedUrls().empty());
    EXPECT_EQ(presenter->presentedViewController(), grid) << "still up";
}

} // namespace
} // namespace news_test
