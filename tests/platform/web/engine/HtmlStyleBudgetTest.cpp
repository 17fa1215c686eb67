// The text a page's rules generate (::before, ::after) as the style budget counts it, checked
// against what litehtml itself makes of the same page: never less, and for a rule alone exactly.

#include "platform/webengine/HtmlStyleBudget.h"

#include "platform/webengine/HtmlContainer.h"
#include "platform/webengine/HtmlDocument.h"
#include "platform/webengine/HtmlStyleTree.h"

#include "platform/testing/RepeatedText.h"

#include <litehtml/litehtml.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

namespace detail = platform::detail;
using detail::HtmlDocument;
using detail::HtmlStyleBudget;
using platform::testing::repeated;

// litehtml's generated boxes of a page: each ::before and ::after, with all it holds.
std::size_t generatedByLitehtml(const std::string& html) {
    detail::HtmlContainer container("file:///", {});
    litehtml::context context;
    const auto document = litehtml::document::createFromUTF8(html.c_str(), &container, &context);
    std::size_t boxes = 0;
    std::vector<std::pair<litehtml::element::ptr, bool>> stack{{document->root(), false}};
    while (!stack.empty()) {
        auto [element, inside] = stack.back();
        stack.pop_back();
        const char* tag = element->get_tagName();
        inside = inside || (tag && (std::strcmp(tag, "::before") == 0 || std::strcmp(tag, "::after") == 0));
        boxes += inside;
        for (std::size_t i = 0; i < element->get_children_count(); ++i)
            stack.emplace_back(element->get_child(static_cast<int>(i)), inside);
    }
    return boxes;
}

// Two paragraphs, one with an attribute of two words.
constexpr const char* kTwo = "<p>x</p><p title='a b'>y</p>";

enum class Count { exact, bound }; // what litehtml makes, or never less

TEST(HtmlStyleBudgetTest, GeneratedTextIsCountedAsLitehtmlMakesItOrMore) {
    const struct {
        const char* name;
        std::string sheet;
        Count count;
        std::string body = kTwo;
    } cases[] = {
        {"words and spaces", "p::before { content: \"a b  c\" }", Count::exact},
        {"a tab, one colon", "p:after { content: \"a\tb\" }", Count::exact},
        {"strings one after another", "p::before { content: \"x\" \"y z\" }", Count::exact},
        {"the last content of a rule", "p::BEFORE { CONTENT: \"up\"; content: \"a b\" }", Count::exact},
        {"!important", "p::before { content: \"x y\" !important }", Count::exact},
        {"a semicolon in the string", "p::before { content: \"a;b c\" }", Count::exact},
        {"attr(), where the attribute is and where not", "p::after { content: \"(\" ATTR( Title ) \")\" }",
         Count::exact},
        {"pictures", "p::before { content: url(a.png) url('b.png') }", Count::exact},
        {"keywords and single quotes", "p::before { content: open-quote } p::after { content: 'a b' }",
         Count::exact},
        {"the ::after of a part naming both", "p::before::after { content: \"a b\" }", Count::exact},
        {"only the elements with the class", ".a::before { content: \"a b\" }", Count::exact,
         "<p class=a>x</p><p>y</p><i class=a>z</i>"},
        {"escapes, which may join words", "p::before { content: \"\\2022  x\\20 y\" }", Count::bound},
        {"a rule styling the box again", "p::before { content: \"a b\" } p::before { color: red }",
         Count::bound},
        {"pseudo-classes the model cannot tell", "p:first-child::before { content: \"a b\" }", Count::bound,
         std::string(kTwo) + kTwo},
        {"a '!' in the attribute's name", "p::after { content: attr(a!b) \"x\" }", Count::bound,
         "<p a='1 2 3' a!b='1'>x</p>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto prepared = HtmlDocument::preparedHtml("<style>" + c.sheet + "</style>" + c.body);
        ASSERT_TRUE(prepared.styles);
        const std::size_t made = generatedByLitehtml(prepared.html);
        EXPECT_GT(made, 0u);
        if (c.count == Count::exact)
            EXPECT_EQ(prepared.styles->generatedBoxes(), made);
        else
            EXPECT_GE(prepared.styles->generatedBoxes(), made);
    }
    // The notice of a page cut short is one more paragraph.
    const auto cut =
        HtmlDocument::preparedHtml("<style>p::before { content: \"a b\" }</style>" + repeated("<p>x</p>", 20),
                                   HtmlDocument::kMaxDepth, 10);
    ASSERT_TRUE(cut.cut);
    EXPECT_EQ(cut.styles->generatedBoxes(), generatedByLitehtml(cut.html));
}

// litehtml makes a generated box's text again for each further rule that styles that box: each
// such rule counts it again, and the rules past the budget are dropped while the others stay.
TEST(HtmlStyleBudgetTest, EachRuleStylingAGeneratedBoxCountsItsTextAgain) {
    auto tree = std::make_shared<detail::HtmlStyleTree>();
    const int body = tree->add(-1, "body");
    for (int i = 0; i < 500; ++i)
        tree->add(body, "p");
    const std::string content = "p::before { content: \"" + repeated("w ", 100) + "\" }\n"; // 200 boxes
    HtmlStyleBudget budget(tree, HtmlDocument::kMaxSelectorTests, 250'000);
    const std::string written =
        budget.bounded(content + repeated("p::before { color: red }\n", 10) + "i { x: y }");
    EXPECT_TRUE(budget.dropped());
    std::size_t kept = 0;
    for (auto at = written.find("color: red"); at != std::string::npos;
         at = written.find("color: red", at + 1))
        ++kept;
    EXPECT_EQ(kept, 1u) << written.substr(0, 200);
    EXPECT_NE(written.find("i { x: y }"), std::string::npos);
    EXPECT_EQ(budget.generatedBoxes(), 500u * (1 + 2 * 200));

    // Further sheets go on from what is left; the other kind of box counts the same.
    HtmlStyleBudget imported = budget.continued();
    EXPECT_FALSE(imported.dropped());
    imported.bounded("p::after { content: \"" + repeated("w ", 50) + "\" }");
    EXPECT_TRUE(imported.dropped());
    EXPECT_EQ(imported.generatedBoxes(), budget.generatedBoxes());
    imported.bounded("p::after { content: \"w w\" }");
    EXPECT_EQ(imported.generatedBoxes(), budget.generatedBoxes() + 500u * 4);
}

// Boxes deep in the page cost as many times as they are deep, as the page's own text does.
TEST(HtmlStyleBudgetTest, GeneratedBoxesCountAsDeepAsTheyAre) {
    auto tree = std::make_shared<detail::HtmlStyleTree>();
    int parent = tree->add(-1, "html");
    for (int i = 0; i < 150; ++i)
        parent = tree->add(parent, "span");
    const std::string sheet = "span::before { content: \"a b c\" }";
    HtmlStyleBudget shallow(tree, HtmlDocument::kMaxSelectorTests, 250'000, 1'000'000);
    shallow.bounded(sheet);
    EXPECT_FALSE(shallow.dropped()) << "some 70,000 boxes counted at their depths";
    HtmlStyleBudget deep(tree, HtmlDocument::kMaxSelectorTests, 250'000, 40'000);
    deep.bounded(sheet);
    EXPECT_TRUE(deep.dropped());
}

} // namespace
