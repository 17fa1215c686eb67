// The web view as a user sees it: pages from files, strings and a loopback server drawn into the
// window, their pictures and style sheets, failures, limits and taps on links.

#include "platform/ui/views/WebView.h"
#include "platform/core/Utf16.h"

#include "tests/platform/web/PagePixels.h"

#include "platform/core/Log.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/net/HttpTransport.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/TouchTesting.h"
#include "platform/testing/UiTest.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

using namespace platform;
using platform::testing::LoopbackHttpServer;
using platform::testing::runMainLoopUntil;
using platform::testing::ScratchFolder;

class Pages : public WebViewDelegate {
public:
    std::optional<bool> shouldStartLoadWithRequest(WebView&, const std::string& url, WebViewNavigationType type) override {
        asked.push_back(url + ":" + std::to_string(static_cast<int>(type)));
        return url.find("refused") == std::string::npos;
    }
    void webViewDidStartLoad(WebView&) override { log.push_back("start"); }
    void webViewDidFinishLoad(WebView& w) override { log.push_back("finish:" + w.pageTitle()); }
    void didFailLoadWithError(WebView&, const Error& e) override { log.push_back("fail:" + std::to_string(e.code)); }
    bool ended() const {
        return !log.empty() && (log.back().rfind("finish", 0) == 0 || log.back().rfind("fail", 0) == 0);
    }
    std::vector<std::string> asked;
    std::vector<std::string> log;
};

std::string pngBytes(int width, int height, Color color) {
    const Data png = Image::filled(width, height, color)->encodePng();
    return std::string(png.begin(), png.end());
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A pixel of the window at a point, as red, green and blue 0..255.
struct Rgb {
    int r, g, b;
};
Rgb pixel(const Image& image, double x, double y) {
    const std::uint32_t p = image.pixelAt(static_cast<int>(x * image.scale()), static_cast<int>(y * image.scale()));
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}
bool near(Rgb p, int r, int g, int b) {
    return std::abs(p.r - r) < 24 && std::abs(p.g - g) < 24 && std::abs(p.b - b) < 24;
}
// Pixels in a box that are not the page's white.
int inkIn(const Image& image, const Rect& box) {
    int count = 0;
    for (double y = box.minY(); y < box.maxY(); y += 0.5)
        for (double x = box.minX(); x < box.maxX(); x += 0.5) {
            const Rgb p = pixel(image, x, y);
            count += (p.r + p.g + p.b < 600) ? 1 : 0;
        }
    return count;
}

// Runs the main loop until a condition that another thread changes holds. Such a change wakes no
// loop, so the condition is asked again every few milliseconds (for at most 20 s).
bool runMainLoopUntilSeen(const std::function<bool()>& predicate) {
    for (int round = 0; round < 2000; ++round)
        if (runMainLoopUntil(predicate, 0.01))
            return true;
    return false;
}

class WebViewLoadTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        web = WebView::create(Rect::make(0, 0, 320, 480));
        web->setDelegate(pages);
        window()->addSubview(web);
    }
    void TearDown() override {
        web->removeFromSuperview();
        web.reset();
        UiTest::TearDown();
    }
    // Bounded loosely: a sanitized build lays a long page out many times slower.
    bool loadUntilEnded() { return runMainLoopUntil([&] { return pages->ended(); }, 120); }
    std::shared_ptr<Image> shot() { return Compositor::renderView(*window(), 2); }

    std::shared_ptr<Pages> pages = std::make_shared<Pages>();
    std::shared_ptr<WebView> web;
};

// A page long enough to take its helper a while.
constexpr std::size_t kLongPageBytes = 64 * 1024;

constexpr const char* kStyledPage = R"(<html><head><title>Styled</title>
<link rel="stylesheet" href="style.css"></head>
<body style="margin:0">
<div class="band"></div>
<img src="red.png" width="40" height="40"><img src="blue.png" style="width:40px;height:40px">
<p class="words">Hello kitten</p>
<a href="other.html" style="display:block;height:40px;font-size:30px">Next page</a>
</body></html>)";

TEST_F(WebViewLoadTest, AFilePageDrawsItsStyleSheetPicturesTextAndLinks) {
    ScratchFolder folder;
    writeFile(folder.file("style.css"), ".band { height: 30px; background: #00ff00; border-radius: 6px; }\n"
                                        "img { vertical-align: top; } .words { font-size: 24px; margin: 0; }");
    writeFile(folder.file("red.png"), pngBytes(8, 8, Color::rgba(1, 0, 0)));
    writeFile(folder.file("blue.png"), pngBytes(8, 8, Color::rgba(0, 0, 1)));
    writeFile(folder.file("page.html"), kStyledPage);
    web->loadRequest(Url::fileUrl(folder.file("page.html")).absoluteString());
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:Styled"}));

    auto image = shot();
    EXPECT_TRUE(near(pixel(*image, 160, 15), 0, 255, 0));  // the style sheet's band
    EXPECT_FALSE(near(pixel(*image, 0.5, 0.5), 0, 255, 0)); // its rounded corner
    EXPECT_TRUE(near(pixel(*image, 20, 50), 255, 0, 0));   // the first picture, scaled to 40 points
    EXPECT_TRUE(near(pixel(*image, 60, 50), 0, 0, 255));   // the second, sized by its style
    EXPECT_GT(inkIn(*image, Rect::make(0, 72, 200, 26)), 60); // the words
    // The link is drawn in the default link blue.
    int blue = 0;
    for (double x = 0; x < 200; x += 1)
        for (double y = 100; y < 140; y += 1) {
            const Rgb p = pixel(*image, x, y);
            blue += (p.b > 150 && p.r < 100 && p.g < 100) ? 1 : 0;
        }
    EXPECT_GT(blue, 20);
    EXPECT_EQ(web->documentSize().height, 138); // band 30 + pictures 40 + words 28 + link 40
    EXPECT_EQ(web->linkAtPoint({20, 120}), Url::fileUrl(folder.file("other.html")).absoluteString());
}

TEST_F(WebViewLoadTest, HtmlStringsResolveAgainstTheirBaseAndScriptsNeverRun) {
    ScratchFolder folder;
    writeFile(folder.file("red.png"), pngBytes(4, 4, Color::rgba(1, 0, 0)));
    web->loadHTMLString("<body style='margin:0'><script>document.body.style.background='blue'</script>"
                        "<img src='red.png' style='width:50px;height:50px'></body>",
                        Url::fileUrl(folder.path().string() + "/").absoluteString());
    ASSERT_TRUE(loadUntilEnded());
    auto image = shot();
    EXPECT_TRUE(near(pixel(*image, 25, 25), 255, 0, 0));
    EXPECT_TRUE(near(pixel(*image, 200, 200), 255, 255, 255));
    EXPECT_EQ(web->stringByEvaluatingJavaScriptFromString("document.title"), "");
}

// A long page is parsed and first laid out by its helper, in a process of its own: while a
// hostile one (unclosed paragraphs past its budget of boxes, a style rule too costly to keep) is
// worked on, the main loop goes on and nothing of the page is shown yet; then it shows what fits,
// and what the helper said of the page reaches the program's log.
TEST_F(WebViewLoadTest, ALongPageIsParsedAndFirstLaidOutWhileTheMainLoopGoesOn) {
    std::string html = "<style>";
    for (int i = 0; i < 100; ++i)
        html += "a>";
    html +=
        "b { color: red }</style><body style='margin:0'><div style='height:40px;background:#00ff00'></div>";
    while (html.size() < 4 * kLongPageBytes)
        html += "<p>a";
    bool told = false;
    const Log::SinkId sink = Log::addSink([&told](LogLevel, const std::string& text) {
        told = told || text.find("style sheets are over their budget") != std::string::npos;
    });
    struct Release {
        Log::SinkId sink;
        ~Release() { Log::removeSink(sink); }
    } release{sink};

    web->loadHTMLString(html, "file:///pages/");
    bool turned = false;
    RunLoop::main().post([&] { turned = true; });
    EXPECT_TRUE(runMainLoopUntilSeen([&] { return turned; }));
    EXPECT_TRUE(web->isLoading());
    EXPECT_EQ(web->documentSize(), Size{});
    EXPECT_FALSE(near(pixel(*shot(), 100, 20), 0, 255, 0));
    EXPECT_TRUE(WebView::pageWorkRunning()) << "the page is with its helper";

    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:file:///pages/"}));
    EXPECT_TRUE(near(pixel(*shot(), 100, 20), 0, 255, 0));
    EXPECT_GT(web->documentSize().height, 480);
    EXPECT_TRUE(told);
}

class WebViewServerTest : public WebViewLoadTest {
protected:
    void SetUp() override {
        WebViewLoadTest::SetUp();
        server.get("/page.html", [](const auto&, auto& res) {
            res.set_content("<html><head><title>Served</title><link rel=stylesheet href='/css/site.css'></head>"
                            "<body><div class=band></div><img src='a.png'><img src='missing.png'>"
                            "<img src='b.png'></body></html>",
                            "text/html");
        });
        server.get("/css/site.css", [](const auto&, auto& res) {
            res.set_content("body{margin:0} .band{height:20px;background:#ff00ff} img{width:30px;height:30px}",
                            "text/css");
        });
        server.get("/a.png", [](const auto&, auto& res) { res.set_content(pngBytes(3, 3, Color::rgba(1, 0, 0)), "image/png"); });
        server.get("/b.png", [](const auto&, auto& res) { res.set_content(pngBytes(3, 3, Color::rgba(0, 0, 1)), "image/png"); });
        server.get("/missing.png", [](const auto&, auto& res) { res.status = 404; });
        server.get("/held.html", [](const auto&, auto& res) {
            res.set_content("<body style='margin:0'><div style='height:20px;background:#00ff00'></div>"
                            "<img src='held.png' style='width:30px;height:30px'></body>",
                            "text/html");
        });
        server.get("/held.png", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content(pngBytes(3, 3, Color::rgba(1, 0, 0)), "image/png");
        });
        server.get("/held-link.html", [](const auto&, auto& res) {
            res.set_content("<body style='margin:0'><div style='height:20px;background:#00ff00'></div>"
                            "<a href='/refused.html' style='display:block;height:40px'>No</a>"
                            "<img src='held.png' style='width:30px;height:30px'></body>",
                            "text/html");
        });
        server.get("/grows.html", [](const auto&, auto& res) {
            res.set_content(
                "<body style='margin:0'><img src='held-tall.png'><div style='height:560px'></div>"
                "<div style='height:20px;background:#0000ff'></div><div style='height:600px'></div></body>",
                "text/html");
        });
        server.get("/held-tall.png", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content(pngBytes(3, 120, Color::rgba(1, 0, 0)), "image/png");
        });
        server.get("/three.html", [](const auto&, auto& res) {
            res.set_content("<body style='margin:0'><div><img src='tall.png?1'></div><div><img src='tall.png?2'></div>"
                            "<div><img src='tall.png?3'></div><div style='height:20px;background:#0000ff'></div></body>",
                            "text/html");
        });
        server.get("/tall.png", [this](const auto&, auto& res) {
            server.gate().wait();
            res.set_content(pngBytes(3, 100, Color::rgba(1, 0, 0)), "image/png");
        });
        server.get("/long.html", [](const auto&, auto& res) {
            // Long enough to take its helper a while: three pictures above a link, then words.
            std::string html = "<body style='margin:0'><div><img src='tall.png?1'></div><div><img src='tall.png?2'>"
                               "</div><div><img src='tall.png?3'></div><a href='/refused.html' "
                               "style='display:block;height:40px;background:#00ff00'>Link</a>";
            while (html.size() < kLongPageBytes)
                html += "<p>The kitten listens, waits for a pause and repeats what it heard in a higher voice.</p>";
            res.set_content(html + "</body>", "text/html");
        });
        server.get("/gone.html", [](const auto&, auto& res) {
            res.status = 404;
            res.set_content(
                "<title>Not here</title><body style='margin:0'><h1>Nothing at this address</h1></body>",
                "text/html");
        });
        server.get("/broken.html", [](const auto&, auto& res) { res.status = 500; });
        server.get("/jump", [this](const auto&, auto& res) { res.set_redirect(server.url("/refused.html")); });
        server.get("/refused.html", [](const auto&, auto& res) { res.set_content("<p>never</p>", "text/html"); });
        server.get("/file-picture.html", [this](const auto&, auto& res) {
            res.set_content("<body style='margin:0'><img src='" + localPictureUrl() +
                                "' style='width:40px;height:40px'></body>",
                            "text/html");
        });
        ASSERT_TRUE(server.start());
    }
    // A test sets it while the server runs; the server's threads read it.
    void setLocalPicture(std::string url) {
        std::lock_guard lock(localPictureMutex);
        localPicture = std::move(url);
    }
    std::string localPictureUrl() {
        std::lock_guard lock(localPictureMutex);
        return localPicture;
    }
    std::mutex localPictureMutex;
    std::string localPicture;
    // Last, so that its threads have stopped before the members they read go.
    LoopbackHttpServer server;
};

TEST_F(WebViewServerTest, AServedPageDrawsItsSheetAndPicturesAndAFailedPictureLeavesTheRest) {
    web->loadRequest(server.url("/page.html"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:Served"}));
    EXPECT_EQ(server.hits("/css/site.css"), 1);
    EXPECT_EQ(server.hits("/missing.png"), 1);
    auto image = shot();
    EXPECT_TRUE(near(pixel(*image, 100, 10), 255, 0, 255));
    EXPECT_TRUE(near(pixel(*image, 15, 35), 255, 0, 0));
    // The failed picture's box is empty; the one after it is still drawn.
    bool blueSeen = false;
    for (double x = 30; x < 110; x += 2)
        blueSeen = blueSeen || near(pixel(*image, x, 35), 0, 0, 255);
    EXPECT_TRUE(blueSeen);
}

TEST_F(WebViewServerTest, ThePageIsDrawnWhilePicturesLoadAndFinishesOnceTheyAreIn) {
    web->loadRequest(server.url("/held.html"));
    ASSERT_TRUE(runMainLoopUntilSeen([&] { return server.gate().waiting() == 1; }));
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start"}));
    EXPECT_TRUE(web->isLoading());
    auto before = shot();
    EXPECT_TRUE(near(pixel(*before, 100, 10), 0, 255, 0));
    EXPECT_FALSE(near(pixel(*before, 15, 35), 255, 0, 0));
    server.gate().release();
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back(), "finish:" + server.url("/held.html"));
    EXPECT_TRUE(near(pixel(*shot(), 15, 35), 255, 0, 0));
}

TEST_F(WebViewServerTest, ALinkRefusedWhileThePageLoadsLeavesItsPicturesToArriveAndTheLoadToFinish) {
    web->loadRequest(server.url("/held-link.html"));
    ASSERT_TRUE(runMainLoopUntilSeen([&] { return server.gate().waiting() == 1; }));
    // What a tap on the link does (a tap itself would wait for the held picture first).
    ASSERT_EQ(web->linkAtPoint({100, 40}), server.url("/refused.html"));
    web->followLink(web->linkAtPoint({100, 40}));
    const std::string refused = server.url("/refused.html") + ":0";
    ASSERT_TRUE(runMainLoopUntil([&] { return !pages->asked.empty() && pages->asked.back() == refused; }));
    server.gate().release();
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:" + server.url("/held-link.html")}));
    EXPECT_TRUE(near(pixel(*shot(), 15, 75), 255, 0, 0));
    EXPECT_EQ(server.hits("/refused.html"), 0);
}

TEST_F(WebViewServerTest, APictureWithoutASizeAboveTheScreenMovesWhatIsOnIt) {
    web->loadRequest(server.url("/grows.html"));
    ASSERT_TRUE(runMainLoopUntilSeen([&] { return server.gate().waiting() == 1; }));
    web->scrollView()->setContentOffset({0, 300});
    EXPECT_TRUE(near(pixel(*shot(), 100, 290), 0, 0, 255)); // the band, under an empty picture's line
    server.gate().release();
    ASSERT_TRUE(loadUntilEnded());
    auto after = shot();
    EXPECT_FALSE(near(pixel(*after, 100, 290), 0, 0, 255)) << "the band moved down by the picture";
    const double bandTop = web->documentSize().height - 620; // above the last 600 points
    EXPECT_GT(bandTop, 579 + 100);
    EXPECT_TRUE(near(pixel(*after, 100, bandTop - 300 + 10), 0, 0, 255));
}

// Pictures that keep changing the page's sizes are laid out at most once per 0.2 s while they
// arrive (drawn in the kept layout meanwhile), and the finished page once more: it ends as the same
// page loaded with its pictures in at once.
TEST_F(WebViewServerTest, PicturesArrivingTogetherAreLaidOutAtMostOncePerIntervalAndTheFinishedPageMatches) {
    const auto heightAfterLayout = [&] {
        web->layoutIfNeeded();
        return web->documentSize().height;
    };
    web->loadRequest(server.url("/three.html"));
    ASSERT_TRUE(runMainLoopUntilSeen([&] { return server.gate().waiting() == 3; }));
    const double empty = heightAfterLayout();
    clock().advance(1);
    server.gate().release();
    ASSERT_TRUE(runMainLoopUntil([&] { return heightAfterLayout() > empty; })) << "the first change is laid out at once";
    const double one = heightAfterLayout();
    server.gate().release();
    // Its answer arrives within the bound; the clock stands still, so the layout waits.
    EXPECT_FALSE(runMainLoopUntil([&] { return heightAfterLayout() > one; }, 0.5));
    EXPECT_TRUE(web->isLoading());
    clock().advance(0.1);
    EXPECT_FALSE(runMainLoopUntil([&] { return heightAfterLayout() > one; }, 0.1));
    clock().advance(0.1);
    ASSERT_TRUE(runMainLoopUntil([&] { return heightAfterLayout() > one; })) << "laid out once the interval passed";
    const double two = heightAfterLayout();
    EXPECT_NEAR(two - one, one - empty, 1);
    EXPECT_TRUE(web->isLoading());
    server.gate().release(); // the last picture: the page finishes laid out, without waiting
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_NEAR(web->documentSize().height - two, two - one, 1);
    const auto paced = shot();

    server.gate().open();
    web->reload();
    pages->log.clear();
    ASSERT_TRUE(loadUntilEnded());
    const auto atOnce = shot();
    EXPECT_EQ(platform::testing::differingPixels(*paced, *atOnce), 0);
}

// A long page is laid out again by its helper: until its new layout is in, the kept one is shown,
// sized and hit-tested as before; then the new one is, under the same scroll offset, and taps
// follow it. The finished page is the same page loaded with its pictures in at once.
TEST_F(WebViewServerTest, ALongPageKeepsItsLayoutShownAndTappedWhileItsHelperLaysItOut) {
    const auto linkTop = [&] {
        const auto image = shot();
        for (double y = 0; y < 480; y += 1)
            if (near(pixel(*image, 100, y), 0, 255, 0))
                return y;
        return -1.0;
    };
    const auto tapsLink = [&](double y) {
        pages->asked.clear();
        platform::tapAt(window(), {100, y});
        runMainLoopUntil([&] { return !pages->asked.empty(); }, 0.2);
        return pages->asked == std::vector<std::string>{server.url("/refused.html") + ":0"};
    };
    // The view's layout pass, as a frame runs it.
    const auto heightAfterLayout = [&] {
        web->layoutIfNeeded();
        return web->documentSize().height;
    };
    web->loadRequest(server.url("/long.html"));
    ASSERT_TRUE(runMainLoopUntilSeen([&] { return server.gate().waiting() == 3; }));
    const double empty = web->documentSize().height;
    clock().advance(1);
    server.gate().release();
    ASSERT_TRUE(runMainLoopUntil([&] { return heightAfterLayout() > empty; })) << "the first change comes back";
    const double one = web->documentSize().height;
    const double top = linkTop();
    ASSERT_GT(top, 100);
    server.gate().release();
    EXPECT_FALSE(runMainLoopUntil([&] { return heightAfterLayout() > one; }, 0.5)) << "paced";
    web->scrollView()->setContentOffset({0, 20});
    clock().advance(0.2);
    web->setNeedsLayout();
    web->layoutIfNeeded(); // the layout is asked of the helper; its answer waits for the main loop
    EXPECT_EQ(web->documentSize().height, one);
    EXPECT_EQ(linkTop(), top - 20);
    // A tap runs the main loop, which takes the answer in first; the kept layout is what answers now.
    EXPECT_EQ(web->linkAtPoint({100, top - 20 + 20}), server.url("/refused.html"));

    ASSERT_TRUE(runMainLoopUntil([&] { return heightAfterLayout() > one; }));
    EXPECT_NEAR(web->documentSize().height - one, one - empty, 1);
    EXPECT_EQ(web->scrollView()->contentOffset().y, 20);
    EXPECT_NEAR(linkTop(), top - 20 + (one - empty), 1);

    pages->log.clear();
    server.gate().release();
    ASSERT_TRUE(loadUntilEnded());
    const double moved = 2 * (one - empty);
    EXPECT_NEAR(linkTop(), top - 20 + moved, 1);
    EXPECT_TRUE(tapsLink(top - 20 + moved + 20));
    EXPECT_FALSE(tapsLink(top - 20 + 10)) << "the old place of the link is not a link any more";

    // A narrower view: the page keeps its width until the layout for the new one is in.
    const double wide = web->documentSize().height;
    web->setFrame(Rect::make(0, 0, 200, 480));
    web->layoutIfNeeded();
    EXPECT_EQ(web->documentSize(), (Size{320, wide}));
    ASSERT_TRUE(runMainLoopUntil([&] { return web->documentSize().width == 200; }));
    EXPECT_GT(web->documentSize().height, wide);
    web->setFrame(Rect::make(0, 0, 320, 480));
    ASSERT_TRUE(runMainLoopUntil([&] { return heightAfterLayout() == wide; }));
    web->scrollView()->setContentOffset({0, 0});
    const auto paced = shot();
    const double finished = web->documentSize().height;
    server.gate().open();
    web->reload();
    pages->log.clear();
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(web->documentSize().height, finished);
    const auto atOnce = shot();
    EXPECT_EQ(platform::testing::differingPixels(*paced, *atOnce), 0);
}

TEST_F(WebViewServerTest, TheServersErrorPageIsShownAndFinishesWithItsStatus) {
    web->loadRequest(server.url("/gone.html"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:Not here"}));
    EXPECT_EQ(web->httpStatusCode(), 404);
    ASSERT_TRUE(web->httpError());
    EXPECT_EQ(web->httpError()->code, 404);
    EXPECT_EQ(web->httpError()->userInfo.get("statusCode").asInt(), 404);
    EXPECT_GT(inkIn(*shot(), Rect::make(0, 0, 320, 60)), 200) << "the error page's heading is drawn";

    // An error answer with nothing to show fails with its status.
    pages->log.clear();
    web->loadRequest(server.url("/broken.html"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "fail:500"}));

    pages->log.clear();
    web->loadRequest(server.url("/page.html"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back(), "finish:Served");
    EXPECT_EQ(web->httpStatusCode(), 200);
    EXPECT_FALSE(web->httpError());
}

TEST_F(WebViewServerTest, TransportFailuresAndARefusedRedirectFailAndTheRedirectIsNeverRequested) {
    pages->log.clear();
    pages->asked.clear();
    web->loadRequest(server.url("/jump"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->asked, (std::vector<std::string>{server.url("/jump") + ":5", server.url("/refused.html") + ":5"}));
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "fail:-999"}));
    EXPECT_EQ(server.hits("/jump"), 1);
    EXPECT_EQ(server.hits("/refused.html"), 0);

    // Nothing listening: the transport's code.
    pages->log.clear();
    web->loadRequest("http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/x.html");
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back(), "fail:-1004");
}

TEST_F(WebViewServerTest, AServedPageNeverReadsAFile) {
    ScratchFolder folder;
    writeFile(folder.file("red.png"), pngBytes(4, 4, Color::rgba(1, 0, 0)));
    setLocalPicture(Url::fileUrl(folder.file("red.png")).absoluteString());
    web->loadRequest(server.url("/file-picture.html"));
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back(), "finish:" + server.url("/file-picture.html"));
    EXPECT_TRUE(near(pixel(*shot(), 20, 20), 255, 255, 255));
}

TEST_F(WebViewLoadTest, OversizedDocumentsAndPicturesAreRefused) {
    ScratchFolder folder;
    writeFile(folder.file("huge.html"), std::string(WebView::kMaxDocumentBytes + 1, 'a'));
    web->loadRequest(Url::fileUrl(folder.file("huge.html")).absoluteString());
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back(), "fail:-1103");

    writeFile(folder.file("wide.png"), pngBytes(4097, 2, Color::rgba(1, 0, 0)));
    writeFile(folder.file("fine.png"), pngBytes(4096, 2, Color::rgba(0, 0, 1)));
    writeFile(folder.file("pictures.html"), "<body style='margin:0'><img src='wide.png' style='width:100px;height:40px'>"
                                            "<img src='fine.png' style='width:100px;height:40px'></body>");
    pages->log.clear();
    web->loadRequest(Url::fileUrl(folder.file("pictures.html")).absoluteString());
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log.back().rfind("finish", 0), 0u);
    auto image = shot();
    EXPECT_FALSE(near(pixel(*image, 50, 20), 255, 0, 0));
    EXPECT_TRUE(near(pixel(*image, 150, 20), 0, 0, 255));
}

// A local page the view cannot read (a folder here) says it could not be loaded, and the log says
// why; only a page over the size limit says it is too large.
TEST_F(WebViewLoadTest, ALocalPageThatCannotBeReadSaysItCouldNotBeLoaded) {
    ScratchFolder folder;
    std::filesystem::create_directories(folder.file("page.html"));
    std::vector<std::string> said;
    const Log::SinkId sink = Log::addSink([&said](LogLevel, const std::string& text) { said.push_back(text); });
    web->loadRequest(Url::fileUrl(folder.file("page.html")).absoluteString());
    ASSERT_TRUE(loadUntilEnded());
    Log::removeSink(sink);
    EXPECT_EQ(pages->log.back(), "fail:-1102");
    EXPECT_FALSE(web->messageLabel()->isHidden());
    EXPECT_EQ(web->messageLabel()->text(), WebView::kLoadFailedMessage);
    EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                            [](const std::string& line) { return line.find("cannot read the page file") == 0; }));
}

// A page in UTF-16 with its byte-order mark, either way round, is read as its text, and UTF-8's
// mark is dropped: the title and the words are the page's, not its markup.
TEST_F(WebViewLoadTest, PagesWithAByteOrderMarkAreReadAsTheirText) {
    const std::string page = "<title>Gr\xC3\xBC\xC3\x9F\xC3\xA9</title><body style='margin:0'>"
                             "<div style='height:40px;background:#00ff00'></div></body>";
    const std::u16string units = utf8ToUtf16(page);
    std::string little = "\xFF\xFE", big = "\xFE\xFF";
    for (const char16_t unit : units) {
        little += char(unit & 0xFF), little += char(unit >> 8);
        big += char(unit >> 8), big += char(unit & 0xFF);
    }
    const std::pair<const char*, std::string> cases[] = {
        {"UTF-16, little-endian", little}, {"UTF-16, big-endian", big}, {"UTF-8 with its mark", "\xEF\xBB\xBF" + page}};
    ScratchFolder folder;
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeFile(folder.file("page.html"), bytes);
        pages->log.clear();
        web->loadRequest(Url::fileUrl(folder.file("page.html")).absoluteString());
        ASSERT_TRUE(loadUntilEnded());
        EXPECT_EQ(pages->log.back(), "finish:Gr\xC3\xBC\xC3\x9F\xC3\xA9");
        EXPECT_TRUE(near(pixel(*shot(), 100, 20), 0, 255, 0));
    }
}

// The root element's background, or the body's when the root has none, fills the whole view as a
// browser paints its canvas, also below a page shorter than the view; a page without one shows the
// view's own background there.
TEST_F(WebViewLoadTest, TheRootsBackgroundFillsTheViewBelowAShortPage) {
    const struct {
        const char* style;
        Rgb bottom;
    } cases[] = {
        {"html{background:#ff0000;min-height:100%}", {255, 0, 0}},
        {"body{background:#0000ff}", {0, 0, 255}},
        {"p{background:#00ff00}", {255, 255, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        pages->log.clear();
        web->loadHTMLString(std::string("<style>") + c.style + "</style><p>A short page.</p>", "file:///pages/");
        ASSERT_TRUE(loadUntilEnded());
        ASSERT_LT(web->documentSize().height, 300);
        EXPECT_TRUE(near(pixel(*shot(), 160, 470), c.bottom.r, c.bottom.g, c.bottom.b));
    }
}

class WebViewLinkTest : public WebViewLoadTest {
protected:
    void SetUp() override {
        WebViewLoadTest::SetUp();
        writeFile(folder.file("first.html"),
                  "<html><head><title>First</title></head><body style='margin:0'>"
                  "<a href='second.html' style='display:block;height:60px'>Second</a>"
                  "<a href='refused.html' style='display:block;height:60px'>Refused</a>"
                  "<a href='#far' style='display:block;height:60px'>Down</a>"
                  "<div style='height:3000px'></div><h1 id='far'>Far</h1><div style='height:600px'></div>"
                  "</body></html>");
        writeFile(folder.file("second.html"), "<title>Second</title><p>two</p>");
        firstUrl = Url::fileUrl(folder.file("first.html")).absoluteString();
        web->loadRequest(firstUrl);
        ASSERT_TRUE(loadUntilEnded());
        pages->log.clear();
        pages->asked.clear();
    }
    ScratchFolder folder;
    std::string firstUrl;
};

TEST_F(WebViewLinkTest, TappedLinksAskTheDelegateAndGoBackReturns) {
    platform::tapAt(window(), {100, 90});
    runUntilIdle();
    EXPECT_EQ(pages->asked, (std::vector<std::string>{Url::fileUrl(folder.file("refused.html")).absoluteString() + ":0"}));
    EXPECT_TRUE(pages->log.empty());
    EXPECT_EQ(web->pageTitle(), "First");

    platform::tapAt(window(), {100, 30});
    ASSERT_TRUE(loadUntilEnded());
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "finish:Second"}));
    ASSERT_TRUE(web->canGoBack());
    web->goBack();
    ASSERT_TRUE(runMainLoopUntil([&] { return pages->log.size() == 4; }));
    EXPECT_EQ(web->pageTitle(), "First");
    EXPECT_FALSE(web->canGoBack());
}

TEST_F(WebViewLinkTest, AFragmentLinkScrollsAndALongPageScrollsByDrag) {
    EXPECT_GT(web->documentSize().height, 3600);
    platform::tapAt(window(), {100, 150});
    runUntilIdle();
    EXPECT_EQ(pages->asked.size(), 1u);
    EXPECT_TRUE(pages->log.empty()); // the same page: no new load
    const double anchored = web->scrollView()->contentOffset().y;
    EXPECT_NEAR(anchored, 3180, 40);
    EXPECT_NE(web->currentURL().find("#far"), std::string::npos);

    platform::dragAlong(window(), {{160, 400}, {160, 300}, {160, 200}}, 0.3);
    runUntilIdle();
    EXPECT_GT(web->scrollView()->contentOffset().y, anchored + 100);
}

TEST_F(WebViewLoadTest, StopLoadingEndsALoadInProgressWithCancelled) {
    LoopbackHttpServer server;
    server.get("/slow.html", [&](const auto&, auto& res) {
        server.gate().wait();
        res.set_content("<p>late</p>", "text/html");
    });
    ASSERT_TRUE(server.start());
    web->loadRequest(server.url("/slow.html"));
    ASSERT_TRUE(runMainLoopUntil([&] { return server.hits("/slow.html") == 1; }));
    web->stopLoading();
    EXPECT_EQ(pages->log, (std::vector<std::string>{"start", "fail:-999"}));
    server.gate().open();
}

} // namespace
