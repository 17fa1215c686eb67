// Hostile pages through the web view, as a user meets them: each shape is loaded from a file or a
// loopback server while the main loop turns and the window is drawn after every turn, as the
// program draws its frames. The sheet is never left empty: a page shows something of itself (or
// the notice of what was left out), and a page that cannot be shown says why in the user's
// language. The main thread's longest turn is printed; it is only bounded loosely, in the main
// thread's own CPU time (a page parsed or drawn on the main thread costs it 20 s and more), which a
// busy machine does not stretch.

#include "tests/platform/web/PageViewTest.h"

#include "platform/ui/views/WebView.h"
#include "platform/ui/web/PageProcess.h"

#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"
#include "platform/net/UrlError.h"
#include "platform/testing/HeldProcesses.h"
#include "platform/testing/MainLoopPump.h"
#include "platform/testing/ProcessStat.h"
#include "platform/testing/RepeatedText.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/ThreadCpuTime.h"
#include "platform/testing/UiTest.h"
#include "platform/testing/servers/LoopbackHttpServer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Window.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace {

using namespace platform;
using platform::testing::filled;
using platform::testing::HeldProcesses;
using platform::testing::LoopbackHttpServer;
using platform::testing::repeated;
using platform::testing::runMainLoopUntil;
using platform::testing::ScratchFolder;
using platform::testing::inkIn;
using platform::testing::threadCpuSeconds;
using Seconds = std::chrono::duration<double>;

// The main thread's CPU time for a turn: far above what the view costs it (the page's work is in
// its helper: a turn takes milliseconds, a frame's tiles copied in included), below what work on
// the main thread cost (20 s and more).
constexpr double kLooseStallBound = 10.0;
// How long a helper held stopped waits before the test lets it go on, should the main thread wait
// for it: a stopped helper never answers, so waiting for it lasts until then, and leaving a page
// takes the view a millisecond.
constexpr double kWatchdogSeconds = 30;

enum class Outcome { shown, tooLarge, cannotShow, loadFailed };

struct Shape {
    const char* name;
    std::function<std::string()> html;
    Outcome outcome;
};

const Shape kShapes[] = {
    {"OneLongPreLine", [] { return filled("<pre>", "word ", 8'000'000); }, Outcome::shown},
    {"NowrapLines",
     [] { return filled("", "<p style='white-space:nowrap'>" + filled("", "nowrap ", 40'000) + "</p>", 8'000'000); },
     Outcome::shown},
    {"OneWord", [] { return filled("<p>", "w", 8'300'000); }, Outcome::shown},
    {"EntitiesWithoutASpace", [] { return filled("<p>", "&amp;&#x1F600;", 8'000'000); }, Outcome::shown},
    {"SpansOverManySiblings", [] { return repeated("<span>", 300) + repeated("<b>a</b>", 78'700); },
     Outcome::shown},
    {"LongChainOfSpans", [] { return filled("", "<span>a ", 1'000'000); }, Outcome::shown},
    {"WideSpanningTable",
     [] { return "<table>" + repeated("<tr>" + repeated("<td colspan=50>x</td>", 300) + "</tr>", 300) + "</table>"; },
     Outcome::shown},
    {"ManySpanningCells",
     [] { return "<table>" + repeated("<tr>" + repeated("<td rowspan=3 colspan=2>x</td>", 300) + "</tr>", 300) + "</table>"; },
     Outcome::shown},
    {"OverTheLimit", [] { return filled("<p>", "word ", WebView::kMaxDocumentBytes + 1000); }, Outcome::tooLarge},
    // gumbo's own assertion ends its parse of this page.
    {"ThePaserGivesUp", [] { return std::string("<table><svg><th><desc><template></template></table>"); },
     Outcome::cannotShow},
};

class HostilePageViewTest : public platform::testing::PageViewTest {};

class HostileShapeTest : public HostilePageViewTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(HostileShapeTest, TheMainLoopGoesOnAndTheSheetShowsThePageOrSaysWhy) {
    const Shape& shape = GetParam();
    const std::string path = scratch.file("page.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, shape.html()));
    web->loadRequest(Url::fileUrl(path).absoluteString());
    const double longest = loadDrawingFrames();
    std::printf("%-24s the main thread's longest turn with its frame: %.3f s of its CPU\n", shape.name,
                longest);
    ASSERT_TRUE(loads->ended()) << "the load did not end";
    EXPECT_LT(longest, kLooseStallBound);

    const auto shot = Compositor::renderView(*window(), 2);
    switch (shape.outcome) {
    case Outcome::shown:
        EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
        EXPECT_EQ(message(), "");
        EXPECT_GT(inkIn(*shot, web->frame()), 0) << "an empty sheet";
        break;
    case Outcome::tooLarge:
        EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::DataLengthExceedsMaximum)});
        EXPECT_EQ(message(), WebView::kTooLargeMessage);
        break;
    case Outcome::cannotShow:
        EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::CannotParseResponse)});
        EXPECT_EQ(message(), WebView::kCannotShowMessage);
        EXPECT_EQ(web->documentSize(), Size{}) << "the notice of a cut page is not why it is not shown";
        break;
    case Outcome::loadFailed:
        break;
    }
    if (shape.outcome != Outcome::shown) {
        EXPECT_GT(inkIn(*shot, web->frame()), 0) << "the message is not drawn";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, HostileShapeTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

// A page drawn far from its start (a wide page's right end, a long page's bottom) costs a turn
// like its top does.
// The helper's address-space limit is over its own memory: a program that holds more than the
// limit itself still shows an ordinary page of the largest size (a forked child once inherited
// the program's address space and refused such pages at random).
TEST_F(HostilePageViewTest, AnOrdinaryLargePageIsShownByAProgramThatHoldsMoreThanTheHelpersLimit) {
    const std::size_t reserved = std::size_t(3) << 29; // 1.5 GiB of address space, no memory
    void* held = ::mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(held, MAP_FAILED);
    const std::string path = scratch.file("article.html");
    std::string article = "<title>Article</title>";
    for (int i = 0; article.size() < WebView::kMaxDocumentBytes - 1000; ++i)
        article += "<p>Paragraph " + std::to_string(i) + ": the kitten listens and repeats what it heard.</p>";
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, article));
    web->loadRequest(Url::fileUrl(path).absoluteString());
    loadDrawingFrames();
    ::munmap(held, reserved);
    EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
    EXPECT_EQ(message(), "");
    EXPECT_EQ(web->pageTitle(), "Article");
    EXPECT_GT(inkIn(*Compositor::renderView(*window(), 2), web->frame()), 0);
}

// The warm helper this process keeps for its next page (a child that is no page's yet).
std::vector<pid_t> warmHelpers() {
    std::vector<pid_t> found;
    const auto pages = PageProcess::helpers();
    for (const pid_t pid : platform::testing::processIds()) {
        const auto stat = platform::testing::processStat(pid);
        if (stat && stat->parent == ::getpid() && stat->name == "tuftin-page" && stat->state != 'Z' &&
            std::count(pages.begin(), pages.end(), pid) == 0)
            found.push_back(pid);
    }
    return found;
}

// Starts the warm helper and waits, in real time (it starts on a thread of its own, which a
// manual clock does not wait for), until it runs.
bool warmHelperRuns(double seconds = 60) {
    WebView::prepareForPages();
    const auto end = std::chrono::steady_clock::now() + Seconds(seconds);
    while (warmHelpers().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return !warmHelpers().empty();
}

// A warm helper that died before its page came is replaced by a new one, and a helper that cannot
// run (a broken install) fails the load with the message: neither leaves the page loading.
TEST_F(HostilePageViewTest, TheWarmHelperEndedBeforeItsPageIsReplacedAndOneThatCannotRunSaysSo) {
    const std::string path = scratch.file("page.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, "<title>Page</title><p>The kitten repeats it.</p>"));
    const std::string url = Url::fileUrl(path).absoluteString();
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "cannot run" : "killed");
        ASSERT_TRUE(warmHelperRuns());
        if (broken)
            ::setenv("TUFTIN_PAGE_HELPER", "/bin/false", 1);
        for (const pid_t pid : warmHelpers())
            ::kill(pid, SIGKILL);
        const auto end = std::chrono::steady_clock::now() + Seconds(60);
        while (!warmHelpers().empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(warmHelpers().empty());
        loads->log.clear();
        web->loadRequest(url);
        loadDrawingFrames(60);
        ::unsetenv("TUFTIN_PAGE_HELPER");
        if (broken) {
            EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::CannotParseResponse)});
            EXPECT_EQ(message(), WebView::kCannotShowMessage);
        } else {
            EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
            EXPECT_EQ(web->pageTitle(), "Page");
            EXPECT_GT(inkIn(*Compositor::renderView(*window(), 2), web->frame()), 0);
        }
    }
}

// A page's helper holds its socket and the standard streams, nothing else of the program: a lock
// the program holds (the home's, the store's journal's) is free the moment the program lets go.
TEST_F(HostilePageViewTest, APagesHelperHoldsNoneOfTheProgramsDescriptors) {
    const std::string lockPath = scratch.file("journal.lock");
    const int lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600); // inheritable, as a careless one is
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    const std::string path = scratch.file("page.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, filled("", "<p>a", 3'000'000)));
    // The second page starts on the helper made ready while the first was opened, with the lock held.
    pid_t helper = 0;
    for (int page = 0; page < 2; ++page) {
        const auto before = PageProcess::helpers();
        web->loadRequest(Url::fileUrl(path).absoluteString());
        const auto started = [&] {
            for (const pid_t pid : PageProcess::helpers())
                if (std::count(before.begin(), before.end(), pid) == 0)
                    return helper = pid, true;
            return false;
        };
        ASSERT_TRUE(runMainLoopUntil(started, 30));
    }
    // Read once the helper waits for the program: while it works it may hold a file of its own
    // open for a moment (a font, its fonts' cache).
    loadDrawingFrames();
    ASSERT_TRUE(runMainLoopUntil([] { return !WebView::pageWorkRunning(); }, 30));
    std::vector<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(helper) + "/fd"))
        descriptors.push_back(entry.path().filename().string());
    std::sort(descriptors.begin(), descriptors.end());
    // The standard streams, its socket, the memory its tiles come through, and its own memory's
    // figures, read if it crashes.
    EXPECT_EQ(descriptors, (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
    const auto ring = std::filesystem::read_symlink("/proc/" + std::to_string(helper) + "/fd/4").string();
    EXPECT_EQ(ring.rfind("/memfd:tuftin-page-tiles", 0), 0u) << ring;
    const auto figures = std::filesystem::read_symlink("/proc/" + std::to_string(helper) + "/fd/5").string();
    EXPECT_EQ(figures, "/proc/" + std::to_string(helper) + "/statm");
    ::close(lock); // lets go of the lock: nobody else holds it
    const int again = ::open(lockPath.c_str(), O_RDWR);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0) << "a helper holds the program's lock";
    ::close(again);
}

TEST_F(HostilePageViewTest, AWidePageDrawsItsFarColumnsWithinATurn) {
    const std::string path = scratch.file("wide.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, filled("<pre>", "word ", 8'000'000)));
    web->loadRequest(Url::fileUrl(path).absoluteString());
    loadDrawingFrames();
    ASSERT_EQ(loads->log, std::vector<std::string>{"finish"});
    const Size size = web->documentSize();
    ASSERT_GT(size.width, 100'000) << "one line as wide as its words";
    double longest = 0;
    for (const double x : {size.width / 2, size.width - 320}) {
        web->scrollView()->setContentOffset({x, 0});
        const double start = threadCpuSeconds();
        const auto shot = Compositor::renderView(*window(), 2);
        longest = std::max(longest, threadCpuSeconds() - start);
        EXPECT_GT(inkIn(*shot, web->frame()), 0) << "at " << x;
        (void)web->linkAtPoint({100, 10});
    }
    std::printf("the far columns' longest frame: %.3f s of the main thread's CPU\n", longest);
    EXPECT_LT(longest, kLooseStallBound);
}

// Each cause of a failed load shows its message in place of the page.
TEST_F(HostilePageViewTest, AFailedLoadSaysWhyInThePagesPlace) {
    LoopbackHttpServer server;
    for (int i = 0; i <= 17; ++i)
        server.get("/r/" + std::to_string(i), [&server, i](const auto&, auto& res) {
            if (i == 0)
                res.set_content("<p>arrived</p>", "text/html");
            else
                res.set_redirect(server.url("/r/" + std::to_string(i - 1)));
        });
    server.get("/gone", [](const auto&, auto& res) { res.status = 404; });
    server.get("/huge", [](const auto&, auto& res) {
        res.set_content(filled("<p>", "word ", WebView::kMaxDocumentBytes + 1000), "text/html");
    });
    ASSERT_TRUE(server.start());
    const struct {
        const char* name;
        std::string url;
        std::int64_t code;
        const char* message;
    } cases[] = {
        {"17 redirects", server.url("/r/17"), UrlError::HttpTooManyRedirects, WebView::kLoadFailedMessage},
        {"a 404 without a body", server.url("/gone"), 404, WebView::kLoadFailedMessage},
        {"over the limit", server.url("/huge"), UrlError::DataLengthExceedsMaximum, WebView::kTooLargeMessage},
        {"connection refused",
         "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/page.html",
         UrlError::CannotConnectToHost, WebView::kLoadFailedMessage},
        {"16 redirects arrive", server.url("/r/16"), 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loads->log.clear();
        web->loadRequest(c.url);
        loadDrawingFrames(60);
        ASSERT_EQ(loads->log.size(), 1u);
        EXPECT_EQ(loads->log.front(), c.code ? "fail:" + std::to_string(c.code) : "finish");
        EXPECT_EQ(message(), c.message);
        EXPECT_GT(inkIn(*Compositor::renderView(*window(), 2), web->frame()), 0);
    }
}

// Closing the page (the view goes), opening another and stopping return at once while the helper
// is deep in a page (3 MB of paragraphs to the page's budget: a second or more of work within every
// bound), held stopped so it can neither answer nor end by itself: a view that waited for it would
// wait for ever. Its helper ends (killed: stopped, it cannot end otherwise), and the page being
// worked on is never shown.
TEST_F(HostilePageViewTest, LeavingAPageBeingWorkedOnReturnsAtOnce) {
    const std::string html = filled("", "<p>a", 3'000'000);
    const std::string path = scratch.file("selector.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(path, html));
    const std::string url = Url::fileUrl(path).absoluteString();
    const std::string other = scratch.file("other.html");
    ASSERT_TRUE(FileSystem::writeTextAtomically(other, "<title>Other</title><p style='margin:0'>other</p>"));

    const std::function<void()> leaves[] = {
        [&] { web->stopLoading(); },
        [&] { web->loadRequest(Url::fileUrl(other).absoluteString()); },
        [&] {
            web->removeFromSuperview();
            web.reset();
        },
    };
    for (const auto& leave : leaves) {
        if (!web) {
            web = WebView::create(Rect::make(0, 0, 320, 480));
            web->setDelegate(loads);
            window()->addSubview(web);
        }
        loads->log.clear();
        // The page takes the warm helper, started, so it is listed the moment the page has it.
        ASSERT_TRUE(warmHelperRuns());
        web->loadRequest(url);
        // The page is with its helper once the load has started.
        const auto working = [&] { return web->isLoading() && !PageProcess::helpers().empty(); };
        ASSERT_TRUE(runMainLoopUntil(working, 30));
        const auto helpers = PageProcess::helpers();
        HeldProcesses held(helpers, kWatchdogSeconds);
        ASSERT_TRUE(held.stopped());
        const auto start = std::chrono::steady_clock::now();
        leave();
        Compositor::renderView(*window(), 2);
        std::printf("leaving a page being worked on took %.3f s\n",
                    Seconds(std::chrono::steady_clock::now() - start).count());
        EXPECT_FALSE(held.continued()) << "the main thread waited for the page";
        // Its helper ends (another page is opened on the next turn).
        const auto ended = [&] {
            const auto now = PageProcess::helpers();
            return std::none_of(helpers.begin(), helpers.end(),
                                [&](pid_t pid) { return std::count(now.begin(), now.end(), pid) > 0; });
        };
        const auto leaving = std::chrono::steady_clock::now();
        // Another thread's change wakes no loop: asked again every millisecond.
        while (!ended() && std::chrono::steady_clock::now() - leaving < std::chrono::minutes(1))
            runMainLoopUntil(ended, 0.001);
        std::printf("its helper ended %.3f s after\n",
                    Seconds(std::chrono::steady_clock::now() - leaving).count());
        EXPECT_TRUE(ended());
        EXPECT_FALSE(held.continued()) << "the helper left was not ended: it went on once let go";
        held.release();
        if (!web)
            continue;
        // What was left is never shown; the page opened instead is.
        runMainLoopUntil([&] { return !loads->log.empty() && loads->log.back() != "fail:-999"; }, 30);
        ASSERT_FALSE(loads->log.empty());
        if (loads->log.back() == "fail:-999") {
            EXPECT_EQ(web->documentSize(), Size{});
        } else {
            EXPECT_EQ(loads->log.back(), "finish");
            EXPECT_EQ(web->pageTitle(), "Other");
        }
    }
    EXPECT_TRUE(helpersEnded());
}

} // namespace
