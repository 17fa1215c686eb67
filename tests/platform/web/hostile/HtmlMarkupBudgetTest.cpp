// The markup budget reads a page as gumbo's tree builder will: an ordinary page, however untidy,
// goes through as it is, with at least as many elements counted as gumbo then builds; a deep one
// loses only the tags past the depth; one that would build too much ends early. Built with
// AddressSanitizer with the rest of the hostile suite.

#include "platform/webengine/HtmlMarkupBudget.h"

#include "platform/webengine/HtmlDocument.h"

#include "platform/testing/RepeatedText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::detail::HtmlDocument;
using platform::detail::HtmlMarkupBudget;
using platform::testing::repeated;

constexpr int kDepth = 2 * HtmlDocument::kMaxDepth;
constexpr std::size_t kElements = 2 * HtmlDocument::kMaxElements;

// The elements gumbo builds of a page (within budgets it does not reach).
std::size_t builtBy(const std::string& html) {
    return HtmlDocument::preparedHtml(html, 100'000, 10'000'000, 1e12, 100'000'000).parsed;
}

TEST(HtmlMarkupBudgetTest, UntidyPagesGoThroughAsTheyAreCountedAtLeastAsGumboBuildsThem) {
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"a head with raw text",
         "<!DOCTYPE html><html><head><title>a <b> title</title><style>p > a { color: red }"
         "</style><script>if (a < b && c > d) document.write('<div><div>');</script>"
         "</head><body><p>one</body></html>"},
        {"paragraphs, items and terms left open",
         repeated("<p>para", 3000) + "<ul>" + repeated("<li>item", 3000) + "</ul><dl>" +
             repeated("<dt>term<dd>meaning", 1000) + "</dl>" + repeated("<h1>one<h2>two", 500)},
        {"tables without their sections and rows",
         repeated("<table><td>a<td>b<tr><td>c<th>d<caption>e</caption><col><tbody><tr><td>f</table>", 500)},
        {"cells left open around blocks", repeated("<table><tr><td><div><p>x</table>", 500)},
        {"formatting closed by blocks",
         repeated("<p><b>bold <i>both</p><p>again</i> and</b> <a href=x>link<a "
                  "href=y>other</a>",
                  500)},
        {"formatting across a block", repeated("<b>x<div>y</b>z</div>", 500)},
        {"stray end tags", repeated("</p></br></div></b></td></table></form><form></form></li>", 500)},
        {"attributes holding markup",
         repeated("<div title='a>b' data-x=\"<p>\" x=<y>text</div><span =a/>s</span>", 500)},
        {"comments and declarations",
         repeated("<!-- <div> --><!--><div>a</div><!--->b<!-- x --!><p>c<? <p> ?><![CDATA[<p>]]>", 500)},
        {"raw and escapable text",
         repeated("<textarea><b>not bold</textarea><title></titlex></title><xmp><i></xmp>"
                  "<noembed><p></noembed><iframe><div></iframe>",
                  300)},
        {"foreign content",
         repeated("<svg><style><rect/></style><path/><title>t</title></svg><math><mi><b>m</b>"
                  "</mi></math><p>after",
                  300)},
        {"forms and selects", repeated("<form><select><option>a<option>b<optgroup><option>c</select><input>"
                                       "<button><button>x</form>",
                                       500)},
        {"ruby and nobr", repeated("<ruby>a<rp>(<rt>b<rp>)</ruby><nobr>x<nobr>y</nobr>", 500)},
        {"nested lists 100 deep", repeated("<ul><li>", 100) + "deep"},
        {"an old searchable index", repeated("<isindex prompt=find>", 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bounded = HtmlMarkupBudget::bounded(c.html, kDepth, kElements);
        EXPECT_FALSE(bounded.changed);
        const std::size_t built = builtBy(c.html);
        EXPECT_GE(bounded.elements, built);
        EXPECT_LE(bounded.elements, 2 * built + 10) << "counts too much: an ordinary page would be cut";
    }
}

// Markup that once led the count astray (found by comparing it with gumbo over random tag soup):
// selects, templates, frames, svg and math, raw text and its escapes, the formatting elements
// the builder moves. Each is counted at least as gumbo builds it, and what follows it is still
// bounded, however deep or long.
TEST(HtmlMarkupBudgetTest, MarkupThatOnceMisledTheCountStillBoundsWhatFollows) {
    const char* const prefixes[] = {
        "<table><select><col><noembed><option><th>",
        "<script><!--<script></script><textarea></script><dt><hr>",
        "<nobr><strong><math><nobr>",
        "<math><html>",
        "<p><math><font color=red><h2><mi>",
        "<a href=x><math><desc><b><a href=x>",
        "<math><![CDATA[<col><p><script>-->]]></p><button><button></script>",
        "<table><applet><i><tr>x",
        "<table><svg></table><xmp><!--</xmp><br>",
        "<applet><b id=1><marquee></applet><img>",
        "<template><tbody>",
        "<template><caption><col>",
        "<template><select></template><button>",
        "<template><col><script></template>",
        "<table><svg><desc><tbody>",
        "<image><frameset><script><!--</script><img><i>",
        "<<frameset><textarea><select></textarea><br><dd><menu>",
        "<table><frameset><noembed></noembed>",
        "<object><svg><script><script><marquee><noembed><applet><h2><![CDATA[<rp><div title=']]>",
        "<h1></><svg></svg><xmp>",
    };
    for (const char* prefix : prefixes) {
        SCOPED_TRACE(prefix);
        const std::string soup = repeated(prefix, 20);
        const auto whole = HtmlMarkupBudget::bounded(soup, kDepth, kElements);
        const std::size_t built = builtBy(whole.changed ? whole.html : soup);
        EXPECT_GE(whole.elements, built);
        // Raw text the count might have taken the tail for ends after it.
        const std::string ends = "</xmp></script></style></textarea></title></noembed></iframe></noframes>";
        const std::string deep = soup + repeated("<div>", 3000) + "end" + ends;
        const auto deepBounded = HtmlMarkupBudget::bounded(deep, 40, kElements);
        EXPECT_LE(builtBy(deepBounded.changed ? deepBounded.html : deep), built + 40);
        const std::string wide = soup + repeated("<p>x", 5000) + ends;
        const auto wideBounded = HtmlMarkupBudget::bounded(wide, kDepth, 1000);
        EXPECT_LE(builtBy(wideBounded.changed ? wideBounded.html : wide), 3 * 1000u);
    }
}

// Past the depth, start tags go with the end tags that close them and the whole of raw-text
// elements; the text stays, and what follows the deep part sits where it did.
TEST(HtmlMarkupBudgetTest, TagsPastTheDepthAreLeftOutAndTheirTextStays) {
    const std::string deep = repeated("<div>", 500) + "<style>p { color: red }</style><b>text</b>" +
                             repeated("</div>", 500) + "<p id=after>after</p>";
    const auto bounded = HtmlMarkupBudget::bounded(deep, kDepth, kElements);
    EXPECT_TRUE(bounded.changed);
    EXPECT_FALSE(bounded.cut);
    EXPECT_EQ(bounded.html.find("color"), std::string::npos);
    EXPECT_NE(bounded.html.find("text"), std::string::npos);
    EXPECT_LE(builtBy(bounded.html), std::size_t(kDepth) + 2);
    const auto prepared = HtmlDocument::preparedHtml(deep);
    EXPECT_NE(prepared.html.find("<p id=\"after\">after</p></body>"), std::string::npos);
    EXPECT_FALSE(prepared.cut);

    // A '<' before a tag left out never joins what follows it into a tag.
    const std::string joined = repeated("<div>", 500) + repeated("<<b>div>", 2000) + "end";
    EXPECT_LE(HtmlDocument::preparedHtml(joined).parsed, std::size_t(kDepth) + 2);
    EXPECT_NE(HtmlDocument::preparedHtml(joined).html.find("&lt;div&gt;end"), std::string::npos);
}

// The page ends where the builder would make more than the budget: of its own tags, and of the
// formatting elements it reopens in every paragraph.
TEST(HtmlMarkupBudgetTest, APageEndsWhereTheBuilderWouldMakeTooMuch) {
    std::string reopened = "<p>";
    for (int i = 0; i < 150; ++i)
        reopened += "<b id=" + std::to_string(i) + ">";
    reopened += "</p>" + repeated("<p>x</p>", 2000);
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"paragraphs left open", repeated("<p>a", 200'000)},
        {"formatting reopened in every paragraph", reopened},
        {"tables with their sections and rows implied", repeated("<table><td>x</table>", 30'000)},
        {"empty paragraphs of stray end tags", repeated("</p>", 200'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bounded = HtmlMarkupBudget::bounded(c.html, kDepth, kElements);
        EXPECT_TRUE(bounded.cut);
        EXPECT_LE(bounded.elements, kElements);
        EXPECT_LE(builtBy(bounded.html), kElements);
    }
}

} // namespace
