/*
 * Follows a news item from its arrival to the disk: the data is processed, the picture is fetched
 * from a local server, and the delegate hears when there is something to show. The last timestamp
 * seen and the stored pending item are checked apart, because a refused item moves the first and
 * leaves the second. Results are read back from the stored files and from the server's count of
 * picture requests. Announcements can come after the last request has ended, so tests run the loop
 * further before counting them.
 */
#include "../grid/GridFixture.h"

#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsDelegate.h"

#include "platform/graphics/Image.h"

using namespace grid_test;
using platform::Dictionary;

namespace {

// The two calls are recorded apart because an item can be received and stored while nothing is
// ready to show.
class RecordingNewsDelegate : public QZNewsDelegate {
public:
    void PelmoraNewsNewSplashScreenReady() override { ++ready; }
    void PelmoraNewsUpdateWithNewsItem(const std::shared_ptr<QZNewsItem>& item) override { received.push_back(item); }
    int ready = 0;
    std::vector<std::shared_ptr<QZNewsItem>> received;
};

class NewsReceiptTest : public GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        // A plain phone keeps the 194 in a picture's name, while a retina phone can ask for 388
        // instead; the expected widths depend on this.
        platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Phone));
        grid();
        news()->setDelegate(delegate);
    }
    static std::shared_ptr<QZNews> news() { return QZNews::sharedNews(); }
    // The id follows from the timestamp, so "100" gives "n100". These three keys replace any of
    // the same name in extra.
    Dictionary item(const std::string& timestamp, const std::string& picture, Dictionary extra = {}) {
        extra.set("timestamp", timestamp);
        extra.set("newsId", "n" + timestamp);
        extra.set("imageUrl", primary.url("/img/" + picture));
        return extra;
    }
    // No registered request means that the downloads have ended, but work they queued may still be
    // waiting; runUntilIdle covers that.
    bool settled() {
        return platform::testing::runMainLoopUntil([] { return QZAsyncHttpRequest::registeredRequestCount() == 0; });
    }
    // Reads the stored item afresh, and gives nullopt both when nothing is pending and when the
    // item has no id.
    static std::optional<std::string> pendingId() {
        const auto pending = QZNews::getNewsSplashDict();
        return pending ? QZNewsItem::newsItemWithDictionary(*pending)->newsId() : std::nullopt;
    }
    // 0 stands for a picture that is missing or cannot be decoded.
    static int pendingPictureWidth() {
        const auto image = platform::Image::fromFile(QZNews::newsSplashImagePath());
        return image ? image->pixelWidth() : 0;
    }

    std::shared_ptr<RecordingNewsDelegate> delegate = std::make_shared<RecordingNewsDelegate>();
};

TEST_F(NewsReceiptTest, ANewerItemIsStoredWithItsPictureAndAnnounced) {
    news()->processNewsData(item("100", "promo194_194.png", Dictionary{{"title", "Hello"}}));
    ASSERT_TRUE(settled());
    runUntilIdle();
    EXPECT_EQ(delegate->received.size(), 1u);
    EXPECT_EQ(pendingId(), "n100");
    EXPECT_EQ(pendingPictureWidth(), 194);
    EXPECT_EQ(QZNews::getNewsTimestamp(), 100);
    EXPECT_EQ(delegate->ready, 1);
    EXPECT_TRUE(news()->splashScreenUpdated());

    // The same timestamp again writes nothing.
    const auto before = platform::FileSystem::readFile(QZNews::newsFilePath());
    // The title and picture differ but the timestamp does not, and the timestamp decides: the file
    // stays as it was and no second picture is requested.
    news()->processNewsData(item("100", "other194.png", Dictionary{{"title", "Changed"}}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(platform::FileSystem::readFile(QZNews::newsFilePath()), before) << "older-than-last";
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 1);
    // Long enough for the delayed announcement to be over, so that it is not counted with the next
    // one.
    runFor(0.2);
    EXPECT_EQ(delegate->ready, 2) << "the pending item is announced again";
    // So does a grid without news, 0.1 s later.
    news()->processNewsData(std::nullopt);
    // 0.09 s stops just short of the 0.1 s delay; another 0.02 s makes 0.11 s and passes it.
    runFor(0.09);
    EXPECT_EQ(delegate->ready, 2);
    runFor(0.02);
    EXPECT_EQ(delegate->ready, 3);

    // In debug mode any timestamp above 0 is new.
    news()->setDebugMode(true);
    // 5 is below the mark of 100 and would otherwise be refused. Debug mode accepts it and so
    // moves the mark backwards.
    news()->processNewsData(item("5", "debug120.png"));
    ASSERT_TRUE(settled());
    EXPECT_EQ(pendingId(), "n5");
    EXPECT_EQ(QZNews::getNewsTimestamp(), 5);
}

// A whole picture carrying 8 MB of text is not a news picture: the item waits without it, as after
// a failed download, and asks again at the next check.
TEST_F(NewsReceiptTest, APictureCarryingMegabytesOfTextIsNotKept) {
    news()->processNewsData(item("100", "promo194-text8000000.png"));
    ASSERT_TRUE(settled());
    runUntilIdle();
    EXPECT_EQ(pendingId(), "n100");
    EXPECT_FALSE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
    EXPECT_EQ(delegate->ready, 0) << "nothing to show";
    // The second request counted below shows that a refused picture is asked for again; the new
    // answer is refused as well.
    news()->checkForNewsIfNeeded(delegate);
    ASSERT_TRUE(settled());
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 2);
    EXPECT_FALSE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
}

TEST_F(NewsReceiptTest, RefusedItemsOnlyMoveTheMark) {
    news()->processNewsData(item("100", "promo194_194.png"));
    ASSERT_TRUE(settled());
    // An HTML item and one for an installed app are both turned away before their pictures are
    // requested, so the count stays at 1.
    news()->processNewsData(item("200", "html194.png", Dictionary{{"dialogNewsHtmlUrl", "http://h/d.html"}}));
    platform::Application::shared().addInstalledScheme("qzpuppy");
    news()->processNewsData(item("300", "inst194.png", Dictionary{{"appId", "qzpuppy"}}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(QZNews::getNewsTimestamp(), 300) << "the mark moves on";
    EXPECT_EQ(pendingId(), "n100") << "the pending item stays";
    EXPECT_EQ(primary.hits(MakerServer::kImageRoute), 1);
    platform::Application::shared().setInstalledSchemes({"http", "https", "mailto"});
}

TEST_F(NewsReceiptTest, ALateOlderPictureDoesNotReplaceANewerPendingItem) {
    auto held = std::make_shared<platform::testing::HttpGate>();
    primary.script(MakerServer::kImageRoute, {.gate = held, .useRouteHandler = true});
    news()->processNewsData(item("1", "older100.png"));
    // The older request must have reached the gate before the newer item is processed, or the
    // newer one could be the one held.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return held->waiting() == 1; }));
    news()->processNewsData(item("2", "newer120.png"));
    // settled() cannot serve here, because the held request stays registered until the gate is
    // released.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return platform::FileSystem::exists(QZNews::newsSplashImagePath()); }));
    EXPECT_EQ(pendingId(), "n2");
    EXPECT_EQ(pendingPictureWidth(), 120);
    held->release();
    ASSERT_TRUE(settled());
    runUntilIdle();
    EXPECT_EQ(pendingId(), "n2") << "the late answer is dropped";
    EXPECT_EQ(pendingPictureWidth(), 120);
    // The one announcement belongs to n2; the dropped answer must not add another.
    EXPECT_EQ(delegate->ready, 1);
}

} // namespace
