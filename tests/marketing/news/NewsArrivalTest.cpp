/*
 * Feeds news items to the shared news object and checks what their arrival leaves behind: reported
 * reasons, the pending item, the timestamp mark and the picture on disk. Items come in through
 * processNewsData or are stored as pending before a check, and results are read from the fake
 * server's log, the files and the recording delegate.
 */
#include "NewsFixture.h"

namespace news_test {
namespace {

class NewsArrivalTest : public NewsFixture {};

TEST_F(NewsArrivalTest, EveryReasonAgainstAReceivedItemIsReported) {
    struct Case {
        const char* name;
        Dictionary extra;
        bool installed;
        bool canText;
        std::vector<std::string> reasons;
    };
    const Case cases[] = {
        {"installed and a text message without messaging",
         Dictionary{{"appId", "qzpuppy"}, {"url", "qzmsg://Hi"}}, true, false,
         {"already-installed-1", "sms-not-supported"}},
        {"a dialog page, even for an app not installed",
         Dictionary{{"appId", "qzpuppy"}, {"dialogNewsHtmlUrl", "http://h/d.html"},
                    {"fullScreenNewsHtmlUrl", "http://h/f.html"}},
         false, true, {"dialog-news-not-supported"}},
        {"a text message on a device that can send it", Dictionary{{"url", "qzmsg://Hi"}}, false, true, {}},
    };
    // Incremented before use, so the cases are n11, n12 and n13. Rising stamps make the mark move
    // for refused items as well.
    int timestamp = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
        if (c.installed)
            platform::Application::shared().addInstalledScheme("qzpuppy");
        sms->setCanSendText(c.canText);
        const std::string stamp = std::to_string(++timestamp);
        news()->processNewsData(item(stamp, 194, c.extra));
        std::vector<std::string> reasons;
        // Reports of earlier cases stay in the log, so only this item's are picked, in the order
        // they were sent.
        for (const auto& report : noImpressions())
            if (report.newsId == "n" + stamp)
                reasons.push_back(report.reason);
        EXPECT_EQ(reasons, c.reasons);
        EXPECT_EQ(QZNews::getNewsTimestamp(), timestamp) << "the mark moves on";
        // Only an item without reasons becomes pending: n13 here, not n11 or n12.
        EXPECT_EQ(pendingId() == "n" + stamp, c.reasons.empty());
    }
}

TEST_F(NewsArrivalTest, AMissingPictureIsFetchedAgainAtTheNextCheck) {
    // Side 0 stores the item without its picture, so the check has something to fetch.
    storePending(item("3"), 0);
    news()->checkForNewsIfNeeded(delegate);
    EXPECT_EQ(news()->newsCheckStart(), clock().now());
    ASSERT_TRUE(settled());
    runUntilIdle();
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 1);
    EXPECT_TRUE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
    EXPECT_EQ(delegate->ready, 1);

    // A pending page has no picture to fetch; a picture on disk is not fetched again.
    news()->checkForNewsIfNeeded(delegate);
    // With the picture gone, only the item being a page explains why the hits stay at 1.
    platform::FileSystem::removeItem(QZNews::newsSplashImagePath());
    storePending(Dictionary{{"newsId", "h"}, {"timestamp", "4"}, {"fullScreenNewsHtmlUrl", "http://h/f.html"}}, 0);
    news()->checkForNewsIfNeeded(delegate);
    ASSERT_TRUE(settled());
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 1);
}

TEST_F(NewsArrivalTest, AnItemWithoutAPictureFailsWithoutTouchingTheNetwork) {
    news()->processNewsData(Dictionary{{"newsId", "bare"}, {"timestamp", "7"}});
    ASSERT_TRUE(settled());
    // Gives a late callback or request time to show up before the checks that there was none.
    runFor(0.2);
    EXPECT_EQ(pendingId(), "bare");
    EXPECT_FALSE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
    EXPECT_EQ(delegate->ready, 0);
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 0);
}

} // namespace
} // namespace news_test
