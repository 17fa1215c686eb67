#pragma once

// HtmlStyleBudget: what a page's style sheets may cost litehtml's parser, which re-splits a
// selector's whole text at each of its parts (time and memory grow with the square of the parts,
// its stack with their number: 40 KB of "a>a>..." took 13 GB), calls itself again for each @media
// inside another, and removes comments one at a time, moving the rest of the sheet each time.
//
//   HtmlStyleBudget budget;
//   text = budget.bounded(sheet);   // for each <style> and imported sheet of one page, in order
//
// A sheet within the budget with few comments is given back as it is. Otherwise it comes back
// written again the way litehtml splits it: without comments, with the rules whose selectors have
// more than kMaxSelectorParts parts or would take the page over kUnits or over its count of
// selectors dropped, with @media nested at most kMaxMediaDepth deep, and without the at-rules
// litehtml ignores. One thread at a time.

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::detail {

class HtmlStyleBudget {
public:
    // Bytes the parser may go through for a page's selectors, counting each part's pass over the
    // rest of its selector: ordinary sheets of a few megabytes fit.
    static constexpr std::size_t kUnits = 64 * 1024 * 1024;
    static constexpr int kMaxSelectorParts = 64;
    static constexpr int kMaxMediaDepth = 4;
    static constexpr int kMaxComments = 64;

    // maxSelectors: the selectors the sheets may hold in all (litehtml tests each against every
    // element of the page).
    explicit HtmlStyleBudget(std::size_t maxSelectors = static_cast<std::size_t>(-1)) : maxSelectors_(maxSelectors) {}

    std::string bounded(std::string_view sheet);
    // Whether any rule of this page was dropped.
    bool dropped() const { return dropped_; }
    // The selectors of the rules kept.
    std::size_t selectors() const { return selectors_; }

private:
    void rules(std::string_view text, int depth, std::string& out, bool& dropped);
    void atRule(std::string_view rule, int depth, std::string& out, bool& dropped);
    bool admit(std::string_view selectors);

    std::size_t maxSelectors_;
    std::size_t selectors_ = 0;
    std::size_t left_ = kUnits;
    bool dropped_ = false;
};

} // namespace platform::detail
