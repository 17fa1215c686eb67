// Hostile pages go through parsing, layout, drawing and hit tests without a crash or a hang. This
// suite is built with AddressSanitizer, so a stray read or write fails it too.

#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/HtmlStyleBudget.h"

#include "platform/foundation/data/Url.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include "platform/testing/ProgressiveJpeg.h"
#include "platform/testing/RepeatedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

// Font and text libraries keep process-wide caches that are never freed; only our own leaks count.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libcairo\nleak:libharfbuzz\n";
}

namespace {

using platform::Context;
using platform::Data;
using platform::Rect;
using platform::detail::HtmlDocument;
using platform::testing::repeated;

const std::filesystem::path kCorpus = TUFTIN_WEB_CORPUS_DIR;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Data bytes(std::string_view text) {
    return Data(text.begin(), text.end());
}

// A PNG signature and header claiming a size, followed by nothing that decodes.
Data pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5);
    return bytes(png);
}

// A progressive grey JPEG of `scans` scans (64 to 127): its DC, each AC coefficient's high bits
// alone, then the low bit of the first of them again.
Data progressiveJpeg(int scans) {
    std::vector<jpeg_scan_info> script{{1, {0}, 0, 0, 0, 0}};
    for (int k = 1; k < 64; ++k)
        script.push_back({1, {0}, k, k, 0, 1});
    for (int k = 1; int(script.size()) < scans; ++k)
        script.push_back({1, {0}, k, k, 1, 0});
    return bytes(platform::testing::progressiveJpeg(16, 16, 1, std::move(script), [](int x, int y, int) {
        return static_cast<unsigned char>((x * 37 + y * 91) & 0xff);
    }));
}

// The pictures the corpus names, as a server might send them.
Data pictureFor(const std::string& url) {
    const std::string name = url.substr(url.find_last_of('/') + 1);
    if (name == "not-an-image.png")
        return bytes("GIF89a this is not what it says");
    if (name == "zero.png")
        return pngHeader(0, 0);
    if (name == "gigantic.png")
        return pngHeader(100000, 100000);
    return {};
}

// Everything a web view does with a page, at a phone's width and at a degenerate one.
void exercise(const std::string& html, const std::string& name) {
    SCOPED_TRACE(name);

    const std::string base = platform::Url::fileUrl(kCorpus.string() + "/").absoluteString();
    HtmlDocument page(html, base, [](const std::string& url) -> std::optional<std::string> {
        const auto parsed = platform::Url::parse(url);
        if (!parsed || !parsed->isFileUrl() || parsed->path().rfind(kCorpus.string(), 0) != 0)
            return std::string();
        return readFile(parsed->path());
    });
    EXPECT_LE(page.styleSheetUrls().size(), static_cast<std::size_t>(HtmlDocument::kMaxStyleSheets));
    for (const auto& url : page.imageUrls())
        page.setImage(url, HtmlDocument::decodeImage(pictureFor(url)));

    for (double width : {320.0, 1.0}) {
        const auto size = page.layout(width, 480);

        EXPECT_GE(size.height, 0);
        Context context({320, 480}, 1);
        page.draw(context, Rect::make(0, 0, 320, 480));
        page.draw(context, Rect::make(-50, size.height - 100, 400, 200));
        for (double y : {0.0, 10.0, 200.0, size.height / 2})
            (void)page.linkAt({10, y});
        (void)page.anchorTop("");
        (void)page.anchorTop("#");
    }
}

TEST(HostilePageTest, TheCorpusParsesLaysOutAndDraws) {
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (entry.path().extension() != ".html")
            continue;
        exercise(readFile(entry.path()), entry.path().filename().string());
        ++pages;
    }
    EXPECT_GE(pages, 5);
}

TEST(HostilePageTest, GeneratedExtremes) {
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"10,000 nested divs", repeated("<div>", 10000) + "deep"},
        {"10,000 nested closed spans and tables",
         repeated("<span><table><tr><td>", 2500) + "x" + repeated("</td></tr></table></span>", 2500)},
        {"tables made of styled divs, 40 deep",
         repeated("<div style='display:table !important'><div style='display:table-cell'>", 40) + "cell"},
        {"10,000 unclosed formatting tags", repeated("<b><i>", 5000) + "bold"},
        {"huge attribute", "<a href=\"" + std::string(2 * 1024 * 1024, 'a') + "\" title=\"" +
                               std::string(100000, '"') + "\">link</a><img src=\"" + std::string(500000, '/') + "\">"},
        {"broken UTF-8", std::string("<p>\xff\xfe\xc3 \xe2\x82 \xf0\x9f\x98 \xc0\xaf \xed\xa0\x80 ok</p><title>\xff\x80</title>")},
        {"NUL bytes", std::string("<p>before\0after</p><b>\0</b>", 26)},
        {"empty", ""},
        {"only text", std::string(200000, 'w')},
        {"many words", "<p>" + repeated("word ", 20000)},
    };
    for (const auto& c : cases)
        exercise(c.html, c.name);
}

TEST(HostilePageTest, DeepTreesAreFlattenedIntoTheirText) {
    std::string html = "<title>Deep</title><p id=top>start</p>";
    for (int i = 0; i < 10000; ++i)
        html += "<div>";
    html += "bottom &lt;text&gt;";
    const std::string flat = HtmlDocument::flattenedHtml(html);
    EXPECT_NE(flat.find("bottom &lt;text&gt;"), std::string::npos);
    EXPECT_LT(flat.size(), html.size() / 5);
    EXPECT_EQ(HtmlDocument::flattenedHtml("<p>shallow</p>"), "<p>shallow</p>");

    HtmlDocument page(html, "file:///");
    EXPECT_EQ(page.title(), "Deep");
    EXPECT_GT(page.layout(320, 480).height, 20);
    EXPECT_TRUE(page.anchorTop("top").has_value());
}

// 0.9 MB of formatting tags never closed: 150,000 levels, whose tree gumbo would free one stack
// frame per level.
TEST(HostilePageTest, AMillionUnclosedTagsAreFlattenedWithoutRecursion) {
    const std::string html = "<title>Tags</title>" + repeated("<b><i>", 150000) + "end";
    const std::string flat = HtmlDocument::flattenedHtml(html);
    EXPECT_NE(flat.find("end"), std::string::npos);
    EXPECT_LT(flat.size(), 20000u);
    HtmlDocument page(html, "file:///");
    EXPECT_EQ(page.title(), "Tags");
    EXPECT_GT(page.layout(320, 480).height, 10);
    EXPECT_FALSE(page.cut());
}

// The shapes that once held the parser for minutes (deep nesting, formatting tags left open,
// formatting reopened in every paragraph, a million paragraphs) are bounded before gumbo builds
// them: it builds no more than the depth or twice the budget, the deep text is still shown and a
// page past its budget says so.
TEST(HostilePageTest, ShapesThatHeldTheParserAreBoundedBeforeItBuildsThem) {
    std::string reopened = "<p>";
    for (int i = 0; i < 150; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>" + repeated("<p>x</p>", 1000);
    const std::size_t deep = 2 * HtmlDocument::kMaxDepth + 2;
    const std::size_t wide = 2 * HtmlDocument::kMaxElements;
    const struct {
        const char* name;
        std::string html;
        std::size_t built; // at most
        const char* shown; // the text at its end, or nothing when it is cut
    } cases[] = {
        {"20,000 nested <div>", repeated("<div>", 20000) + "deep", deep, "deep"},
        {"20,000 unclosed <b><i>", repeated("<b><i>", 20000) + "bold", deep, "bold"},
        {"formatting reopened in 1,000 paragraphs", reopened, wide, nullptr},
        {"100,000 <p>a", repeated("<p>a", 100000), wide, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = HtmlDocument::preparedHtml(c.html);
        EXPECT_LE(prepared.parsed, c.built);
        EXPECT_LE(prepared.elements, HtmlDocument::kMaxElements);
        if (c.shown) {
            EXPECT_FALSE(prepared.cut);
            EXPECT_NE(prepared.html.find(c.shown), std::string::npos);
        } else {
            EXPECT_TRUE(prepared.cut);
            EXPECT_NE(prepared.html.find(HtmlDocument::kCutNotice), std::string::npos);
        }
    }
}

// litehtml makes a box of every word, white-space character and ideograph, and measures each word
// whole: a page's text ends with the notice where its boxes pass the budget, or at a word too
// long to measure (on a character's boundary).
TEST(HostilePageTest, TextPastItsBudgetOrAWordTooLongEndsThePage) {
    const std::size_t budget = HtmlDocument::kMaxTextBoxes;
    const auto words =
        HtmlDocument::preparedHtml("<p>" + repeated("word ", 10), HtmlDocument::kMaxDepth,
                                   HtmlDocument::kMaxElements, HtmlDocument::kMaxTableCells, 7);
    EXPECT_TRUE(words.cut);
    EXPECT_NE(words.html.find("<p>word word word word</p>"), std::string::npos);
    const auto ideographs =
        HtmlDocument::preparedHtml("<p>\u65e5\u672c\u8a9e", HtmlDocument::kMaxDepth,
                                   HtmlDocument::kMaxElements, HtmlDocument::kMaxTableCells, 2);
    EXPECT_TRUE(ideographs.cut);
    EXPECT_NE(ideographs.html.find("<p>\u65e5\u672c</p>"), std::string::npos);
    EXPECT_FALSE(HtmlDocument::preparedHtml("<p>" + repeated("word ", 10), HtmlDocument::kMaxDepth,
                                            HtmlDocument::kMaxElements, HtmlDocument::kMaxTableCells, 20)
                     .cut);
    EXPECT_TRUE(HtmlDocument::preparedHtml("<p>" + repeated("w ", int(budget))).cut);

    const std::string accented = repeated("\u00e9", int(HtmlDocument::kMaxWordBytes)); // two bytes each
    const auto longWord = HtmlDocument::preparedHtml("<p>" + std::string(1, 'x') + accented + " next");
    EXPECT_TRUE(longWord.cut);
    EXPECT_EQ(longWord.html.find("next"), std::string::npos);
    const auto kept = longWord.html.find("x\u00e9");
    ASSERT_NE(kept, std::string::npos);
    const std::size_t end = longWord.html.find("</p>", kept);
    EXPECT_EQ(end - kept, HtmlDocument::kMaxWordBytes - 1) << "cut inside a character";
    EXPECT_FALSE(HtmlDocument::preparedHtml("<p>" + std::string(HtmlDocument::kMaxWordBytes, 'w')).cut);
}

// litehtml asks every inline element for its line boxes by walking all it holds, for each tile it
// draws: the same words cost as many times as they are deep, and a page is cut by that count.
TEST(HostilePageTest, WordsUnderManyNestedElementsCountAsManyTimesAsTheyAreDeep) {
    const std::string words = repeated("w ", 50'000); // 100,000 boxes, well within the text budget
    EXPECT_FALSE(HtmlDocument::preparedHtml("<p>" + words).cut);
    for (const char* tag : {"<span>", "<div>"}) {
        SCOPED_TRACE(tag);
        const auto deep = HtmlDocument::preparedHtml(repeated(tag, 150) + words);
        EXPECT_TRUE(deep.cut);
        // What is kept still fits: about the budget over the depth.
        const std::size_t kept = std::count(deep.html.begin(), deep.html.end(), 'w');
        EXPECT_GT(kept, std::size_t(HtmlDocument::kMaxNestedBoxes / 160 / 2 / 2));
        EXPECT_LT(kept, std::size_t(HtmlDocument::kMaxNestedBoxes / 150 / 2));
    }
    // The chain below the deepest element shown is flattened into it and counted there.
    EXPECT_TRUE(HtmlDocument::preparedHtml(repeated("<span>a ", 100'000)).cut);
}

// A sheet that imports an address relative to its own, each import's address longer than the
// last, stops where the addresses pass kMaxUrlLength (resolving them went on lengthening, and
// resolving one of a megabyte took seconds).
TEST(HostilePageTest, SheetsImportingEverLongerAddressesStopAtTheAddressLimit) {
    const std::string import = "@import url(\"" + repeated("a/", 1000) + "x\");";
    const std::string html = import + "\n<style>" + import + "</style><p>x</p>";
    HtmlDocument page(html, "file:///bundle/news/index.html",
                      [&](const std::string&) -> std::optional<std::string> { return html; });
    ASSERT_FALSE(page.styleSheetUrls().empty());
    EXPECT_LT(page.styleSheetUrls().size(), std::size_t(HtmlDocument::kMaxStyleSheets));
    for (const auto& url : page.styleSheetUrls())
        EXPECT_LE(url.size(), HtmlDocument::kMaxUrlLength);
}

// Span attributes are read as a browser reads them and kept within its limits, whatever element
// carries them (a style sheet may make any element a cell).
TEST(HostilePageTest, SpansAreClampedToTheBrowsersLimits) {
    const struct {
        const char* attributes;
        const char* written; // what litehtml is given
    } cases[] = {
        {"colspan=\"2147483647\"", "colspan=\"1000\""},
        {"colspan=\"99999999999999999999\"", "colspan=\"1000\""},
        {"rowspan=\"2147483647\"", "rowspan=\"65534\""},
        {"colspan=\"0\" rowspan=\"-5\"", "colspan=\"1\" rowspan=\"1\""},
        {"colspan=\" 12abc\"", "colspan=\"12\""},
        {"colspan=\"x\"", "colspan=\"1\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        const std::string html = std::string("<table><tr><td ") + c.attributes + ">a</td><td>b</td></tr></table>";
        const auto prepared = HtmlDocument::preparedHtml(html);
        EXPECT_NE(prepared.html.find(c.written), std::string::npos) << prepared.html;
        EXPECT_FALSE(prepared.cut);
    }
    EXPECT_EQ(HtmlDocument::flattenedHtml("<table><tr><td colspan=\"3\">fine</td></tr></table>"),
              "<table><tr><td colspan=\"3\">fine</td></tr></table>"); // nothing to mend: as given

    // The 55-byte page that asked litehtml for two billion columns.
    HtmlDocument page("<table><tr><td colspan=\"2147483647\">x</td></tr></table>", "file:///");
    const auto size = page.layout(320, 480);
    EXPECT_GT(size.height, 0);
    platform::Context context({320, 480}, 1);
    page.draw(context, Rect::make(0, 0, 320, 480));
}

// A page past its budget of boxes or of table cells ends at the element that would take it over,
// keeps what came before, and says so at its end.
TEST(HostilePageTest, APageOverItsBudgetShowsWhatFitsAndSaysSo) {
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"too many boxes", "<title>Many</title><p id=first>first</p>" + repeated("<p>para</p>", 60000)},
        {"a wide table of many rows",
         "<title>Many</title><p id=first>first</p><table><tr><td colspan=1000>w</td></tr>" +
             repeated("<tr><td>r</td></tr>", 5000) + "</table>"},
        {"wide rows styled as a table",
         std::string("<title>Many</title><p id=first>first</p><div style='display:table'><div>") + repeated("<span>c</span>", 1000) + "</div>" + repeated("<div><span>r</span></div>", 5000) +
             "</div>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = HtmlDocument::preparedHtml(c.html);
        EXPECT_TRUE(prepared.cut);
        EXPECT_NE(prepared.html.find(HtmlDocument::kCutNotice), std::string::npos);

        HtmlDocument page(c.html, "file:///");
        EXPECT_TRUE(page.cut());
        EXPECT_EQ(page.title(), "Many");
        const auto size = page.layout(320, 480);
        EXPECT_TRUE(page.anchorTop("first").has_value());
        EXPECT_GT(size.height, 480);
    }
    // Just within the budget: whole.
    const std::string fits = repeated("<p>para</p>", 1000);
    EXPECT_FALSE(HtmlDocument::preparedHtml(fits).cut);
    EXPECT_EQ(HtmlDocument::preparedHtml(fits).html, fits);
    const auto small = HtmlDocument::preparedHtml(repeated("<p>para</p>", 20), HtmlDocument::kMaxDepth, 10);
    EXPECT_TRUE(small.cut);
    std::size_t kept = 0;
    for (auto at = small.html.find("<p>para</p>"); at != std::string::npos; at = small.html.find("<p>para</p>", at + 1))
        ++kept;
    EXPECT_EQ(kept, 7u); // html, head and body are boxes too
}

// litehtml starts a cell past each column that a cell of a row above still spans into, so rows of
// cells that span rows and columns widen its grid well past the sum of their colspans.
TEST(HostilePageTest, CellsSpanningRowsAreCountedWhereTheyLand) {
    const std::string html =
        "<table>" + repeated("<tr>" + repeated("<td rowspan=3 colspan=2>x</td>", 10) + "</tr>", 30) + "</table>";
    // Rows of 20, 21 and 40 columns in turn: 30 rows of the widest.
    EXPECT_TRUE(HtmlDocument::preparedHtml(html, HtmlDocument::kMaxDepth, HtmlDocument::kMaxElements, 1000).cut);
    EXPECT_FALSE(HtmlDocument::preparedHtml(html, HtmlDocument::kMaxDepth, HtmlDocument::kMaxElements, 1400).cut);
    // Without row spans the same cells make a grid of 30 x 20.
    const std::string plain =
        "<table>" + repeated("<tr>" + repeated("<td colspan=2>x</td>", 10) + "</tr>", 30) + "</table>";
    EXPECT_FALSE(HtmlDocument::preparedHtml(plain, HtmlDocument::kMaxDepth, HtmlDocument::kMaxElements, 700).cut);
}

// litehtml re-splits a selector at each of its parts, nests a call per @media and removes comments
// one at a time: sheets that feed those (inline or imported) are written again before it reads
// them, and the rules after a dropped one still apply. Unbounded, the first case took 13 GB.
TEST(HostilePageTest, StyleSheetsThatCostTheParserTooMuchLoseOnlyTheirCostlyRules) {
    const std::string tall = "#tall { display: block; height: 900px; }";
    const struct {
        const char* name;
        std::string sheet;
    } cases[] = {
        {"a selector of 20,000 parts", repeated("a>", 20000) + "b { color: red }\n" + tall},
        {"20,000 parts after spaces", repeated("a ", 20000) + "b { color: red }\n" + tall},
        {"@media nested 100,000 deep", tall + repeated("@media screen {", 100000) + "p { color: red }"},
        {"500,000 comments", repeated("/**/", 500000) + tall},
        {"a million closing braces", tall + repeated("}", 1000000) + "{"},
        {"selectors over the page's budget", repeated(repeated("a>", 60) + "b { color: red }\n", 2000) + tall},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool imported : {false, true}) {
            SCOPED_TRACE(imported ? "imported" : "in a <style> element");
            const std::string html = std::string("<html><head>") +
                                     (imported ? "<link rel=stylesheet href=s.css>" : "<style>" + c.sheet + "</style>") +
                                     "</head><body><div id=tall>x</div></body></html>";
            HtmlDocument page(html, "file:///", [&](const std::string&) -> std::optional<std::string> {
                return c.sheet;
            });
            EXPECT_GE(page.layout(320, 480).height, 900) << "a rule outside the costly ones is not applied";
        }
    }
}

// litehtml tests every selector against every element: a page's sheets keep their first selectors
// up to kMaxSelectorTests element tests over its elements (20,000 rules over 39,000 paragraphs
// took 51 s).
TEST(HostilePageTest, ManySelectorsOverManyElementsKeepTheFirstOnes) {
    std::string sheet = "#tall { display: block; height: 900px; }\n";
    for (int i = 0; i < 4000; ++i)
        sheet += "div.c" + std::to_string(i) + " p { color: red }\n";
    const std::string body = "<div id=tall>x</div>" + repeated("<p>x</p>", 5000);
    const std::string inlined = "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
    const auto prepared = HtmlDocument::preparedHtml(inlined);
    EXPECT_GT(prepared.selectors, 1000u);
    EXPECT_LT(prepared.selectors, 4001u);
    EXPECT_TRUE(prepared.styleDropped);
    for (const std::string& html :
         {inlined, "<html><head><link rel=stylesheet href=s.css></head><body>" + body + "</body></html>"}) {
        HtmlDocument page(html, "file:///", [&](const std::string&) -> std::optional<std::string> { return sheet; });
        EXPECT_GE(page.layout(320, 480).height, 900) << "the first rule is not applied";
    }
    // Within the limit, the page goes as it is.
    const std::string few = "<style>" + sheet.substr(0, 2000) + "</style>" + body;
    EXPECT_EQ(HtmlDocument::preparedHtml(few).html, few);
}

TEST(HostilePageTest, AStyleSheetIsWrittenAgainOnlyWhenItMustBe) {
    using platform::detail::HtmlStyleBudget;
    const std::string ordinary = "/* site */ body { margin: 0 }\n@media (max-width: 400px) { p, li > a { color: red } }";
    HtmlStyleBudget budget;
    EXPECT_EQ(budget.bounded(ordinary), ordinary);
    EXPECT_FALSE(budget.dropped());

    const std::string costly = repeated("a ", HtmlStyleBudget::kMaxSelectorParts) + "b { color: red }";
    const std::string written = budget.bounded("p { margin: 0 } " + costly + " /* x */ q { x: y { z } </style>");
    EXPECT_TRUE(budget.dropped());
    EXPECT_EQ(written, "p { margin: 0 }\nq { x: y   z }\n");
    // Comments go as litehtml removes them: what stands on both sides is joined.
    EXPECT_EQ(HtmlStyleBudget().bounded(costly + "d/**/iv { a: b }"), "div { a: b }\n");
    // The text of a <style> element cannot end it.
    EXPECT_EQ(HtmlStyleBudget().bounded(costly + "p { content: '</style>' }"), "p { content: '< /style>' }\n");
    // A page that needs its style written again keeps the rest as it was.
    const auto prepared = HtmlDocument::preparedHtml("<style>" + costly + "p{a:b}</style><p>text</p>");
    EXPECT_NE(prepared.html.find("<style>p{a:b}\n</style>"), std::string::npos);
    EXPECT_NE(prepared.html.find("<p>text</p>"), std::string::npos);
}

// The pictures of one page share a budget of pixel memory: past it a picture is refused before
// it is decoded, and those that fit still come in.
TEST(HostilePageTest, APagesPicturesShareABudget) {
    const auto big = platform::Image::filled(2000, 2000, platform::Color::white())->encodePng(); // 16 MB
    const auto small = platform::Image::filled(10, 10, platform::Color::white())->encodePng();
    std::size_t budget = 40'000'000;
    EXPECT_NE(HtmlDocument::decodeImage(big, budget), nullptr);
    EXPECT_NE(HtmlDocument::decodeImage(big, budget), nullptr);
    EXPECT_EQ(budget, 40'000'000u - 32'000'000u);
    EXPECT_EQ(HtmlDocument::decodeImage(big, budget), nullptr); // 16 MB more than the 8 left
    EXPECT_EQ(budget, 8'000'000u);
    EXPECT_NE(HtmlDocument::decodeImage(small, budget), nullptr);
    EXPECT_EQ(budget, 8'000'000u - 400u);
    std::size_t none = 0;
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(100000, 100000), none), nullptr); // over the side limit
}

TEST(HostilePageTest, PicturesBeyondTheLimitOrNotPicturesAreRefused) {
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(4097, 1)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(1, 100000)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(0, 0)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(bytes("<html>")), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage({}), nullptr);
    const auto fine = platform::Image::filled(4096, 1, platform::Color::white())->encodePng();
    EXPECT_NE(HtmlDocument::decodeImage(fine), nullptr);
    const auto jpeg = platform::Image::filled(5000, 2, platform::Color::white())->encodeJpeg(0.5);
    EXPECT_EQ(HtmlDocument::decodeImage(jpeg), nullptr);
}

// Each scan of a progressive JPEG is a pass over the whole picture: one of more than
// kMaxJpegScans is refused before its pixels are decoded, alone or within a page's budget.
TEST(HostilePageTest, AJpegOfMoreScansThanTheLimitIsRefused) {
    for (const int scans : {64, HtmlDocument::kMaxJpegScans, HtmlDocument::kMaxJpegScans + 1, 127}) {
        SCOPED_TRACE(std::to_string(scans) + " scans");
        const Data jpeg = progressiveJpeg(scans);
        ASSERT_EQ(HtmlDocument::jpegScanCount(jpeg.data(), jpeg.size()), scans);
        ASSERT_NE(platform::Image::decode(jpeg), nullptr) << "not a picture the decoder takes";
        const bool shown = scans <= HtmlDocument::kMaxJpegScans;
        EXPECT_EQ(HtmlDocument::decodeImage(jpeg) != nullptr, shown);
        std::size_t budget = HtmlDocument::kMaxPictureBytes;
        EXPECT_EQ(HtmlDocument::decodeImage(jpeg, budget) != nullptr, shown);
    }
}

// A picture that fails to decode costs its decoding as a whole one does: it takes its share of the
// page's budget, so a page of damaged pictures runs out of it and a good picture after them is
// refused.
TEST(HostilePageTest, PicturesThatFailToDecodeTakeTheirShareOfThePagesBudget) {
    const Data good =
        platform::Image::filled(2000, 2000, platform::Color::white())->encodePng(); // 16 MB of pixels
    const Data jpeg = platform::Image::filled(2000, 2000, platform::Color::white())->encodeJpeg(0.9);
    const struct {
        const char* name;
        Data bytes;
    } damaged[] = {
        {"a PNG header alone", pngHeader(2000, 2000)},
        {"a PNG cut short", Data(good.begin(), good.begin() + std::ptrdiff_t(good.size() / 2))},
        {"a JPEG whose data is gone", Data(jpeg.begin(), jpeg.begin() + 700)},
    };
    for (const auto& d : damaged) {
        SCOPED_TRACE(d.name);
        ASSERT_EQ(platform::Image::decode(d.bytes), nullptr) << "it decodes";
        std::size_t budget = 40'000'000;
        EXPECT_EQ(HtmlDocument::decodeImage(d.bytes, budget), nullptr);
        EXPECT_EQ(budget, 40'000'000u - 16'000'000u);
        EXPECT_EQ(HtmlDocument::decodeImage(d.bytes, budget), nullptr);
        EXPECT_EQ(HtmlDocument::decodeImage(good, budget), nullptr)
            << "past the budget the damaged ones took";
        EXPECT_EQ(budget, 8'000'000u);
    }
}

} // namespace
