#pragma once

// HtmlMarkupBudget: what a page's markup may cost gumbo's tree builder. The builder searches its
// stack of open elements (and its list of formatting elements) for most of what it reads, so a
// page nested deep costs the square of its depth (200,000 nested <div> held it for minutes), and it
// reopens every formatting element a block closed in each block that follows (150 formatting tags
// closed by one paragraph made gigabytes of the paragraphs after it). One linear pass reads the
// page as the builder will, with a model of its stack and its formatting list, and gives back the
// text gumbo may be given:
//  - start tags that would open elements deeper than maxDepth are left out, with the end tags that
//    close them and the whole of the raw-text ones (style, script, ...); their text stays;
//  - the page ends where the elements the builder would make (those it adds and reopens counted)
//    pass maxElements, or where it would reopen formatting elements among left-out ones;
//  - a tag keeps its first kMaxTagAttributes attributes, and the page its first kMaxPageAttributes
//    (the tokenizer compares each attribute with the tag's earlier ones: n of them cost n²).
// Where the model cannot tell what the builder does, it counts an element more and closes one
// fewer, so the builder never makes more than a small multiple of what was counted.
//
//   auto bounded = HtmlMarkupBudget::bounded(html, 320, 80'000);
//   std::string_view text = bounded.changed ? std::string_view(bounded.html) : html;
//
// A pure function of its arguments; any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

class HtmlMarkupBudget {
public:
    static constexpr std::size_t kMaxTagAttributes = 128;
    static constexpr std::size_t kMaxPageAttributes = 100'000;

    struct Bounded {
        std::string html;         // the page to parse, when changed
        bool changed = false;     // tags were left out or the page ends early
        bool cut = false;         // the page ends early
        std::size_t elements = 0; // what the builder will make of the page given, as counted
    };

    static Bounded bounded(std::string_view html, int maxDepth, std::size_t maxElements);
};

} // namespace platform::detail
