/*
 * Drives the static QZTembrel entry points through a fake host and checks what comes back, what is
 * presented on the parent screen, and what the analytics simulator and the fake servers received.
 * A typical test puts a cached grid in place, makes a Host, starts the library with
 * initWithDelegate and then uses runFor to let delayed steps come due. The order matters: the
 * cache and the device must be set before the start, because the start reads the cached grid and
 * may present a screen at once. The Host's counters add up over a whole test, so later checks
 * expect 2 or 3 where earlier ones expected 1.
 */
#include "../gridui/GridUiFixture.h"

#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/gridui/QZHTMLAppsGridViewController.h"
#include "marketing/news/QZNews.h"
#include "marketing/analytics/QZSessionCounter.h"
#include "marketing/tembrel/QZTembrel.h"
#include "marketing/tembrel/QZTembrelDelegate.h"
#include "marketing/tembrel/QZTembrelInternal.h"

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/foundation/data/PropertyList.h"
#include "platform/foundation/files/UserDefaults.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"

namespace gridui_test {
namespace {

// The library's host: the screens it offers and what it was told.
class Host : public platform::Object, public QZTembrelDelegate {
public:
    // A null screen here makes showGridView answer false, which the grid view test relies on when
    // it clears gridScreen for a moment.
    std::shared_ptr<platform::ViewController> PelmoraGridReadyToDisplay() override { return gridScreen; }
    std::shared_ptr<platform::ViewController> PelmoraNewsReadyToDisplay() override {
        // An empty std::function throws when called, so the hook is tested first. It runs before
        // the screen is handed over, which puts a nested call in the middle of the display in
        // progress.
        if (onNewsAsked)
            onNewsAsked();
        return newsScreen;
    }
    std::optional<std::string> PelmoraGetFlurryAppKey() override { return analyticsKey; }
    void PelmoraAppsGridButtonDidLoad() override { ++buttonLoaded; }
    void PelmoraGridDidDisappear() override { ++gridGone; }
    void PelmoraNewsDidDisappear() override { ++newsGone; }
    // Three answers are possible: true asks for the grid at the start, false declines it, and an
    // unset optional is a host that does not ask, which also shows nothing.
    std::optional<bool> PelmoraShouldShowGridAfterInitialized() override { return showGridAtStart; }
    bool PelmoraAppsGridDidLoadAndUpToDate() override {
        ++upToDate;
        return true;
    }

    std::shared_ptr<platform::ViewController> gridScreen;
    std::shared_ptr<platform::ViewController> newsScreen;
    std::optional<std::string> analyticsKey;
    std::optional<bool> showGridAtStart;
    std::function<void()> onNewsAsked;
    int buttonLoaded = 0;
    int gridGone = 0;
    int newsGone = 0;
    int upToDate = 0;
};

class FacadeTest : public GridUiFixture {
protected:
    // No server needs to answer here. The address only names the cache path where
    // cachedGridWithButton writes the picture.
    static constexpr const char* kButtonUrl = "http://127.0.0.1:9/img/btn_60.png";

    void SetUp() override {
        GridUiFixture::SetUp();
        platform::Services::install<platform::AnalyticsService>(analytics);
        // The base class makes its grid on first use and registers it as the shared one at that
        // moment. Asking for it here means sharedAppsGrid() already returns that grid when the
        // test body and the facade reach for it.
        grid(); // the application's grid, on the fake hosts
    }
    // The host offering the fixture's parent screen for the grid and the news.
    std::shared_ptr<Host> makeHost() {
        window();
        auto made = std::make_shared<Host>();
        made->gridScreen = parent;
        made->newsScreen = parent;
        return made;
    }
    // The document as the cached grid, on disk and parsed, fresh and fetched over Wi-Fi: a start
    // sends no request.
    void onDisk(const std::string& text) {
        writeGridFile(text);
        // The fixture reports Wi-Fi, and a fresh cache that was last fetched over cellular is
        // fetched again once Wi-Fi is there. Without this flag the tests that count requests would
        // see an extra one.
        platform::UserDefaults::standard().setBool(QZAppsGrid::kViaWifiKey, true);
        cached(text);
    }
    // A cached grid of n entries whose own entry names a button picture, that picture cached at
    // the size the device asks for (the retina name on retina screens).
    void cachedGridWithButton(int entries, int pictureSide, Dictionary extra = {}) {
        // With entries = 4 this gives qza0 to qza2 at positions 1 to 3, and the own entry at
        // position 99 makes the fourth. The own entry's friendId equals the fixture's bundle name,
        // which is how the grid finds its button picture.
        auto items = plainItems("qza", entries - 1);
        items.push_back(Dictionary{{"friendId", "qztuftin"}, {"position", "99"}, {"gridButtonUrl", kButtonUrl}});
        onDisk(documentWith({{"g", items}}, std::move(extra)));
        const std::string png = MakerServer::squarePng(pictureSide);
        // The retina name depends on the current device profile, so a test calls device() before
        // this helper. A picture cached for another profile can lie under a different path.
        const auto path = QZAppsGrid::imageCachePathForUrl(QZAppsGrid::getRetinaImageUrl(kButtonUrl, false));
        platform::FileSystem::createDirectories(QZAppsGrid::imageCacheFilePath());
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(path, platform::Data(png.begin(), png.end())));
    }
    // A native news item with its picture, pending from an earlier run.
    static void newsPending() {
        ASSERT_TRUE(platform::PropertyList::writeFile(
            QZNews::newsSplashFilePath(),
            platform::Value(Dictionary{{"newsId", "n1"}, {"title", "Hello"}, {"timestamp", "10"},
                                       {"requiredConnectivity", "none"}}),
            platform::PropertyList::Format::Xml));
        const std::string png = MakerServer::squarePng(194);
        ASSERT_TRUE(platform::FileSystem::writeFileAtomically(QZNews::newsSplashImagePath(),
                                                              platform::Data(png.begin(), png.end())));
        platform::UserDefaults::standard().setInteger("qzer_sct", 2);
    }
    // Names keep the simulator's order, so front() is the first event since the last clear().
    std::vector<std::string> loggedEvents() const {
        std::vector<std::string> names;
        for (const auto& event : analytics->events())
            names.push_back(event.name);
        return names;
    }

    // GoogleTest builds a new fixture object for each test, so each test starts with its own
    // simulator and an empty log.
    std::shared_ptr<platform::AnalyticsSimulator> analytics = std::make_shared<platform::AnalyticsSimulator>();
};

// The same calls are made on both sides of the start. Before it, the ones that need a running
// library answer null or false, while those that read values from the cached grid already work.
TEST_F(FacadeTest, BeforeTheStartOnlyTheStatelessOperationsAnswer) {
    device(DeviceProfile::Kind::RetinaPhone);
    cachedGridWithButton(4, 120,
                         Dictionary{{"adRewardsProviders", Array{"v1", "v2"}},
                                    {"fullPageAdProviders", Array{"i1"}},
                                    {"adProviderPriority", Array{"b1", "b2"}},
                                    {"adFullScreenTimespan", "45"},
                                    {"floaterAdTimespan", "30"},
                                    {"floaterAd", "http://ads.example/floater"},
                                    {"videoRollAdTimespan", "90"},
                                    {"videoPreRollAd", "http://ads.example/pre"}});
    auto host = makeHost();
    // Shows that the grid can deliver the picture, so the null answers below come from the library
    // not being started and not from an empty cache.
    ASSERT_NE(QZAppsGrid::sharedAppsGrid()->getGridItemButtonImage(), nullptr) << "the picture is there";
    EXPECT_FALSE(QZTembrel::isStarted());
    EXPECT_EQ(QZTembrel::getGridButton(), nullptr);
    EXPECT_EQ(QZTembrel::getGridButtonImage(), nullptr);
    EXPECT_EQ(QZTembrel::getGridButtonImageRetina(), nullptr);
    EXPECT_FALSE(QZTembrel::showAppsGridViewIfAvailable());
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    // A delegate set before the start is dropped, not kept for later, so the host has to be passed
    // to initWithDelegate below.
    QZTembrel::setDelegate(host);
    EXPECT_EQ(QZTembrelInternal::sharedNetwork()->delegate(), nullptr) << "not before the start";

    EXPECT_EQ(QZTembrel::getAdRewardsProviders(), (std::vector<std::string>{"v1", "v2"}));
    EXPECT_EQ(QZTembrel::getInterstitalAdProviders(), std::vector<std::string>{"i1"});
    EXPECT_EQ(QZTembrel::getBannerAdProviders(), (std::vector<std::string>{"b1", "b2"}));
    // The document holds the timespans as strings such as "45", and the getter turns them into
    // numbers.
    EXPECT_EQ(QZTembrel::getInterstitalAdsTimespan(), 45);
    EXPECT_EQ(QZTembrel::getFloaterAdTimespan(), 30);
    EXPECT_EQ(QZTembrel::getFloaterAdUrl(), "http://ads.example/floater");
    EXPECT_EQ(QZTembrel::getVideoRollAdTimespan(), 90);
    EXPECT_EQ(QZTembrel::getVideoPreRollAdUrl(), "http://ads.example/pre");
    // The document has no key for the post-roll address, and a missing key gives an empty optional
    // instead of an empty string.
    EXPECT_FALSE(QZTembrel::getVideoPostRollAdUrl().has_value());
    EXPECT_FALSE(QZTembrel::getAppUUID().empty());
    EXPECT_EQ(QZTembrel::getAppUUIDShort().size(), 40u);
    EXPECT_EQ(QZTembrel::getLibVersion(), "2.9.5");

    // Started: the button is the grid's picture, opening the grid on touch-down.
    QZTembrel::initWithDelegate(host);
    runFor(0.5);
    auto button = QZTembrel::getGridButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->frame(), (platform::Rect{0, 0, 60, 60}));
    EXPECT_EQ(button->contentMode(), platform::ContentMode::scaleAspectFit);
    EXPECT_TRUE(button->clipsToBounds());
    // The cached picture is 120 pixels wide and the device is a retina phone, so it counts as a
    // double-density picture: 120 / 2 = 60 points, which fills the 60 point button.
    EXPECT_EQ(button->backgroundImageForState(platform::ControlState::normal)->size(), (platform::Size{60, 60}));
    // The start has logged events of its own. Clearing them makes the first event left the one
    // caused by the touch.
    analytics->clear();
    button->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    EXPECT_EQ(loggedEvents().front(), "GridShow");
    auto shown = std::dynamic_pointer_cast<QZAppsGridViewController>(parent->presentedViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(QZTembrelInternal::sharedNetwork()->shownGridController(), shown);
    EXPECT_EQ(shown->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    shown->closeGridViewAnimated(false);
    // Gives the dismissal time to finish before checking that the kept controller was released and
    // the host was told once.
    runFor(0.5);
    EXPECT_EQ(QZTembrelInternal::sharedNetwork()->shownGridController(), nullptr);
    EXPECT_EQ(host->gridGone, 1);
}

// Each case checks the size in points against the size in pixels. A halved picture keeps all its
// pixels and only its scale changes: 114 pixels shown at 57 points.
TEST_F(FacadeTest, TheRetinaPictureHalvesOnlyALargePictureOnARetinaScreen) {
    struct Case {
        DeviceProfile::Kind kind;
        int side;
        double points;
    };
    // The rows bracket the size from which a picture is halved: on a retina phone 100 stays whole
    // and 114 is halved, on a retina tablet 200 stays whole and 240 is halved. The plain screens
    // never halve, even at the larger size.
    const Case cases[] = {
        {DeviceProfile::Kind::RetinaPhone, 114, 57}, {DeviceProfile::Kind::RetinaPhone, 100, 100},
        {DeviceProfile::Kind::Phone, 114, 114},      {DeviceProfile::Kind::RetinaPad, 240, 120},
        {DeviceProfile::Kind::RetinaPad, 200, 200},  {DeviceProfile::Kind::Pad, 240, 240},
    };
    cachedGridWithButton(2, 60);
    // The library is started once, before the loop, because the button getters answer null until
    // then. The cases then swap the device and the cache beneath a running library.
    QZTembrel::initWithDelegate(makeHost());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        device(c.kind);
        // Written again after device(), since both the picture's side and its cache path can
        // change with the case.
        cachedGridWithButton(2, c.side);
        auto image = QZTembrel::getGridButtonImageRetina();
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->size(), (platform::Size{c.points, c.points}));
        EXPECT_EQ(image->pixelWidth(), c.side);
        EXPECT_EQ(QZTembrel::getGridButtonImage()->pixelWidth(), c.side);
        // The button's frame follows the kind of device and not the picture: 120 points on tablets
        // and 60 on phones, even for the 100 pixel picture that is not halved.
        const bool tablet = c.kind == DeviceProfile::Kind::Pad || c.kind == DeviceProfile::Kind::RetinaPad;
        EXPECT_EQ(QZTembrel::getGridButton()->frame().size.width, tablet ? 120 : 60);
    }
    QZTembrel::disableRetinaGridButton();
    EXPECT_TRUE(QZAppsGrid::sharedAppsGrid()->retinaGridButtonDisabled());
}

TEST_F(FacadeTest, TheStartRunsOnceADebugStartUsesTheDevelopmentEndpoint) {
    // Opened by a push message: a fresh cache is fetched again anyway, and the request says so.
    onDisk(documentWith({{"g", plainItems("qza", 1)}}));
    // Has to come before the start, since the start decides whether to fetch. Without it the fresh
    // Wi-Fi cache from onDisk would send no request and the wait for a load below would fail.
    QZTembrel::setPushReceivedMode();
    EXPECT_TRUE(QZNews::sharedNews()->waitLongerAtStartup());
    // The server offers three entries while the cache holds one. The host asks for the grid at the
    // start, but that decision sees only the cached entry, so nothing is presented.
    primary.setGridDocument(documentWith({{"g", plainItems("qza", 3)}}));
    auto first = makeHost();
    first->analyticsKey = "KEY1";
    first->showGridAtStart = true;
    QZTembrel::initWithDelegate(first, true);
    EXPECT_TRUE(QZTembrel::isStarted());
    EXPECT_TRUE(QZNews::sharedNews()->debugMode());
    auto grid = QZAppsGrid::sharedAppsGrid();
    EXPECT_EQ(grid->appsGridRefreshInterval(), 60);
    EXPECT_EQ(grid->pushTokenRefreshInterval(), 600);
    // The shared network object serves as delegate in several roles. The cast picks its grid
    // delegate base, so that two pointers of the same type are compared.
    EXPECT_EQ(grid->delegate().get(), static_cast<QZAppsGridDelegate*>(QZTembrelInternal::sharedNetwork().get()));
    const auto session = analytics->session();
    EXPECT_EQ(session.apiKey, "KEY1");
    EXPECT_FALSE(session.reportsOnClose);
    EXPECT_FALSE(session.reportsOnPause);
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "one cached entry: nothing to show";

    ASSERT_TRUE(waitForLoads(1));
    // The debug start sends its request to the development route alone. The plain route is checked
    // as well, so a request sent to both would be noticed.
    const auto develRequests = primary.requests(MakerServer::kGridPhoneDevelRoute);
    ASSERT_EQ(develRequests.size(), 1u);
    EXPECT_EQ(develRequests[0].param("rp"), "true");
    EXPECT_TRUE(primary.requests(MakerServer::kGridPhoneRoute).empty());
    EXPECT_TRUE(QZTembrelInternal::sharedNetwork()->gridHasBeenLoaded());
    EXPECT_EQ(first->upToDate, 0);
    // The host's notice is due 0.01 s after the load. The check before this line sees 0, and
    // stepping 0.011 s goes just past the delay.
    runFor(0.011);
    EXPECT_EQ(first->upToDate, 1) << "0.01 s after the grid's notice";

    // A second start: only the delegate changes.
    auto second = makeHost();
    second->analyticsKey = "KEY2";
    // Passes false for debug and another analytics key. The interval stays at 60 and the session's
    // start count stays at 1, so all but the delegate is ignored.
    QZTembrel::initWithDelegate(second, false);
    EXPECT_EQ(QZTembrelInternal::sharedNetwork()->delegate(), second);
    EXPECT_EQ(grid->appsGridRefreshInterval(), 60) << "still the debug set-up";
    EXPECT_EQ(analytics->session().startCount, 1);
    // Leaves time for a second start's request to go out, so the unchanged counts below mean that
    // none was sent.
    runFor(1);
    EXPECT_EQ(primary.requests(MakerServer::kGridPhoneDevelRoute).size(), 1u);
    EXPECT_TRUE(primary.requests(MakerServer::kGridPhoneRoute).empty());
}

TEST_F(FacadeTest, AStartCanOpenTheGridAndAnnouncesACachedButton) {
    cachedGridWithButton(3, 60);
    // 18 hours are 64800 s, so a close 64801 s ago is one second past the limit and the grid may
    // open at the start again.
    platform::UserDefaults::standard().setDouble(QZAppsGrid::kLastGridCloseKey, kStartNow - 64801);
    auto host = makeHost();
    host->showGridAtStart = true;
    QZTembrel::initWithDelegate(host);
    // Checked before any time passes: the grid is presented inside initWithDelegate itself, while
    // the button notice waits for its delay.
    EXPECT_NE(std::dynamic_pointer_cast<QZAppsGridViewController>(parent->presentedViewController()), nullptr)
        << "closed more than 18 hours ago";
    EXPECT_EQ(host->buttonLoaded, 0);
    runFor(0.011);
    EXPECT_EQ(host->buttonLoaded, 1) << "a cached picture is announced 0.01 s after the start";
    EXPECT_TRUE(gridRequests(primary).empty());

    QZTembrelInternal::sharedNetwork()->shownGridController()->closeGridViewAnimated(false);
    runFor(0.5);
    ASSERT_EQ(parent->presentedViewController(), nullptr);
    // The host still asks for the grid, so only the fresh close date, half a second old, holds it
    // back.
    QZTembrelInternal::sharedNetwork()->showGridOnStartupHandler();
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "just closed";
    host->showGridAtStart.reset();
    // A close date of 0 lifts the 18 hour limit. The host's unset answer is then the only thing
    // left that can stop the grid.
    platform::UserDefaults::standard().setDouble(QZAppsGrid::kLastGridCloseKey, 0);
    QZTembrelInternal::sharedNetwork()->showGridOnStartupHandler();
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "a host that does not ask";
}

TEST_F(FacadeTest, BackgroundThenForegroundRereadsTheGridCountsASessionAndRefreshesLater) {
    onDisk(documentWith({{"g", plainItems("qza", 3)}}));
    auto host = makeHost();
    QZTembrel::initWithDelegate(host);
    runFor(0.5);
    auto& application = platform::Application::shared();
    auto grid = QZAppsGrid::sharedAppsGrid();
    // Requests are compared with this count from here on, so the test does not depend on what the
    // start itself sent.
    const auto requestsBefore = gridRequests(primary).size();

    // A foreground without a background before only restarts the usage clock; the background
    // saves the time used since.
    application.enterForeground();
    EXPECT_EQ(gridRequests(primary).size(), requestsBefore);
    // Taken after the first foreground, so the later + 1 belongs to the return from the background
    // alone.
    const auto sessions = QZSessionCounter::getCount();
    clock().advance(30);
    application.enterBackground();
    EXPECT_NEAR(platform::UserDefaults::standard().doubleForKey(QZAppsGrid::kUsageCurrentKey), 30, 1);
    // The cached file changes while the app sleeps; the grid is stale by then.
    writeGridFile(documentWith({{"g", plainItems("qzb", 5)}}));
    // One second past the refresh interval makes the cache stale, so the return to the foreground
    // has a reason to fetch. The changed file has 5 entries instead of 3, which tells a reread
    // from the old list.
    clock().advance(QZAppsGrid::kDefaultRefreshInterval + 1);
    const int loadsBefore = loaded;
    application.enterForeground();
    EXPECT_EQ(grid->getGridItems().size(), 5u) << "the cached grid was read again";
    EXPECT_EQ(QZSessionCounter::getCount(), sessions + 1);
    // Read after the foreground call, so any later change comes from the delayed refresh. The two
    // steps of 0.19 s and 0.02 s lie on either side of its 0.2 s delay.
    const double checkedBefore = QZNews::sharedNews()->newsCheckStart();
    runFor(0.19);
    EXPECT_EQ(gridRequests(primary).size(), requestsBefore);
    EXPECT_EQ(QZNews::sharedNews()->newsCheckStart(), checkedBefore);
    runFor(0.02);
    EXPECT_GT(QZNews::sharedNews()->newsCheckStart(), checkedBefore) << "the news check 0.2 s later";
    ASSERT_TRUE(waitForLoads(loadsBefore + 1));
    EXPECT_EQ(gridRequests(primary).size(), requestsBefore + 1) << "and the grid's";

    // Going to the background again cancels a refresh still waiting.
    application.enterBackground();
    application.enterForeground();
    const double checked = QZNews::sharedNews()->newsCheckStart();
    // No time has passed since the foreground, so the refresh is still waiting when this cancels
    // it. The full second that follows is well beyond the 0.2 s at which it would have run.
    application.enterBackground();
    runFor(1);
    EXPECT_EQ(QZNews::sharedNews()->newsCheckStart(), checked);

    // Quitting saves the usage time too.
    application.enterForeground();
    // The saved time accumulates over sessions, so quitting is checked as a gain of 20 s on the
    // value already stored.
    const double used = platform::UserDefaults::standard().doubleForKey(QZAppsGrid::kUsageCurrentKey);
    clock().advance(20);
    application.terminate();
    EXPECT_NEAR(platform::UserDefaults::standard().doubleForKey(QZAppsGrid::kUsageCurrentKey), used + 20, 1);
}

TEST_F(FacadeTest, TheGridViewOfflineAlertHtmlAndNativeScreens) {
    onDisk(documentWith({{"g", plainItems("qza", 3)}}));
    auto host = makeHost();
    QZTembrel::initWithDelegate(host);
    runFor(0.5);
    auto internal = QZTembrelInternal::sharedNetwork();

    // No screen from the host: nothing.
    host->gridScreen = nullptr;
    cached(documentWith({{"g", plainItems("qza", 3)}}));
    EXPECT_FALSE(internal->showGridView());
    host->gridScreen = parent;

    // One entry and no page: nothing to show.
    cached(documentWith({{"g", plainItems("qza", 1)}}));
    EXPECT_FALSE(QZTembrel::showAppsGridViewIfAvailable());
    EXPECT_EQ(parent->presentedViewController(), nullptr);

    // The grid's page offline: the alert, and its dismissal tells the host.
    cached(documentWith({{"g", plainItems("qza", 1)}}, Dictionary{{"gridHtmlUrl", primary.url("/grid/index.html")}}));
    reach->setStatus(platform::NetworkStatus::None);
    EXPECT_FALSE(QZTembrel::showAppsGridViewIfAvailable());
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    auto shownAlerts = alerts();
    ASSERT_EQ(shownAlerts.size(), 1u);
    EXPECT_EQ(shownAlerts[0]->tag(), QZTembrelInternal::kNoInternetAlertTag);
    EXPECT_EQ(shownAlerts[0]->title(), "");
    EXPECT_EQ(shownAlerts[0]->message(), "No internet connection");
    EXPECT_EQ(shownAlerts[0]->buttonTitleAtIndex(0), "OK");
    // The call has already answered false, yet the host hears of the end only once the user
    // dismisses the alert.
    EXPECT_EQ(host->gridGone, 0);
    shownAlerts[0]->dismissWithClickedButtonIndex(0, false);
    runFor(0.1);
    EXPECT_EQ(host->gridGone, 1);

    // Online: the page, without animation.
    reach->setStatus(platform::NetworkStatus::Wifi);
    ASSERT_TRUE(QZTembrel::showAppsGridViewIfAvailable());
    auto page = std::dynamic_pointer_cast<QZHTMLAppsGridViewController>(parent->presentedViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->modalTransitionStyle(), platform::ModalTransitionStyle::crossDissolve);
    EXPECT_EQ(page->delegate().get(), static_cast<QZAppsGridViewControllerDelegate*>(internal.get()));
    EXPECT_EQ(internal->shownGridController(), nullptr) << "only the native screen is kept";
    runFor(0.1);
    page->closeView();
    runFor(0.5);
    // The count runs on through the test: 1 for the alert, 2 for the page, and 3 for the tablet's
    // native grid below.
    EXPECT_EQ(host->gridGone, 2);
    EXPECT_EQ(parent->presentedViewController(), nullptr);

    // A tablet's native grid is a form sheet.
    device(DeviceProfile::Kind::Pad);
    cached(documentWith({{"g", plainItems("qza", 3)}}));
    ASSERT_TRUE(internal->showGridView());
    auto native = std::dynamic_pointer_cast<QZAppsGridViewController>(parent->presentedViewController());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->modalPresentationStyle(), platform::ModalPresentationStyle::formSheet);
    native->closeGridViewAnimated(false);
    runFor(0.5);
    EXPECT_EQ(host->gridGone, 3);
}

TEST_F(FacadeTest, PendingNewsClosesAShownNativeGridFirstAndIsNotReentered) {
    onDisk(documentWith({{"g", plainItems("qza", 3)}}));
    auto host = makeHost();
    QZTembrel::initWithDelegate(host);
    runFor(0.5);
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "nothing pending at the start";
    auto internal = QZTembrelInternal::sharedNetwork();
    ASSERT_TRUE(internal->showGridView());
    ASSERT_NE(internal->shownGridController(), nullptr);
    runFor(0.1);

    // Written only after the start, so the start found nothing pending and the news waits for the
    // explicit call below.
    newsPending();
    int nestedAnswers = 0;
    // The sum records both how often the nested call ran and what it answered: one refused call
    // gives 1, two refused give 2, and an accepted one adds 10.
    host->onNewsAsked = [&] { nestedAnswers += QZTembrel::showPendingNewsIfAvailable() ? 10 : 1; };
    ASSERT_TRUE(QZTembrel::showPendingNewsIfAvailable());
    EXPECT_EQ(nestedAnswers, 1) << "a call from inside the display answers NO";
    // Checked before any time passes: the grid is already released and the host told when the call
    // returns, so the news can take its place on the parent.
    EXPECT_EQ(internal->shownGridController(), nullptr);
    EXPECT_EQ(host->gridGone, 1);
    runFor(0.5);
    auto news = parent->presentedViewController();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->className(), "QZNewsViewController");
    EXPECT_TRUE(QZNews::sharedNews()->didShowNewsDialog());
    EXPECT_FALSE(QZTembrel::showPendingNewsIfAvailable()) << "shown once per run";

    // Calls the delegate method directly, as a closing news screen would report it, and checks
    // only that the host is told.
    QZTembrelInternal::sharedNetwork()->PelmoraNewsDidClose();
    EXPECT_EQ(host->newsGone, 1);
}

TEST_F(FacadeTest, NewsPendingFromAnEarlierRunShowsATenthOfASecondAfterTheStart) {
    onDisk(documentWith({{"g", plainItems("qza", 3)}}));
    newsPending();
    auto host = makeHost();
    QZTembrel::initWithDelegate(host);
    // 0.09 s falls just short of the 0.1 s delay, and the 0.02 s that follow bring the total to
    // 0.11 s, just past it.
    runFor(0.09);
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    runFor(0.02);
    auto news = parent->presentedViewController();
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(news->className(), "QZNewsViewController");
    EXPECT_EQ(QZNews::sharedNews()->delegate().get(),
              static_cast<QZNewsDelegate*>(QZTembrelInternal::sharedNetwork().get()));
}

TEST_F(FacadeTest, TheStatusBarSwitchNeedsTheBackgroundRefreshStatus) {
    struct Case {
        bool on;
        bool offered;
        bool zero;
    };
    // The result is true only when the switch is on and the profile offers the feature. The row
    // with both true stands last on purpose: it leaves the switch on for the default profile check
    // after the loop.
    for (const auto& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
        DeviceProfile profile(DeviceProfile::Kind::Phone);
        profile.setOffers(DeviceProfile::kBackgroundRefreshStatus, c.offered);
        DeviceProfile::setCurrent(profile);
        QZTembrel::setStatusBarZeroSizeOniOS7(c.on);
        EXPECT_EQ(QZTembrel::statusBarZeroSizeOniOS7(), c.zero) << c.on << c.offered;
    }
    DeviceProfile::resetCurrent();
    EXPECT_TRUE(QZTembrel::statusBarZeroSizeOniOS7()) << "the default profile offers it";
}

} // namespace
} // namespace gridui_test
