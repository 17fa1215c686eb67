#pragma once

// HtmlStyleTree: the elements of a page as litehtml will style them (tag, id, classes, attribute
// names with the text boxes of their values, parent, depth, place among their parent's children,
// text boxes counted), and what a selector costs litehtml over them. litehtml tests every
// selector's last part against every element and, where it may match, walks on the way its
// combinators say, with no memo: a descendant combinator tries each ancestor in turn (recursing
// into the rest of the selector for each), "~" each earlier sibling, ">" and "+" one element; the
// structural pseudo-classes go through the siblings, :not tests its own part. A selector that
// fails late so costs about C(depth, parts) per element.
//
//   HtmlStyleTree tree;
//   int body = tree.add(-1, "body");
//   tree.addText(body, 3);
//   int p = tree.add(body, "p");
//   tree.setAttribute(p, "class", "note");
//   std::uint64_t tests = tree.cost("body p.note");
//
// cost() counts, by dynamic programming over the tree in linear time per part, the most element
// tests (and sibling steps) litehtml can make for the selector while styling the page: where the
// model cannot tell whether a part matches (attribute values, pseudo-classes) it counts both ways'
// worst. Counts saturate at kSaturated. match() also gives the elements the selector may match
// (an upper bound: where the model cannot tell, it may) and the generated box it styles there:
// litehtml makes an element's ::before or ::after (one colon or two) for every rule that matches
// it, and each such rule adds the text of its content again. One thread at a time.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::detail {

class HtmlStyleTree {
public:
    static constexpr std::uint64_t kSaturated = 1'000'000'000'000ULL;

    // Which box of the elements it matches a selector styles: their own, or one litehtml generates.
    enum class Generated : std::uint8_t { none, before, after };
    struct Match {
        std::uint64_t tests = 0; // as cost()
        Generated generated = Generated::none;
        std::vector<char> elements; // by element: whether it may match (empty: none does)
    };

    // An element under parent (-1: the root), after the children added to parent so far; its index.
    int add(int parent, std::string_view tag);
    // Attributes as the page gives them; class and id are read as litehtml reads them.
    void setAttribute(int element, std::string_view name, std::string_view value);
    // Text children of parent: litehtml makes an element of each word and each space.
    void addText(int parent, std::size_t boxes);
    std::size_t size() const { return elements_.size(); }

    // 1 for an element under no other.
    int depth(int element) const { return elements_[element].depth; }
    // The text boxes attr(name) gives on an element (0 without that attribute).
    std::size_t attributeBoxes(int element, std::string_view name) const;
    // The most any of its attributes gives.
    std::size_t largestAttributeBoxes(int element) const;
    // The boxes litehtml makes of a text it generates: one per space or tab, one per word between
    // (it does not split ideographs there).
    static std::size_t generatedBoxes(std::string_view text);

    // The element tests litehtml makes for one selector (no commas) over the whole tree.
    std::uint64_t cost(std::string_view selector) const { return match(selector).tests; }
    Match match(std::string_view selector) const;

private:
    struct Attribute {
        int name;
        std::uint32_t valueLength;
        std::uint32_t boxes; // as generatedBoxes()
    };
    struct Element {
        int parent;
        int depth;
        int previous;            // the element sibling before it, or -1
        std::uint32_t position;  // children of its parent before it, text boxes included
        std::uint32_t children = 0;
        int tag;
        int id = -1;
        std::vector<int> classes;
        std::vector<Attribute> attributes;
    };
    struct Compound;
    struct Selector;

    int intern(std::string_view name, bool fold);
    int find(std::string_view name, bool fold) const;
    Selector parse(std::string_view selector) const;
    // The cost of testing one part against an element, and whether it may or must match.
    std::uint64_t test(const Compound& part, const Element& element, bool pseudo, bool& may, bool& must) const;
    void pass(const Selector& selector, bool pseudo, std::vector<std::uint64_t>& tests,
              std::vector<char>& mayMatch) const;

    std::vector<Element> elements_;
    std::vector<int> lastChild_; // by element: its last element child, or -1
    std::vector<int> rootChildren_;
    int lastRoot_ = -1;
    std::uint32_t rootPosition_ = 0;
    std::unordered_map<std::string, int> names_;
};

} // namespace platform::detail
