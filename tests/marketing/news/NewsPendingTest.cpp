/*
 * Runs the check for pending news through a table of device and run states. Every case starts from
 * the same stored item, which is ready to show, and its arrange function then changes what the
 * case is about. Three results are compared: whether the news may show, the reasons reported
 * against it, and whether the stored files are still there. The reports are compared as a complete
 * list, so an extra one fails the case as surely as a missing one.
 */
#include "NewsFixture.h"

#include "marketing/news/QZNewsViewController.h"

#include "platform/core/Format.h"

namespace news_test {
namespace {

// Declared ahead because the two types need each other: PendingCase takes the test by reference,
// and the test class is parameterised by PendingCase.
class NewsPendingTest;

// One state of the device and the run, and what the pending check answers in it.
struct PendingCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char* name;
    // A plain function pointer, so the lambdas cannot capture; they reach the fixture through the
    // argument.
    void (*arrange)(NewsPendingTest&);
    std::vector<NoImpression> reports; // in order
    bool shows = false;
    bool filesDeleted = false;
};

// GoogleTest finds this through the argument's namespace and prints the name in failures instead
// of the struct's bytes.
void PrintTo(const PendingCase& c, std::ostream* os) {
    *os << c.name;
}

// The members are public because the table's lambdas call them from outside the class.
class NewsPendingTest : public NewsFixture, public ::testing::WithParamInterface<PendingCase> {
public:
    // A native item "n1" with its picture, received a minute ago, asking for any network.
    void SetUp() override {
        NewsFixture::SetUp();
        storePending(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"title", "Hello"}});
        // The file's modification date is what the check takes as the time of receipt. It is set
        // after storing, since a later write would renew it.
        platform::FileSystem::setModificationDate(QZNews::newsSplashFilePath(), clock().now() - 60);
    }
    // The check has to come first, because it loads the item that showPendingNews presents. An
    // ASSERT here leaves only this helper, so the test body looks for the failure itself.
    void showOnce() {
        ASSERT_TRUE(news()->hasPendingNewsToShow());
        news()->showPendingNews(parent);
        runFor(0.5);
        ASSERT_NE(std::dynamic_pointer_cast<QZNewsViewController>(parent->presentedViewController()), nullptr);
    }
    void settle() { runUntilIdle(); }
    void receivedAgo(double seconds) {
        platform::FileSystem::setModificationDate(QZNews::newsSplashFilePath(), clock().now() - seconds);
    }
    void requireConnectivity(const char* connectivity, platform::NetworkStatus now) {
        storePending(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"requiredConnectivity", connectivity}}, 0);
        reach->setStatus(now);
        runUntilIdle();
    }
};

// "Ready" is the baseline for the other rows. A row that stops after its reports expects no show
// and keeps the files; with an empty list, as in "PictureMissing", the refusal is silent. The two
// ages lie one second either side of 518400 s (six days), and passing it also deletes the files.
const PendingCase kCases[] = {
    {"Ready", [](NewsPendingTest&) {}, {}, true},
    {"FirstRun", [](NewsPendingTest&) { platform::UserDefaults::standard().setInteger("qzer_sct", 1); },
     {{"n1", "first-start-s1"}}},
    {"AlreadyShown", [](NewsPendingTest& t) { t.showOnce(); }, {{"n1", "already-shown"}}},
    {"ReadyAfterTheShow",
     [](NewsPendingTest& t) {
         // Two reports follow for n2: one when its picture arrives while the earlier show still
         // counts, and one from the check in the test body.
         t.showOnce();
         // A newer item whose picture arrives after the show.
         t.news()->processNewsData(t.item("2"));
         ASSERT_TRUE(t.settled());
     },
     {{"n2", "already-shown", "gotNewSplashScreenData"}, {"n2", "already-shown"}}},
    {"PushReward", [](NewsPendingTest& t) { t.delegate->push = true; }, {{"n1", "reward-bubble-pending"}}},
    {"SignOnReturn", [](NewsPendingTest& t) { t.delegate->signOn = true; }, {{"n1", "fb-sso"}}},
    {"GridRefreshing", [](NewsPendingTest& t) { t.news()->setDidStartNewNewsRequest(true); },
     {{"n1", "grid-refreshing-1"}}},
    {"GridRefreshed",
     [](NewsPendingTest& t) {
         t.news()->setDidStartNewNewsRequest(true);
         t.news()->setDidEndNewNewsRequest(true);
     },
     {}, true},
    {"NotYetOld", [](NewsPendingTest& t) { t.receivedAgo(518399); }, {}, true},
    {"TooOld", [](NewsPendingTest& t) { t.receivedAgo(518401); }, {{"n1", "too-old"}}, false, true},
    {"WifiOnCellular", [](NewsPendingTest& t) { t.requireConnectivity("WIFI", platform::NetworkStatus::Cellular); },
     {{"n1", "connectivity-mismatch"}}},
    {"AnyNetworkOffline", [](NewsPendingTest& t) { t.requireConnectivity("", platform::NetworkStatus::None); },
     {{"n1", "connectivity-mismatch"}}},
    {"NoneOffline", [](NewsPendingTest& t) { t.requireConnectivity("None", platform::NetworkStatus::None); }, {}, true},
    {"DelegateSaysNo", [](NewsPendingTest& t) { t.delegate->canOpen = false; }, {{"n1", "canOpenQZNewsItem-fail"}}},
    {"DelegateSaysYes", [](NewsPendingTest& t) { t.delegate->canOpen = true; }, {}, true},
    {"InstalledSince",
     [](NewsPendingTest&) {
         // The item is stored before its app is installed, so the check at show time has to notice
         // the change.
         NewsFixture::storePending(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"appId", "qzpuppy"}}, 0);
         platform::Application::shared().addInstalledScheme("qzpuppy");
     },
     {{"n1", "already-installed-2"}}},
    {"PictureMissing", [](NewsPendingTest&) { platform::FileSystem::removeItem(QZNews::newsSplashImagePath()); }, {}},
    {"PageStillLoading",
     [](NewsPendingTest& t) {
         // A page whose server is down never finishes its load.
         const std::string page = platform::format("http://127.0.0.1:%d/news/c1/index.html",
                                                   platform::testing::LoopbackHttpServer::closedPort());
         NewsFixture::storePending(Dictionary{{"newsId", "n1"}, {"timestamp", "1"}, {"fullScreenNewsHtmlUrl", page}}, 0);
         t.news()->loadCachedNewsIfAny();
         t.settle();
     },
     {{"n1", "news-still-loading-1"}}},
};

TEST_P(NewsPendingTest, EachStateGivesItsAnswerAndReason) {
    const auto& c = GetParam();
    c.arrange(*this);
    // A failed ASSERT in an arrange function does not end the test, and the answers of a
    // half-arranged state would mislead.
    if (HasFatalFailure())
        return;
    // This call makes the check's report and deletes outdated files, so it must run before the two
    // comparisons below.
    EXPECT_EQ(news()->hasPendingNewsToShow(), c.shows);
    EXPECT_EQ(noImpressions(), c.reports);
    EXPECT_EQ(platform::FileSystem::exists(QZNews::newsSplashFilePath()), !c.filesDeleted);
    // The picture is looked at only here, because "PictureMissing" removes it while the news file
    // stays.
    if (c.filesDeleted) {
        EXPECT_FALSE(platform::FileSystem::exists(QZNews::newsSplashImagePath()));
    }
}

INSTANTIATE_TEST_SUITE_P(States, NewsPendingTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace news_test
