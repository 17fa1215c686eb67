#pragma once

// HtmlStyleBudget: what a page's style sheets may cost litehtml's parser, which re-splits a
// selector's whole text at each of its parts (time and memory grow with the square of the parts,
// its stack with their number: 40 KB of "a>a>..." took 13 GB), calls itself again for each @media
// inside another, and removes comments one at a time, moving the rest of the sheet each time.
//
//   HtmlStyleBudget budget;
//   text = budget.bounded(sheet);   // for each <style> and imported sheet of one page, in order
//
// Given the page's elements (HtmlStyleTree), it also counts what each selector costs litehtml's
// matching over them, the element tests of every rule against every element, against one budget of
// tests for the page's sheets; and the boxes of the text the rules generate (::before and ::after,
// one colon or two), against what the page's own text left of its budget of boxes. litehtml makes
// that text at styling time for every element a rule matches, a box per word and space of each
// string of its content, per word and space of the attribute each attr() names and a picture per
// url(), and makes it again for each further rule that styles the same generated box. So each
// element's ::before (and ::after) counts, over the rules that may match it, its box, and as many
// times its largest content as there are such rules; and each box as many times as it is deep,
// against what the page left of HtmlDocument::kMaxNestedBoxes.
//
// A sheet within the budget with few comments is given back as it is. Otherwise it comes back
// written again the way litehtml splits it: without comments, with the rules whose selectors have
// more than kMaxSelectorParts parts or would take the page over kUnits, over its tests or over its
// boxes dropped, with @media nested at most kMaxMediaDepth deep, and without the at-rules litehtml
// ignores. One thread at a time; a budget and its copies share the tree they were given.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::detail {

class HtmlStyleTree;

class HtmlStyleBudget {
public:
    // Bytes the parser may go through for a page's selectors, counting each part's pass over the
    // rest of its selector: ordinary sheets of a few megabytes fit.
    static constexpr std::size_t kUnits = 64 * 1024 * 1024;
    static constexpr int kMaxSelectorParts = 64;
    static constexpr int kMaxMediaDepth = 4;
    static constexpr int kMaxComments = 64;

    HtmlStyleBudget() = default;
    // maxTests: litehtml's element tests the sheets' selectors may cost over the tree's elements;
    // maxBoxes and maxNestedBoxes: the boxes their generated text may add, and those counted as
    // deep as they are.
    HtmlStyleBudget(std::shared_ptr<const HtmlStyleTree> tree, std::uint64_t maxTests,
                    std::size_t maxBoxes = std::numeric_limits<std::size_t>::max(),
                    double maxNestedBoxes = std::numeric_limits<double>::infinity());

    std::string bounded(std::string_view sheet);
    // For further sheets of the same page (the imported ones): what this budget left of the tests
    // and the boxes, with the rules it kept still counted, and a parser budget of their own.
    HtmlStyleBudget continued() const;
    // Whether any rule of this page was dropped.
    bool dropped() const { return dropped_; }
    // The selectors of the rules kept.
    std::size_t selectors() const { return selectors_; }
    // What is left of the tests.
    std::uint64_t testsLeft() const { return testsLeft_; }
    // The boxes the rules kept may generate.
    std::uint64_t generatedBoxes() const { return static_cast<std::uint64_t>(generatedBoxes_); }

private:
    // An element's ::before or ::after: the rules that style it and their largest content in boxes.
    struct GeneratedBox {
        std::uint32_t rules = 0;
        double content = 0;
    };
    void rules(std::string_view text, int depth, std::string& out, bool& dropped);
    void atRule(std::string_view rule, int depth, std::string& out, bool& dropped);
    bool admit(std::string_view selectors, std::string_view declarations);
    bool admitGenerated(const std::vector<std::pair<int, std::vector<char>>>& matches,
                        std::string_view declarations);

    std::shared_ptr<const HtmlStyleTree> tree_;
    std::uint64_t testsLeft_ = UINT64_MAX;
    std::size_t selectors_ = 0;
    std::size_t left_ = kUnits;
    bool dropped_ = false;
    double maxBoxes_ = std::numeric_limits<double>::infinity();
    double maxNestedBoxes_ = std::numeric_limits<double>::infinity();
    // Whole numbers: each box's count only grows, so a sum once past its budget stays past it.
    double generatedBoxes_ = 0;
    double generatedNestedBoxes_ = 0;
    std::vector<GeneratedBox> generated_; // two per element (::before, ::after), once a rule makes one
};

} // namespace platform::detail
