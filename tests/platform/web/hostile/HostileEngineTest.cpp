// Shapes that cost the engine's own work (litehtml's selector matching, gumbo's attribute checks)
// far more than their size: each goes through parse and layout in a few seconds, the rule or the
// attributes that would cost too much left out, the rest of the page shown.

#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/HtmlMarkupBudget.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include "platform/testing/RepeatedText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using platform::Context;
using platform::Rect;
using platform::detail::HtmlDocument;
using platform::detail::HtmlMarkupBudget;
using platform::testing::repeated;

std::string nested(std::string_view open, std::string_view close, int depth, std::string_view inside) {
    return repeated(open, depth) + std::string(inside) + repeated(close, depth);
}

constexpr const char* kTall = "#tall { display: block; height: 900px }";

// A page whose sheet is in a <style> element or imported from another address.
std::unique_ptr<HtmlDocument> pageWith(const std::string& sheet, const std::string& body, bool imported) {
    const std::string html =
        std::string("<html><head>") +
        (imported ? "<link rel=stylesheet href=s.css>" : "<style>" + sheet + "</style>") + "</head>" + body +
        "</html>";
    return std::make_unique<HtmlDocument>(
        html, "file:///", [sheet](const std::string&) -> std::optional<std::string> { return sheet; });
}

// Sheets whose one costly rule stands before a cheap one, over the page each costs most on.
TEST(HostileEngineTest, SelectorsThatWouldMatchForHoursLoseOnlyTheirRule) {
    const std::string deepDivs = nested("<div>", "</div>", 150, "deep text");
    const std::string classed = nested("<div class=a>", "</div>", 150, "deep text");
    const std::string attributed = nested("<div y=1>", "</div>", 150, "deep text");
    const std::string paragraphs = repeated("<p>x</p>", 3000) + "<p>deep text</p>";
    const std::string mixed = nested("<div><p>x</p><p>y</p><div>", "</div></div>", 75, "deep text");
    const struct {
        const char* name;
        std::string body;
        std::string rule;
    } cases[] = {
        {"descendants over 150 nested elements", deepDivs, "z div div div div div div { color: red }"},
        {"general siblings over 3,000 paragraphs", paragraphs, "z ~ p ~ p ~ p { color: red }"},
        {"the universal selector", deepDivs, "z * * * * * * { color: red }"},
        {"classes", classed, ".b .a .a .a .a .a { color: red }"},
        {"attributes present", attributed, "[x] [y] [y] [y] [y] [y] { color: red }"},
        {"attribute values", attributed, "[y=q] div div div div div { color: red }"},
        {":not, which matches only when tested again", deepDivs, ":not(div) div div div div div { color: red }"},
        {":nth-child among the siblings", paragraphs, "z ~ p:nth-child(2n+1) ~ p ~ p { color: red }"},
        {"children and descendants", deepDivs, "z div > div div > div div div { color: red }"},
        {"siblings and descendants", mixed, "z ~ div div div div div p { color: red }"},
        {"adjacent siblings and descendants", paragraphs, "z + p ~ p ~ p ~ p { color: red }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = c.rule + "\n" + kTall;
        const std::string body = "<body><div id=tall>x</div>" + c.body + "</body>";
        const auto prepared = HtmlDocument::preparedHtml("<style>" + sheet + "</style>" + body);
        EXPECT_TRUE(prepared.styleDropped);
        EXPECT_EQ(prepared.html.find(c.rule), std::string::npos) << "the costly rule is kept";
        EXPECT_NE(prepared.html.find("deep text"), std::string::npos);
        for (const bool imported : {false, true}) {
            SCOPED_TRACE(imported ? "imported" : "in a <style> element");
            const auto page = pageWith(sheet, body, imported);
            EXPECT_FALSE(page->unshowable());
            EXPECT_GE(page->layout(320, 480).height, 900) << "the cheap rule after it is not applied";
        }
    }
}

// The same selectors over a page where they cost little are kept: the budget follows the page.
TEST(HostileEngineTest, TheSameSelectorsOverAnOrdinaryPageAreKept) {
    const std::string sheet = std::string("z div div div div div div { color: red }\nz ~ p ~ p ~ p { color: red }\n"
                                          ":not(div) div div div div div { color: red }\n") +
                              kTall;
    const std::string body = "<div id=tall>x</div>" + repeated("<div><div><p>a</p><p>b</p></div></div>", 200);
    const std::string html = "<style>" + sheet + "</style>" + body;
    const auto prepared = HtmlDocument::preparedHtml(html);
    EXPECT_FALSE(prepared.styleDropped);
    EXPECT_EQ(prepared.html, html);
}

// A site's page of a few thousand elements under a few thousand ordinary rules keeps them all.
TEST(HostileEngineTest, AnOrdinaryPageKeepsItsThousandsOfRules) {
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<div class=\"card c" + std::to_string(i % 50) + "\" id=card" + std::to_string(i) +
                "><h2 class=title>Title</h2><ul class=nav><li><a href=#a>one</a></li><li><a class=active "
                "href=#b>two</a></li></ul><p class=text>Some words of the card.</p></div>\n";
    std::string sheet;
    for (int i = 0; i < 600; ++i) {
        const std::string k = std::to_string(i % 50), id = std::to_string(i);
        sheet += ".c" + k + " .title { color: #123 }\n.nav li a.active" + k + " { color: red }\ndiv.card > p.text" + id +
                 " { margin: 0 }\n#card" + id + " h2 { font-size: 1.2em }\n.c" + k + " ~ .c" + k + " p:hover { color: blue }\n";
    }
    const std::string html = "<html><head><style>" + sheet + "</style></head><body>" + body + "</body></html>";
    const auto prepared = HtmlDocument::preparedHtml(html);
    EXPECT_GT(prepared.elements, 2000u);
    EXPECT_EQ(prepared.selectors, 3000u);
    EXPECT_FALSE(prepared.styleDropped);
    EXPECT_GT(prepared.styleTestsLeft, HtmlDocument::kMaxSelectorTests / 2) << "too close to the budget";
    EXPECT_EQ(prepared.html, html);
}

// gumbo compares each attribute with the tag's earlier ones: a tag keeps its first 128, a page
// its first 100,000; the text goes on.
TEST(HostileEngineTest, AttributesPastTheirBudgetAreLeftOut) {
    std::string many;
    for (int i = 0; i < 300'000; ++i)
        many += " a" + std::to_string(i) + "=1";
    const struct {
        const char* name;
        std::string html;
        std::size_t kept; // attributes at most
        const char* attribute = " a";
    } cases[] = {
        {"300,000 on one paragraph", "<p" + many + ">the end</p>", HtmlMarkupBudget::kMaxTagAttributes},
        {"the same name 300,000 times", "<p" + repeated(" a=1", 300'000) + ">the end</p>",
         HtmlMarkupBudget::kMaxTagAttributes},
        {"100 on each of 3,000 paragraphs", repeated("<p" + many.substr(0, many.find(" a100=")) + ">x</p>", 3000) +
                                                 "<p>the end</p>",
         HtmlMarkupBudget::kMaxPageAttributes},
        {"on end tags", "<p>x</p" + many + "><p>the end</p>", HtmlMarkupBudget::kMaxTagAttributes},
        {"without values, then a self-closing slash", "<svg" + repeated(" b", 300'000) + "/><p>the end</p>",
         HtmlMarkupBudget::kMaxTagAttributes, " b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bounded = HtmlMarkupBudget::bounded(c.html, 320, 80'000);
        EXPECT_TRUE(bounded.changed);
        const std::string& written = bounded.html;
        std::size_t attributes = 0;
        for (std::size_t at = written.find(c.attribute); at != std::string::npos; at = written.find(c.attribute, at + 1))
            ++attributes;
        EXPECT_LE(attributes, c.kept);
        EXPECT_GE(attributes, std::min<std::size_t>(c.kept, 100));
        const auto prepared = HtmlDocument::preparedHtml(c.html);
        EXPECT_FALSE(prepared.unshowable);
        EXPECT_NE(prepared.html.find("the end"), std::string::npos);
        HtmlDocument page(c.html, "file:///");
        EXPECT_GT(page.layout(320, 480).height, 0);
    }
    // Within the budget a page goes as it is.
    const std::string fits = "<p" + many.substr(0, many.find(" a128=")) + ">x</p>";
    EXPECT_FALSE(HtmlMarkupBudget::bounded(fits, 320, 80'000).changed);
}

// The pixels of the page's first screen drawn in a colour: 0xff0000 for red, 0x0000ff for blue.
int pixelsIn(HtmlDocument& page, std::uint32_t rgb) {
    page.layout(320, 480);
    Context context({320, 480}, 1);
    page.draw(context, Rect::make(0, 0, 320, 480));
    const auto image = context.takeImage();
    int count = 0;
    for (int y = 0; y < image->pixelHeight(); ++y)
        for (int x = 0; x < image->pixelWidth(); ++x) {
            const std::uint32_t pixel = image->pixelAt(x, y);
            bool near = (pixel >> 24) > 0xc0;
            for (int shift : {16, 8, 0}) {
                const int want = int(rgb >> shift) & 0xff, got = int(pixel >> shift) & 0xff;
                near = near && std::abs(want - got) < 0x50;
            }
            count += near;
        }
    return count;
}

// litehtml makes the text of a ::before or ::after for every element its rule matches, a box per
// word and space, while it styles the page (a kilobyte over 40,000 paragraphs took the page helper
// to its memory limit): those boxes count against what the page's own text left of its budget, in a
// <style> element or an imported sheet alike. A rule past it is dropped and the rest of the page
// shown; an ordinary page keeps its generated text.
TEST(HostileEngineTest, GeneratedTextCountsAgainstWhatThePagesTextLeft) {
    const std::string kilobyte = repeated("word ", 205);
    const std::string hundred = repeated("w ", 50);
    const std::string red = "; color: #ff0000 }\n";
    const struct {
        const char* name;
        std::string rule;
        std::string body;
        bool kept;
    } cases[] = {
        {"bullets before a few items", "li::before { content: \"\\2022  \"" + red,
         repeated("<li>item</li>", 20), true},
        {"quotes around a quotation",
         "q::before { content: \"\\201C\"" + red + "q::after { content: \"\\201D\"" + red,
         "<p><q>quoted</q></p>", true},
        {"a note before some paragraphs", "p.note::before { content: \"Note: \"" + red,
         repeated("<p class=note>x</p><p>y</p>", 100), true},
        {"a kilobyte before each of 2,000 paragraphs", "p::before { content: \"" + kilobyte + "\"" + red,
         repeated("<p>x", 2000), false},
        {"a kilobyte after each of 1,000, one colon", "p:after { content: \"" + kilobyte + "\"" + red,
         repeated("<p>x</p>", 1000), false},
        {"attributes of a kilobyte", "p::after { content: attr(title)" + red,
         repeated("<p title='" + kilobyte + "'>x</p>", 1000), false},
        {"a hundred boxes over 600 paragraphs of little text",
         "p::before { content: \"" + hundred + "\"" + red, repeated("<p>x</p>", 600), true},
        {"the same over 600 paragraphs after 200,000 words", "p::before { content: \"" + hundred + "\"" + red,
         repeated("<p>x</p>", 600) + "<div>" + repeated("w ", 100'000) + "</div>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = c.rule + kTall;
        const std::string body = "<body>" + c.body + "<div id=tall>x</div></body>";
        EXPECT_EQ(HtmlDocument::preparedHtml("<style>" + sheet + "</style>" + body).styleDropped, !c.kept);
        for (const bool imported : {false, true}) {
            SCOPED_TRACE(imported ? "imported" : "in a <style> element");
            const auto page = pageWith(sheet, body, imported);
            EXPECT_FALSE(page->unshowable());
            EXPECT_GE(page->layout(320, 480).height, 900) << "the rule after it is not applied";
            EXPECT_EQ(pixelsIn(*page, 0xff0000) > 0, c.kept);
            EXPECT_GT(pixelsIn(*page, 0x000000), 0) << "the page's own text is not shown";
        }
    }

    // The imported sheets share what the <style> elements left: each rule here fits alone.
    const std::string sixty = repeated("w ", 150); // 300 boxes over 500 paragraphs: 150,000
    const std::string html = "<html><head><style>p::before { content: \"" + sixty +
                             "\"; color: #0000ff }</style>"
                             "<link rel=stylesheet href=s.css></head><body>" +
                             repeated("<p>x</p>", 500) + "</body></html>";
    HtmlDocument page(html, "file:///", [&](const std::string&) -> std::optional<std::string> {
        return "p::after { content: \"" + sixty + "\"; color: #ff0000 }";
    });
    EXPECT_GT(pixelsIn(page, 0x0000ff), 0);
    EXPECT_EQ(pixelsIn(page, 0xff0000), 0);
}

} // namespace
