/*
 * Tests the full-screen news page: fetching and checking its zipped container, falling back to the
 * online page, link handling, telemetry and the timing of the close button. The cached grid
 * document supplies the container's hash and the reporting address, so useGrid() must run before a
 * page is loaded; a news item supplies the page address. The usual path is pageItem(), load() and
 * present(), after which a test reads the requests that reached the local server. That request log
 * is never cleared within a test, so tests with several rounds note its size first and compare
 * only what was added.
 */
#include "../news/NewsFixture.h"

#include "marketing/news/QZHTMLNewsViewController.h"

#include "shell/net/QZURLUtils.h"

#include "platform/core/Format.h"
#include "platform/testing/media/TestArchives.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/WebView.h"

namespace news_test {
namespace {

// The news screen with what it was told to let through to the delegate.
class RecordingPage : public QZHTMLNewsViewController {
public:
    // A page is made in two steps: it is constructed, then given its item. Loading does not start
    // here, so a test can look at a page that has not loaded anything.
    static std::shared_ptr<RecordingPage> make(std::shared_ptr<QZNewsItem> item) {
        auto page = std::make_shared<RecordingPage>();
        page->setUpWithNewsItem(std::move(item));
        return page;
    }
    // Replaces the screen's own handling of a refused link with a record of it.
    void didPreventLinkOpenWithUrl(const std::string& url) override { prevented.push_back(url); }
    std::vector<std::string> prevented;
};

class HtmlNewsTest : public NewsFixture {
public:
    void SetUp() override {
        NewsFixture::SetUp();
        useGrid(MakerServer::newsContainerIndexSha1(), true);
    }
    // The hash names the container and is also what its index is checked against. Without
    // reporting the address is left out altogether, not set to an empty text. A later call takes
    // the place of an earlier one, which the rounds that switch reporting off depend on.
    void useGrid(const std::string& hash, bool reporting) {
        Dictionary grid{{"newsContainerSha1", hash}};
        if (reporting)
            grid.set("reportingUrl", primary.url("/report"));
        ASSERT_TRUE(QZAppsGrid::sharedAppsGrid()->updateAppsGridWithJSONStr(
            platform::Json::serialize(platform::Value(grid)), true));
    }
    // The page address and the close address are always set here, over anything in extra; newsId
    // only when extra has none. The address already carries x=1, so tests can see that added
    // parameters join an existing query.
    std::shared_ptr<QZNewsItem> pageItem(Dictionary extra = {}) {
        extra.set("fullScreenNewsHtmlUrl", primary.url("/news/c1/index.html?x=1"));
        if (!extra.find("newsId"))
            extra.set("newsId", "h1");
        extra.set("closeUrl", primary.url("/close"));
        return QZNewsItem::newsItemWithDictionary(extra);
    }
    // Loads the page and waits for its first load (or its failure).
    std::shared_ptr<RecordingPage> load(std::shared_ptr<QZNewsItem> item) {
        auto page = RecordingPage::make(std::move(item));
        page->loadWebViewNews();
        // Waiting for either outcome keeps a page that fails from running into the time limit.
        pumpUntil([&] { return page->didFirstLoad() || page->isLoadError(); });
        return page;
    }
    void pumpUntil(const std::function<bool()>& done) {
        ASSERT_TRUE(platform::testing::runMainLoopUntil([&] {
            runFor(0.01);
            return done();
        }));
        // Requests such as telemetry can still be under way when the condition becomes true, so
        // they are let through before a test reads the server's log.
        ASSERT_TRUE(settled());
    }
    // Returns only the downloads of containers, told apart by their .zip ending, in order of
    // arrival.
    std::vector<std::string> containerRequests() {
        std::vector<std::string> paths;
        for (const auto& request : primary.requests())
            if (request.path.ends_with(".zip"))
                paths.push_back(request.path);
        return paths;
    }
    // The telemetry reports that reached the fake: type, and the reason of errors.
    std::vector<std::string> reports() {
        std::vector<std::string> out;
        for (const auto& request : primary.requests(MakerServer::kReportRoute)) {
            const std::string type = request.path.substr(request.path.rfind('/') + 1);
            out.push_back(type == "error" ? "error " + request.param("reason").value_or("") : type);
        }
        return out;
    }
    // A set, because the order of a directory listing carries no meaning.
    static std::set<std::string> cacheFiles() {
        std::set<std::string> names;
        for (const auto& name : platform::FileSystem::contentsOfDirectory(QZHTMLNewsViewController::getCachedIndexDir()))
            names.insert(name);
        return names;
    }
    // Shows the page over the parent, as the news manager does.
    void present(const std::shared_ptr<RecordingPage>& page) {
        parent->presentViewController(page, true);
        runFor(0.5);
    }
};

TEST_F(HtmlNewsTest, TheContainerIsFetchedOnceAndThePageLoadsFromItsIndex) {
    auto page = load(pageItem());
    const std::string hash = MakerServer::newsContainerIndexSha1();
    EXPECT_EQ(containerRequests(), std::vector<std::string>{"/news/c1/" + hash + ".zip"}) << "from the page's folder";
    ASSERT_NE(page->htmlWebView(), nullptr);
    const std::string url = page->htmlWebView()->currentURL();
    // The page comes from the unpacked index on disk yet keeps the query of the online address,
    // with the screen's own parameters after it.
    EXPECT_TRUE(url.starts_with("file://") && url.find("/qznc/index.html?x=1&landscape=false&appStartTs=") != std::string::npos)
        << url;
    EXPECT_TRUE(page->isReadyToDisplay());
    EXPECT_EQ(cacheFiles(), (std::set<std::string>{"index.html", "promo.png"})) << "the zip is gone";
    EXPECT_EQ(reports(), (std::vector<std::string>{"zip-load", "load"}));

    // A later load with a valid cache fetches nothing.
    auto again = load(pageItem());
    // The log still holds the first download, so a total of 1 means that the second load added
    // none.
    EXPECT_EQ(containerRequests().size(), 1u);
    EXPECT_TRUE(again->htmlWebView()->currentURL().starts_with("file://"));
}

TEST_F(HtmlNewsTest, AStaleContainerGoesAndThePageLoadsOnline) {
    // The flag folder tells whether the hash was good enough for the cache to be checked, and so
    // emptied, in that round.
    struct Case {
        const char* name;
        std::string hash;
        std::size_t downloads;
        std::vector<std::string> reports;
        bool folder;
    };
    const Case cases[] = {
        // A container that extracts but does not match: deleted at the check, no second download.
        {"mismatch", std::string(40, 'a'), 1, {"zip-load", "load"}, true},
        // Not a hash: no container, nothing written into the cache.
        {"climbing", "../../x", 0, {"load"}, false},
        {"short", "abc", 0, {"load"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from a cache that holds just an outdated index. It fails the check in
        // the first case, which leads to the download, and has to survive untouched in the other
        // two.
        platform::FileSystem::removeItem(QZHTMLNewsViewController::getCachedIndexDir());
        ASSERT_TRUE(platform::FileSystem::createDirectories(QZHTMLNewsViewController::getCachedIndexDir()));
        ASSERT_TRUE(platform::FileSystem::writeTextAtomically(QZHTMLNewsViewController::getCachedIndexHTMLPath(), "old"));
        useGrid(c.hash, true);
        // Serves the genuine container under the wrong hash, so that download and unpacking
        // succeed and only the comparison of the index can fail.
        primary.script(MakerServer::kNewsContainerRoute,
                       {.body = MakerServer::newsContainer(), .contentType = "application/zip"});
        const auto before = containerRequests().size();
        const auto reportsBefore = reports().size();
        auto page = load(pageItem());
        EXPECT_EQ(containerRequests().size() - before, c.downloads);
        EXPECT_TRUE(page->htmlWebView()->currentURL().starts_with(primary.url("/news/c1/index.html?x=1&")));
        auto all = reports();
        // Cuts off the reports of earlier rounds. The mismatch round has no error among its own: a
        // container that does not match is dropped without a report.
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(reportsBefore), all.end()), c.reports);
        EXPECT_EQ(cacheFiles().empty(), c.folder) << "checked folders are emptied; others are left alone";
        if (!c.folder) {
            EXPECT_EQ(cacheFiles(), std::set<std::string>{"index.html"});
        }
    }
}

// A container that unpacks to far more than it weighs is refused while it is unpacked: nothing of
// it stays in the cache, and the page loads online as after any failed extraction.
TEST_F(HtmlNewsTest, AContainerThatUnpacksTooFarIsRefusedAndThePageLoadsOnline) {
    // 64 MiB, which is 67,108,864 bytes once unpacked, from an archive that weighs very little.
    constexpr std::uint64_t kUnpacked = 64ULL * 1024 * 1024;
    primary.script(MakerServer::kNewsContainerRoute,
                   {.body = platform::testing::zipBombBytes({{"index.html", kUnpacked}}),
                    .contentType = "application/zip"});
    auto page = load(pageItem());
    EXPECT_EQ(containerRequests().size(), 1u);
    EXPECT_TRUE(page->htmlWebView()->currentURL().starts_with(primary.url("/news/c1/index.html?x=1&")));
    // The order shows where it stopped: the download was complete and reported, unpacking then
    // failed, and the online page still loaded afterwards.
    EXPECT_EQ(reports(), (std::vector<std::string>{"zip-load", "error zip-extract-error", "load"}));
    EXPECT_TRUE(cacheFiles().empty()) << "neither the archive nor a partial page";
}

TEST_F(HtmlNewsTest, ThePageGetsItsParameters) {
    // x belongs to the page address and rp to the news item; the rest are added by the screen. The
    // sets are compared whole, so a parameter that is missing or one too many fails the test.
    const std::set<std::string> always{"x", "landscape", "appStartTs", "requestTs", "crpx", "cwifi", "rp"};
    const std::set<std::string> reporting{"sessions", "cacheDuration", "reportingUrl"};
    for (const bool withReporting : {true, false}) {
        SCOPED_TRACE(withReporting);
        // A hash of "none" is not a valid one, so no container is involved. The address is built
        // directly, without loading the page.
        useGrid("none", withReporting);
        const auto url = RecordingPage::make(pageItem(Dictionary{{"rp", "true"}}))
                             ->getIndexUrlWithParams(primary.url("/news/c1/index.html?x=1"));
        std::set<std::string> keys;
        for (const auto& [key, value] : MakerServer::decodeQuery(url.substr(url.find('?') + 1)))
            keys.insert(key);
        auto expected = always;
        if (withReporting)
            expected.insert(reporting.begin(), reporting.end());
        EXPECT_EQ(keys, expected);
        if (withReporting) {
            // Looked for in the raw address, because decoding the query would hide whether the
            // nested address had been encoded. It has to be encoded to travel as the value of one
            // parameter.
            EXPECT_NE(url.find("reportingUrl=" + QZURLUtils::URL_UTF8EncodedString(primary.url("/report"))),
                      std::string::npos);
        }
    }
}

TEST_F(HtmlNewsTest, TelemetryNeedsANewsIdAndErrorsNeedTheNetwork) {
    struct Case {
        const char* name;
        bool newsId;
        platform::NetworkStatus network;
        std::vector<std::string> reports;
    };
    // Each case asks for a page the server does not have, so the load fails every time. Only a
    // newsId together with a working network lets the error be reported.
    const Case cases[] = {
        {"a page that fails", true, platform::NetworkStatus::Wifi, {"error cdn-load"}},
        {"no news id", false, platform::NetworkStatus::Wifi, {}},
        {"offline", true, platform::NetworkStatus::None, {}},
    };
    useGrid("none", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reach->setStatus(c.network);
        // Lets the change of network status arrive before the page starts to load.
        runUntilIdle();
        const auto before = reports().size();
        // Built by hand because pageItem() would put in a newsId where the second case needs none.
        Dictionary item{{"fullScreenNewsHtmlUrl", primary.url("/news/none/page.html")}};
        if (c.newsId)
            item.set("newsId", "h2");
        auto page = RecordingPage::make(QZNewsItem::newsItemWithDictionary(item));
        page->loadWebViewNews();
        pumpUntil([&] { return page->isLoadError(); });
        EXPECT_FALSE(page->isReadyToDisplay());
        auto all = reports();
        EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()), c.reports);
    }
}

TEST_F(HtmlNewsTest, LinksBeforeAndAfterTheFirstLoad) {
    auto page = RecordingPage::make(pageItem());
    // The navigation questions are put straight to the page as the web view's delegate. The
    // separate probe view makes no real navigation, so the answers can be checked one by one: true
    // lets the web view go on, false stops it.
    auto& web = static_cast<platform::WebViewDelegate&>(*page);
    platform::WebView probe;
    using Type = platform::WebViewNavigationType;
    EXPECT_EQ(web.shouldStartLoadWithRequest(probe, "https://apps.example/a", Type::linkClicked), true)
        << "a tap before the first load navigates inside";
    page->loadWebViewNews();
    pumpUntil([&] { return page->didFirstLoad(); });
    present(page);
    // The page must be loaded and presented by now, because the rules for links change with the
    // first load.
    EXPECT_EQ(web.shouldStartLoadWithRequest(probe, "qzurl", Type::other), true) << "nothing after qzurl, not a tap";
    EXPECT_EQ(web.shouldStartLoadWithRequest(probe, "https://apps.example/b", Type::other), true);

    page->setCanOpenExternalLinks(false);
    EXPECT_EQ(web.shouldStartLoadWithRequest(probe, "https://apps.example/c", Type::linkClicked), false);
    EXPECT_EQ(page->prevented, std::vector<std::string>{"https://apps.example/c"});
    EXPECT_TRUE(opener->openedUrls().empty()) << "only the delegate hears of it";

    page->setCanOpenExternalLinks(true);
    // The page can ask for an outside link without a tap by putting qzurl in front of it. The
    // prefix is cut off, the remaining address is opened outside and the web view itself is told
    // not to go there.
    EXPECT_EQ(web.shouldStartLoadWithRequest(probe, "qzurlhttps://apps.example/store/qzpuppy", Type::other), false);
    runFor(0.5);
    EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{"https://apps.example/store/qzpuppy"});
    EXPECT_EQ(parent->presentedViewController(), nullptr) << "the screen closed";
    ASSERT_TRUE(settled());
    // The item does have a closeUrl, so the empty list shows that leaving by a link takes another
    // way out than the close button.
    EXPECT_TRUE(primary.requests(MakerServer::kCloseRoute).empty()) << "closing by a link sends no tracking";
}

TEST_F(HtmlNewsTest, TheMakersRedirectsAreResolvedHereAtMostFiveRequestsDeep) {
    struct Case {
        std::string link;
        std::size_t requests;
        std::string opened;
    };
    // Each /r/n redirects to /r/n-1 until /r/0. From /r/7 the five requests go to 7, 6, 5, 4 and
    // 3, and the last answer names /r/2, which is opened without being requested. From /r/2 the
    // chain ends by itself after three. The marked link and the link to another host are opened as
    // they stand, with no request.
    const Case cases[] = {
        {primary.url("/r/7"), 5, primary.url("/r/2")},
        {primary.url("/r/2"), 3, primary.url("/r/0")},
        {primary.url("/r/3?QZNoRedirectInApp=1"), 0, primary.url("/r/3?QZNoRedirectInApp=1")},
        {"https://apps.example/direct", 0, "https://apps.example/direct"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        const auto before = primary.requests(MakerServer::kRedirectRoute).size();
        // A new opener for each round, so that the list of opened addresses holds only the link of
        // that round.
        opener = std::make_shared<platform::RecordingUrlOpener>();
        platform::Services::install<platform::UrlOpener>(opener);
        auto page = load(pageItem());
        present(page);
        page->htmlWebView()->followLink(c.link);
        // The overlay is up while the redirects are followed, and its absence is what ends the
        // wait below. It gets a moment to appear first.
        runFor(0.1);
        pumpUntil([&] { return !page->activityView(); });
        runFor(0.5);
        EXPECT_EQ(primary.requests(MakerServer::kRedirectRoute).size() - before, c.requests);
        EXPECT_EQ(opener->openedUrls(), std::vector<std::string>{c.opened});
        EXPECT_EQ(parent->presentedViewController(), nullptr);
    }
}

TEST_F(HtmlNewsTest, AnOwnSchemeLinkGoesToTheNewsDelegate) {
    // Returning true tells the news code that the application took the link, so nothing must reach
    // the system's opener.
    class LinkDelegate : public RecordingNewsDelegate {
    public:
        bool openNewsLinkInApp(const std::string& url) override {
            links.push_back(url);
            return true;
        }
        std::vector<std::string> links;
    };
    auto linkDelegate = std::make_shared<LinkDelegate>();
    news()->setDelegate(linkDelegate);
    auto page = load(pageItem());
    present(page);
    page->htmlWebView()->followLink("qztuftin://info/web");
    runFor(0.5);
    EXPECT_EQ(linkDelegate->links, std::vector<std::string>{"qztuftin://info/web"});
    EXPECT_TRUE(opener->openedUrls().empty());
}

TEST_F(HtmlNewsTest, TheCloseButtonComesAfterASecondAndSendsTheTimings) {
    auto page = load(pageItem());
    // Two seconds pass between the load and the appearance. They must not count towards dtClose,
    // which is measured from the moment the page appears.
    runFor(2);
    parent->presentViewController(page, true);
    // Steps of 0.001 s, so the moment of appearing is known to about a millisecond. The narrow
    // checks below depend on that.
    while (page->newsDidAppearTs1970() == 0)
        runFor(0.001);
    ASSERT_NE(page->btnClose(), nullptr);
    EXPECT_EQ(page->htmlWebView()->evaluatedScripts(), std::vector<std::string>{"iOSinit()"});
    // 0.99 s after appearing the button is still hidden; another 0.02 s brings the time to 1.01 s,
    // just past the one-second mark.
    runFor(0.99);
    EXPECT_TRUE(page->btnClose()->isHidden()) << "1.0 s after appearing";
    runFor(0.02);
    EXPECT_FALSE(page->btnClose()->isHidden());
    runFor(3);
    page->btnClose()->sendActionsForControlEvents(platform::ControlEvent::touchDown);
    ASSERT_TRUE(settled());
    runFor(0.5);
    EXPECT_EQ(parent->presentedViewController(), nullptr);
    const auto closes = primary.requests(MakerServer::kCloseRoute);
    ASSERT_EQ(closes.size(), 1u);
    for (const char* key : {"dtAppStart", "dtLoad", "dtWait", "dtClose", "sessions", "cacheDuration"})
        EXPECT_TRUE(closes[0].param(key)) << key;
    const double dtClose = std::stod(closes[0].param("dtClose").value_or("0"));
    // In milliseconds: 0.99 + 0.02 + 3 seconds make 4010, and the upper bound leaves 2 for the
    // step in which the appearance was noticed.
    EXPECT_GE(dtClose, 4010);
    EXPECT_LE(dtClose, 4012);
    EXPECT_EQ(page->htmlWebView()->evaluatedScripts().size(), 1u) << "once per load";
}

TEST_F(HtmlNewsTest, OnATabletInLandscapeThePageIsCentredOverTheDimmedScene) {
    // Device and orientation are set before the news is loaded, so that the page is laid out for a
    // wide screen from the start.
    platform::DeviceProfile::setCurrent(platform::DeviceProfile(platform::DeviceProfile::Kind::Pad));
    platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::landscapeRight);
    // As the news manager loads and shows a pending page.
    storePending(Dictionary{{"newsId", "h1"},
                            {"timestamp", "1"},
                            {"requiredConnectivity", "none"},
                            {"fullScreenNewsHtmlUrl", primary.url("/news/c1/index.html?x=1")}},
                 0);
    news()->loadCachedNewsIfAny();
    // The view may not exist yet on the first turns, so it is tested before its state is asked
    // for.
    pumpUntil([&] { return news()->newsHTMLView() && news()->newsHTMLView()->didFirstLoad(); });
    ASSERT_TRUE(news()->hasPendingNewsToShow());
    news()->showPendingNews(parent);
    runFor(0.5);
    auto page = news()->newsHTMLView();
    EXPECT_EQ(parent->presentedViewController(), page);
    EXPECT_EQ(page->modalPresentationStyle(), platform::ModalPresentationStyle::fullScreen);
    EXPECT_EQ(page->getViewSize(), (platform::Size{1024, 768}));
    // The page keeps a portrait shape of 576 by 768. Centred in 1024 points it leaves (1024 - 576)
    // / 2 = 224 on either side.
    EXPECT_EQ(page->htmlWebView()->frame(), platform::Rect::make(224, 0, 576, 768));
    // Subviews are ordered from back to front: the snapshot, the dimming layer, then the page. In
    // another order the dimming would cover the page or the snapshot would hide it.
    const auto& subviews = page->view()->subviews();
    ASSERT_GE(subviews.size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<platform::ImageView>(subviews[0]), nullptr) << "the snapshot behind";
    EXPECT_EQ(subviews[1]->alpha(), 0.7);
    EXPECT_EQ(subviews[2], page->htmlWebView());
    EXPECT_EQ(page->htmlWebView()->evaluatedScripts(), std::vector<std::string>{"iOSinit()"});
    // The application object is shared by all tests, so the orientation is put back to portrait.
    platform::Application::shared().setStatusBarOrientation(platform::InterfaceOrientation::portrait);
}

} // namespace
} // namespace news_test
