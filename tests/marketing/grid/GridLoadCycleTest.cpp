// The grid's load cycle over HTTP against the fake maker server: the first fetch and its cache,
// the fallback host and the resend, stale answers, archive and document failures, overlapping
// answers and the version clean-up.

#include "GridFixture.h"

#include "marketing/news/QZNews.h"

#include "shell/foundation/QZUtils.h"

#include "platform/foundation/threads/Executor.h"
#include "platform/foundation/files/UserDefaults.h"

#include <mutex>

using namespace grid_test;
using platform::FileSystem;
using platform::testing::GridVariant;
using platform::testing::ScriptedAnswer;

namespace {

class GridLoadCycleTest : public GridFixture {};

// The first load writes the cache, then a second one on another network shows how the stored
// network kind and the hooks change. It covers a cycle that succeeds at its first request, with no
// resend involved.
TEST_F(GridLoadCycleTest, FreshHomeStoresTheFetchedPhoneGridByteForByte) {
    startUp();
    const auto requests = gridRequests(primary);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "ia=");
    // The server keeps a digest of what it served, so comparing digests covers the stored file
    // down to the last byte without a copy of the document in the test.
    EXPECT_EQ(MakerServer::sha1Hex(gridFile()), requests[0].servedSha1);
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey("gViaWifi"));
    // The second half of the pair marks a load made while no grid was stored. It is true here,
    // false for the second load below, and true again after the version clean-up has deleted the
    // file.
    EXPECT_EQ(grid()->hooks, (std::vector<std::pair<std::string, bool>>{{"success", true}}));
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(grid()->gridUpdateInProgress());
    EXPECT_TRUE(FileSystem::contentsOfDirectory(QZAppsGrid::getGridZIPDir()).empty()) << "work folder removed";
    // The values come from the new document.
    EXPECT_EQ(grid()->pushNotificationsURL(), primary.base() + "/push/register?src=grid");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");

    // Fetched over a cellular network: the next Wi-Fi decision fetches again.
    runFor(30);
    // The status changes before the load starts, so the new cycle runs as a cellular one and must
    // overwrite the true that the first load left under "gViaWifi".
    reach->setStatus(platform::NetworkStatus::Cellular);
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_FALSE(platform::UserDefaults::standard().boolForKey("gViaWifi"));
    EXPECT_EQ(grid()->hooks.back(), (std::pair<std::string, bool>{"success", false}));
}

TEST_F(GridLoadCycleTest, TabletProfilePostsToTheTabletGrid) {
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::RetinaPad));
    startUp();
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 0);
    const auto requests = primary.requests(MakerServer::kGridTabletRoute);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(MakerServer::sha1Hex(gridFile()), requests[0].servedSha1);
}

// With no network the cycle still has to end, or whoever waits for the notification would hang.
// The count is read right after the call, before the main loop runs, which proves that the post is
// synchronous.
TEST_F(GridLoadCycleTest, OfflineSendsNothingAndPostsAtOnce) {
    reach->setStatus(platform::NetworkStatus::None);
    grid()->startUpGridLoadSequence();
    EXPECT_EQ(loaded, 1) << "posted inside the start-up sequence";
    // One second of main loop gives a request that was queued by mistake the time to reach the
    // server before the hits are counted.
    runFor(1);
    EXPECT_EQ(primary.totalHits(), 0);
    EXPECT_EQ(grid()->gridRequestsCounter(), 0);
    EXPECT_TRUE(grid()->hooks.empty());
}

TEST_F(GridLoadCycleTest, FailedFirstRequestIsResentThroughTheFallbackOnce) {
    // Nothing listens on a closed port, so the first request fails at the connection. The next
    // test covers the other kind of failure, where a server does answer, but with an error status.
    QZHttpProxyHelper::setHost(QZHttpProxyHelper::Host::Primary,
                               "127.0.0.1:" + std::to_string(platform::testing::LoopbackHttpServer::closedPort()));
    startUp();
    EXPECT_TRUE(QZHttpProxyHelper::isProxyFallbackActive());
    const auto viaFallback = gridRequests(fallback);
    ASSERT_EQ(viaFallback.size(), 1u) << "2nd_req reached the fallback host";
    EXPECT_TRUE(viaFallback[0].param("newsTs"));
    EXPECT_EQ(loaded, 1) << "the failed first request ends no cycle";
    EXPECT_EQ(grid()->hooks, (std::vector<std::pair<std::string, bool>>{{"success", true}}));
    // The counter counts requests and not cycles: the failed one and its resend make 2 within a
    // single cycle. The load below is therefore request 3.
    EXPECT_EQ(grid()->gridRequestsCounter(), 2);

    // The third request of the process carries neither an id string nor the news parameter.
    runFor(30);
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    const auto later = gridRequests(fallback);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_FALSE(later[1].param("newsTs"));
}

TEST_F(GridLoadCycleTest, BothRequestsFailingTogglesBackAndPostsOnce) {
    // Each host gets an error of its own, so the hit counts below can show one request to each and
    // no third try.
    primary.script(MakerServer::kGridPhoneRoute, {.status = 500, .body = "down"});
    fallback.script(MakerServer::kGridPhoneRoute, {.status = 503, .body = "down too"});
    startUp();
    EXPECT_EQ(primary.hits(MakerServer::kGridPhoneRoute), 1);
    EXPECT_EQ(fallback.hits(MakerServer::kGridPhoneRoute), 1);
    EXPECT_TRUE(gridRequests(primary)[0].param("newsTs"));
    EXPECT_TRUE(gridRequests(fallback)[0].param("newsTs"));
    EXPECT_FALSE(QZHttpProxyHelper::isProxyFallbackActive()) << "toggled on, then back off";
    // A further minute would bring out a delayed resend or a second post. Checked at once, the
    // counts could look right too early.
    runFor(60);
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(grid()->hooks, (std::vector<std::pair<std::string, bool>>{{"failed", true}}));
    // A fresh home has no grid yet, so no reporting address: the failure is not reported.
    EXPECT_TRUE(gridErrors().empty());
    EXPECT_FALSE(FileSystem::exists(QZAppsGrid::dataFilePath()));
}

TEST_F(GridLoadCycleTest, ReachabilityLostBeforeTheResendStillEndsTheCycle) {
    // The gate holds the 500 back at the server, which leaves the test a moment to change the
    // network while the request is under way.
    primary.script(MakerServer::kGridPhoneRoute, {.status = 500, .gated = true});
    grid()->startUpGridLoadSequence();
    // One waiter at the gate means the request has reached the server. Losing the network before
    // that point would test the offline start instead, where nothing is sent.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return primary.gate().waiting() == 1; }));
    // The failure now arrives with no network to resend over. The cycle must then end as failed by
    // itself, without switching to the fallback host.
    reach->setStatus(platform::NetworkStatus::None);
    primary.gate().release();
    ASSERT_TRUE(waitForLoads(1));
    runFor(60);
    EXPECT_EQ(loaded, 1);
    EXPECT_FALSE(grid()->gridUpdateInProgress());
    EXPECT_EQ(fallback.totalHits(), 0);
    EXPECT_FALSE(QZHttpProxyHelper::isProxyFallbackActive());
    EXPECT_EQ(grid()->hooks, (std::vector<std::pair<std::string, bool>>{{"failed", true}}));
}

TEST_F(GridLoadCycleTest, LateAnswerOfAnOlderRequestIsDropped) {
    startUp(); // request 1
    // Two gates let the test answer the requests in the opposite order to their sending. Scripts
    // are used up in order, so `older` catches request 2 and `newer` catches request 3.
    auto older = std::make_shared<platform::testing::HttpGate>();
    auto newer = std::make_shared<platform::testing::HttpGate>();
    primary.script(MakerServer::kGridPhoneRoute, {.gate = older, .useRouteHandler = true});
    primary.script(MakerServer::kGridPhoneRoute, {.gate = newer, .useRouteHandler = true});
    runFor(30);
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded(); // request 2, held at `older`
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return older->waiting() == 1; }));
    // Equal requests would share one transfer: this one differs in a pair.
    grid()->addOptionalUrlParameter("3", "test");
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded(); // request 3, held at `newer`
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return newer->waiting() == 1; }));

    // With useRouteHandler the body is made when the gate opens, so the document set just before
    // each release decides what that request receives.
    primary.setGridDocument(std::string(R"({"promoText": "from 3"})"));
    newer->release();
    ASSERT_TRUE(waitForLoads(2));
    // Request 3 has now completed, so 2 is below the highest completed number. That is what marks
    // the answer released next as late.
    EXPECT_EQ(grid()->gridRequestsMaxIdCompleted(), 3);
    primary.setGridDocument(std::string(R"({"promoText": "from 2"})"));
    older->release();
    // A dropped answer posts nothing that could be waited for. An empty request registry is the
    // sign that it has arrived and been dealt with.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return QZAsyncHttpRequest::registeredRequestCount() == 0; }));
    EXPECT_EQ(gridRequests(primary).at(1).status, 200) << "answered, and then dropped";
    runFor(60);
    EXPECT_EQ(loaded, 2) << "the late answer ended no cycle";
    EXPECT_EQ(grid()->hooks.size(), 2u);
    EXPECT_EQ(grid()->promoText(), "from 3");
    EXPECT_EQ(gridFile(), R"({"promoText": "from 3"})");
}

TEST_F(GridLoadCycleTest, ArchiveAndDocumentFailuresKeepTheCache) {
    startUp();
    const std::string cached = gridFile();
    const auto pushUrl = grid()->pushNotificationsURL();
    // Variants and reasons pair up by index. NotJson is the one that unpacks and then fails in the
    // parser; the Empty archive already fails at extraction.
    const GridVariant variants[] = {GridVariant::DamagedDeflated, GridVariant::Escaped, GridVariant::Truncated,
                                    GridVariant::NotJson, GridVariant::Empty};
    const std::vector<std::string> reasons = {"grid-zip-extract", "grid-zip-extract", "grid-zip-extract",
                                              "grid-parse", "grid-zip-extract"};
    // Starts at 1 for the load made by startUp. The five variants raise it to 6, and the final
    // comparison with `loaded` shows that each failure ended exactly one cycle.
    int cycles = 1;
    for (auto variant : variants) {
        SCOPED_TRACE(static_cast<int>(variant));
        primary.script(MakerServer::kGridPhoneRoute,
                       {.body = MakerServer::gridArchive(variant, primary.expand("{\"pnp\": \"x\"}")),
                        .contentType = "application/zip"});
        runFor(30);
        grid()->setForceGridRefreshFlag(true);
        grid()->updateGridItemsIfNeeded();
        ASSERT_TRUE(waitForLoads(++cycles));
        EXPECT_EQ(gridFile(), cached) << "byte-identical";
        EXPECT_EQ(grid()->pushNotificationsURL(), pushUrl) << "values in memory stay";
        EXPECT_EQ(grid()->hooks.back().first, "failed");
    }
    // Failures are reported here, unlike on a fresh home, because the grid loaded by startUp is
    // still in force and supplies the reporting address.
    EXPECT_EQ(gridErrors(), reasons);
    EXPECT_EQ(loaded, cycles);
    // An archive entry must not land in the caches folder itself, so this path is checked apart
    // from the work folder, which has to be empty as well.
    EXPECT_FALSE(FileSystem::exists(QZUtils::cachesPath("escaped")));
    EXPECT_TRUE(FileSystem::contentsOfDirectory(QZAppsGrid::getGridZIPDir()).empty());
}

// Holds background tasks until the test runs them, in any order.
class HeldExecutor : public platform::Executor {
public:
    // Tasks may be handed over from another thread than the one running the test, so the list is
    // reached under the lock here and in the two methods below.
    void execute(Task task) override {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    std::size_t count() {
        std::lock_guard lock(mutex_);
        return tasks_.size();
    }
    // The slot stays in the list after its task is moved out, so indexes keep their meaning: after
    // run(1), index 0 is still the first task. Wait for count() to cover an index before running
    // it, and run each index once.
    void run(std::size_t index) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            task = std::move(tasks_[index]);
        }
        // Runs outside the lock. A task that called execute() while the lock was held would block
        // itself, as std::mutex is not recursive.
        task();
    }

private:
    std::mutex mutex_;
    std::vector<Task> tasks_;
};

TEST_F(GridLoadCycleTest, OverlappingSuccessesKeepTheNewerDocument) {
    auto executor = std::make_shared<HeldExecutor>();
    platform::Executor::setShared(executor);
    primary.setGridDocument(std::string(R"({"promoText": "older"})"));
    grid()->startUpGridLoadSequence();
    // A held task means that the first answer has already arrived with the "older" document, so
    // changing the server's document afterwards cannot alter it.
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return executor->count() == 1; }));
    runFor(30);
    primary.setGridDocument(std::string(R"({"promoText": "newer"})"));
    grid()->setForceGridRefreshFlag(true);
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return executor->count() == 2; }));
    // Each answer waits in a folder of its own.
    EXPECT_EQ(FileSystem::contentsOfDirectory(QZAppsGrid::getGridZIPDir()), (std::vector<std::string>{"1", "2"}));
    // The second answer is unpacked first, and its post is awaited before the first one runs,
    // which fixes the order in which the two finish.
    executor->run(1);
    ASSERT_TRUE(platform::testing::runMainLoopUntil([&] { return loaded >= 1; }));
    // The older answer also succeeds and ends its cycle, so the count reaches 2, but its document
    // must replace neither the values in memory nor the file.
    executor->run(0);
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(grid()->promoText(), "newer");
    EXPECT_EQ(gridFile(), R"({"promoText": "newer"})");
    EXPECT_TRUE(FileSystem::contentsOfDirectory(QZAppsGrid::getGridZIPDir()).empty());
}

TEST_F(GridLoadCycleTest, VersionChangeDeletesTheCacheSoTheNextLoadIsAFirstLoad) {
    startUp();
    ASSERT_TRUE(FileSystem::exists(QZAppsGrid::dataFilePath()));
    // The stored version differs from the running 1.2.3, which is what makes the clean-up delete
    // the grid and write the current version back.
    ASSERT_TRUE(FileSystem::writeTextAtomically(QZUtils::documentsPath("bversion.txt"), "1.0.0"));
    QZAppsGrid::cleanAppIfAppVersionChanged();
    EXPECT_FALSE(FileSystem::exists(QZAppsGrid::dataFilePath()));
    EXPECT_EQ(FileSystem::readText(QZUtils::documentsPath("bversion.txt")), "1.2.3");
    runFor(30);
    // No force flag is set this time: the missing file alone is reason enough to load.
    grid()->updateGridItemsIfNeeded();
    ASSERT_TRUE(waitForLoads(2));
    EXPECT_EQ(grid()->hooks.back(), (std::pair<std::string, bool>{"success", true}));
}

TEST_F(GridLoadCycleTest, CachedFileIsParsedAtStartUpUnlessAnObserverTakesItsBytes) {
    writeGridFile(R"({"promoText": "cached", "pnp": "http://127.0.0.1:1/p"})");
    reach->setStatus(platform::NetworkStatus::None);
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        QZAppsGrid::kGridWillBeLoadedNotification, nullptr, [](const platform::Notification& n) {
            // The observer gets the very object the sender goes on to use, so erasing the key here
            // takes the document away from the parse that follows.
            auto data = std::dynamic_pointer_cast<QZAppsGridData>(n.object);
            ASSERT_TRUE(data);
            data->values.erase(QZAppsGrid::kGridDataKey);
        });
    EXPECT_FALSE(grid()->updateAppsGridFromFile());
    platform::NotificationCenter::defaultCenter().removeObserver(token);
    // The observer is gone by now, so the same file is read and parsed. Being offline, the text
    // can have come from nowhere but the cache.
    grid()->startUpGridLoadSequence();
    EXPECT_EQ(grid()->promoText(), "cached");
    EXPECT_TRUE(grid()->didStartWithCachedGrid());
}

// At start-up the cached document is announced by "gridWillBeLoaded" before it is parsed, once;
// an observer that takes its bytes leaves the grid empty, and no later read parses the file anyway.
TEST_F(GridLoadCycleTest, StartUpAnnouncesTheCachedFileAndAVetoHoldsForLaterReads) {
    writeGridFile(R"({"promoText": "cached", "appGroups": [{"id": "g1", "title": "Friends", "appGroupItems":
        [{"friendId": "qzfox", "position": "1", "title": "Fox"}]}]})");
    reach->setStatus(platform::NetworkStatus::None);
    for (const bool veto : {false, true}) {
        SCOPED_TRACE(veto ? "vetoed" : "kept");
        int announced = 0;
        auto token = platform::NotificationCenter::defaultCenter().addObserver(
            QZAppsGrid::kGridWillBeLoadedNotification, nullptr, [&](const platform::Notification& n) {
                ++announced;
                auto data = std::dynamic_pointer_cast<QZAppsGridData>(n.object);
                ASSERT_TRUE(data);
                if (veto)
                    data->values.erase(QZAppsGrid::kGridDataKey);
            });
        // A new grid object for each round, so that nothing parsed in the "kept" round can show up
        // in the vetoed one.
        auto fresh = std::make_shared<RecordingGrid>();
        fresh->setUpForApplication();
        fresh->startUpGridLoadSequence();
        EXPECT_EQ(announced, 1);
        EXPECT_EQ(fresh->promoText(), veto ? std::nullopt : std::optional<std::string>("cached"));
        EXPECT_EQ(fresh->appsGridGroups().size(), veto ? 0u : 1u);
        // Counted again after the getters, because an empty grid could be tempted to read the file
        // on demand and so get round the veto.
        EXPECT_EQ(announced, 1) << "the file is read once";
        platform::NotificationCenter::defaultCenter().removeObserver(token);
    }
}

} // namespace
