// What a page may cost the program in all, whatever its helper says: a helper taken over by its
// page (fake_page_helper, which lies as one would) names new pictures or style sheets in every
// layout, answers what it was not asked, says more than a message may hold, or answers nothing;
// and a real page links more style sheets than a page may have. Each ends within the page's
// totals, as the server's request log and the screen show.

#include "tests/platform/web/PageViewTest.h"

#include "platform/core/Log.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/net/UrlError.h"
#include "platform/testing/servers/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <regex>

namespace {

using namespace platform;
using platform::testing::LoopbackHttpServer;

enum class Ends { shown, cannotShow };

// Far more than the lying helper takes to answer, far less than the usual limit.
#ifdef TUFTIN_SANITIZED
constexpr double kAnswerSeconds = 20;
#else
constexpr double kAnswerSeconds = 2;
#endif

struct Lie {
    const char* name;
    const char* mode;  // fake_page_helper's
    int count;         // what it names in each layout
    Ends ends;
    const char* logged; // what the log says of the helper ("" for nothing)
};

const Lie kLies[] = {
    {"TenThousandNewPicturesInEachLayout", "pictures", 10'000, Ends::shown, ""},
    {"SixtyFourNewStyleSheetsInEachLayout", "sheets", 64, Ends::shown, ""},
    {"ALayoutLongerThanAnyMayBe", "oversized", 0, Ends::cannotShow, "said more than its message may hold"},
    {"AnAnswerNobodyAskedFor", "unasked", 0, Ends::cannotShow, "answered what it was not asked"},
    {"NoAnswerAtAll", "silent", 0, Ends::cannotShow, "answered nothing for"},
};

class PageTotalsTest : public platform::testing::PageViewTest {
protected:
    void TearDown() override {
        PageViewTest::TearDown();
        ::unsetenv("TUFTIN_PAGE_HELPER");
        PageProcess::setLimitsForTesting(std::nullopt);
    }

    // The server of the page: the page, and any picture or sheet it is asked for (an empty one).
    void serve(const std::string& page) {
        server.get("/page.html", [page](const auto&, auto& res) { res.set_content(page, "text/html"); });
        server.server().Get(R"(/picture-\d+\.png)", [this](const auto&, auto& res) {
            ++pictures;
            res.status = 404;
        });
        server.server().Get(R"(/sheet-\d+\.css)", [this](const auto&, auto& res) {
            ++sheets;
            res.set_content("p { margin: 1px }", "text/css");
        });
        ASSERT_TRUE(server.start());
    }

    std::string said() const {
        std::string all;
        for (const auto& line : lines)
            all += line + "\n";
        return all;
    }

    LoopbackHttpServer server;
    std::atomic<int> pictures{0}, sheets{0};
    std::vector<std::string> lines;
};

class LyingHelperTest : public PageTotalsTest, public ::testing::WithParamInterface<Lie> {
protected:
    // The helper is the liar from the first page on, the warm one included.
    void SetUp() override {
        const Lie& lie = GetParam();
        const std::string script = helperFolder.file("helper");
        ASSERT_TRUE(FileSystem::writeTextAtomically(
            script, std::string("#!/bin/sh\nexec '") + FAKE_PAGE_HELPER + "' " + lie.mode + " " + std::to_string(lie.count) +
                        " \"$@\"\n"));
        ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
        ::setenv("TUFTIN_PAGE_HELPER", script.c_str(), 1);
        // Nothing answered within a few seconds ends a helper here.
        PageLimits limits = PageProcess::limits();
        limits.answerSeconds = kAnswerSeconds;
        PageProcess::setLimitsForTesting(limits);
        PageTotalsTest::SetUp();
    }

    platform::testing::ScratchFolder helperFolder;
};

TEST_P(LyingHelperTest, ThePageEndsWithinItsTotals) {
    const Lie& lie = GetParam();
    serve("<title>Page</title><p>The kitten repeats what it hears.</p>");
    const auto sink = Log::addSink([this](LogLevel, const std::string& text) { lines.push_back(text); });
    web->loadRequest(server.url("/page.html"));
    loadDrawingFrames(120);
    Log::removeSink(sink);
    ASSERT_TRUE(loads->ended()) << said();
    if (lie.ends == Ends::shown) {
        EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
        EXPECT_EQ(message(), "");
    } else {
        EXPECT_EQ(loads->log, std::vector<std::string>{"fail:" + std::to_string(UrlError::CannotParseResponse)});
        EXPECT_EQ(message(), WebView::kCannotShowMessage);
    }
    EXPECT_NE(said().find(lie.logged), std::string::npos) << said();
    // Every name counts, fetched or not: no more than a page may have, however many layouts.
    EXPECT_LE(pictures.load(), int(WebView::kMaxPicturesAPage));
    EXPECT_LE(sheets.load(), int(WebView::kMaxStyleSheetsAPage));
    if (std::string(lie.mode) == "pictures") {
        EXPECT_EQ(pictures.load(), int(WebView::kMaxPicturesAPage));
    }
    if (std::string(lie.mode) == "sheets") {
        EXPECT_EQ(sheets.load(), int(WebView::kMaxStyleSheetsAPage));
    }
}

INSTANTIATE_TEST_SUITE_P(Lies, LyingHelperTest, ::testing::ValuesIn(kLies),
                         [](const auto& info) { return std::string(info.param.name); });

// A real page linking sheets of 3 MB each: what arrives in all stays within the page's 8 MB of
// sheets, so at most two of them ever style the page (the rest are cut off as they come).
TEST_F(PageTotalsTest, StyleSheetsPastThePagesTotalAreNotTaken) {
    constexpr int kSheets = 4;
    std::string page = "<title>Sheets</title>";
    for (int i = 0; i < kSheets; ++i)
        page += "<link rel=stylesheet href='big-" + std::to_string(i) + ".css'>";
    for (int i = 0; i < kSheets; ++i)
        page += "<div class='box" + std::to_string(i) + "' style='height:40px;margin:4px'></div>";
    for (int i = 0; i < kSheets; ++i)
        server.get("/big-" + std::to_string(i) + ".css", [i](const auto&, auto& res) {
            // A rule that paints the sheet's own box, and 3 MB of a comment after it.
            std::string sheet = ".box" + std::to_string(i) + " { background: #000 }\n/*";
            sheet.append(std::size_t(3) << 20, 'x');
            res.set_content(sheet + "*/", "text/css");
        });
    serve(page);
    web->loadRequest(server.url("/page.html"));
    loadDrawingFrames(120);
    EXPECT_EQ(loads->log, std::vector<std::string>{"finish"});
    const auto shot = Compositor::renderView(*window(), 2);
    int painted = 0;
    for (int i = 0; i < kSheets; ++i)
        painted += platform::testing::inkIn(*shot, Rect::make(10, 8 + 48 * i, 300, 30)) > 0 ? 1 : 0;
    EXPECT_LE(painted, 2) << "more sheets were taken than the page's total holds";
}

} // namespace
