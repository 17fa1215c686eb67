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
// tests for the page's sheets.
//
// A sheet within the budget with few comments is given back as it is. Otherwise it comes back
// written again the way litehtml splits it: without comments, with the rules whose selectors have
// more than kMaxSelectorParts parts or would take the page over kUnits or over its tests
// dropped, with @media nested at most kMaxMediaDepth deep, and without the at-rules litehtml
// ignores. One thread at a time; the tree must outlive the budget.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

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
    // maxTests: litehtml's element tests the sheets' selectors may cost over the tree's elements.
    HtmlStyleBudget(const HtmlStyleTree* tree, std::uint64_t maxTests) : tree_(tree), testsLeft_(maxTests) {}

    std::string bounded(std::string_view sheet);
    // Whether any rule of this page was dropped.
    bool dropped() const { return dropped_; }
    // The selectors of the rules kept.
    std::size_t selectors() const { return selectors_; }
    // What is left of the tests.
    std::uint64_t testsLeft() const { return testsLeft_; }

private:
    void rules(std::string_view text, int depth, std::string& out, bool& dropped);
    void atRule(std::string_view rule, int depth, std::string& out, bool& dropped);
    bool admit(std::string_view selectors);

    const HtmlStyleTree* tree_ = nullptr;
    std::uint64_t testsLeft_ = UINT64_MAX;
    std::size_t selectors_ = 0;
    std::size_t left_ = kUnits;
    bool dropped_ = false;
};

} // namespace platform::detail
