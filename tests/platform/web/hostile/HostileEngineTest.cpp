// Shapes that cost the engine's own work (litehtml's selector matching, gumbo's attribute checks)
// far more than their size: each goes through parse and layout in a few seconds, the rule or the
// attributes that would cost too much left out, the rest of the page shown.

#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/HtmlMarkupBudget.h"

#include "platform/testing/RepeatedText.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::detail::HtmlDocument;
using platform::detail::HtmlMarkupBudget;
using platform::testing::repeated;

std::string nested(std::string_view open, std::string_view close, int depth, std::string_view inside) {
    return repeated(open, depth) + std::string(inside) + repeated(close, depth);
}

constexpr const char* kTall = "#tall { display: block; height: 900px }";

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
            const std::string html = std::string("<html><head>") +
                                     (imported ? "<link rel=stylesheet href=s.css>" : "<style>" + sheet + "</style>") +
                                     "</head>" + body + "</html>";
            HtmlDocument page(html, "file:///", [&](const std::string&) -> std::optional<std::string> { return sheet; });
            EXPECT_FALSE(page.unshowable());
            EXPECT_GE(page.layout(320, 480).height, 900) << "the cheap rule after it is not applied";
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

} // namespace
