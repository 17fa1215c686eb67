#include "platform/webengine/HtmlStyleBudget.h"

#include "platform/webengine/HtmlStyleTree.h"

#include <algorithm>

namespace platform::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr std::string_view kSpace = " \n\r\t";
// What litehtml splits a selector at.
constexpr std::string_view kCombinators = " \t>+~";

std::size_t nextNonSpace(std::string_view text, std::size_t pos) {
    return pos >= text.size() ? npos : text.find_first_not_of(kSpace, pos);
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kSpace);
    if (first == npos)
        return {};
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// The sheet without comments, removed as litehtml removes them: the first "/*" each time, to the
// next "*/" (or the end), so what stands on both sides is joined.
std::string withoutComments(std::string_view sheet, std::size_t& comments) {
    std::string out;
    out.reserve(sheet.size());
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        if (sheet[i] == '*' && !out.empty() && out.back() == '/') {
            out.pop_back();
            ++comments;
            const std::size_t end = sheet.find("*/", i + 1);
            if (end == npos)
                break;
            i = end + 1;
            continue;
        }
        out.push_back(sheet[i]);
    }
    return out;
}

std::size_t closingBrace(std::string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i;
        }
    }
    return npos;
}

// The parts between combinators, counted as if no parenthesis or bracket held one (litehtml
// keeps those together, so this never counts fewer).
std::size_t compoundsOf(std::string_view selector) {
    std::size_t compounds = 0;
    bool inside = false;
    for (char c : selector) {
        const bool part = kCombinators.find(c) == npos;
        compounds += part && !inside;
        inside = part;
    }
    return compounds;
}

} // namespace

std::string HtmlStyleBudget::bounded(std::string_view sheet) {
    std::size_t comments = 0;
    const std::string text = withoutComments(sheet, comments);
    std::string out;
    out.reserve(text.size());
    bool dropped = false;
    rules(text, 0, out, dropped);
    dropped_ = dropped_ || dropped;
    if (!dropped && comments <= kMaxComments)
        return std::string(sheet);
    // A <style> element's text must not end it.
    std::string written;
    written.reserve(out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        written += out[i];
        if (out[i] == '<' && i + 1 < out.size() && out[i + 1] == '/')
            written += ' ';
    }
    return written;
}

// The rules of a sheet or of an @media block, split where litehtml splits them, written each as
// "selectors{declarations}" with no brace inside either part, so litehtml splits the written
// sheet the same way.
void HtmlStyleBudget::rules(std::string_view text, int depth, std::string& out, bool& dropped) {
    std::size_t pos = nextNonSpace(text, 0);
    // The first "{" from pos, kept while still ahead: "}}}...{" would otherwise cost a search per brace.
    std::size_t open = text.find('{');
    while (pos != npos) {
        while (pos != npos && text[pos] == '@') {
            const std::size_t start = pos;
            pos = text.find_first_of("{;", pos);
            if (pos != npos && text[pos] == '{')
                pos = closingBrace(text, pos);
            atRule(text.substr(start, pos == npos ? npos : pos - start + 1), depth, out, dropped);
            pos = pos == npos ? npos : nextNonSpace(text, pos + 1);
        }
        if (pos == npos)
            break;
        if (open != npos && open < pos)
            open = text.find('{', pos);
        const std::size_t close = text.find('}', pos);
        if (open == npos || close == npos)
            break; // litehtml reads no further
        if (close > open && admit(text.substr(pos, open - pos))) {
            out += text.substr(pos, open - pos + 1);
            std::string declarations(text.substr(open + 1, close - open - 1));
            std::replace(declarations.begin(), declarations.end(), '{', ' ');
            out += declarations;
            out += "}\n";
        } else {
            dropped = true;
        }
        pos = nextNonSpace(text, close + 1);
    }
}

// An @import is kept as it is, an @media with its rules bounded; litehtml skips any other at-rule,
// and so does the written sheet.
void HtmlStyleBudget::atRule(std::string_view rule, int depth, std::string& out, bool& dropped) {
    if (rule.substr(0, 7) == "@import") {
        if (rule.find_first_of("{}") != npos) {
            dropped = true;
            return;
        }
        out += rule;
        out += rule.back() == ';' ? "\n" : ";\n";
        return;
    }
    if (rule.substr(0, 6) != "@media")
        return;
    const std::size_t open = rule.find('{');
    if (open == npos)
        return; // litehtml reads nothing from it
    if (depth >= kMaxMediaDepth || rule.substr(0, open).find('}') != npos) {
        dropped = true;
        return;
    }
    const std::size_t close = rule.rfind('}');
    out += rule.substr(0, open + 1);
    rules(rule.substr(open + 1, close != npos && close > open ? close - open - 1 : npos), depth + 1, out, dropped);
    out += "}\n";
}

// Takes a rule's selectors' cost (to parse, and to match over the tree) from what is left, when
// none has too many parts and they fit.
// litehtml splits the list at commas outside quotes, then each selector at every part, passing
// over the rest of it (its text and a string for each piece) once per part.
bool HtmlStyleBudget::admit(std::string_view selectors) {
    selectors = trimmed(selectors);
    std::size_t units = 0;
    std::size_t count = 0;
    std::uint64_t tests = 0;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i <= selectors.size(); ++i) {
        if (i < selectors.size() && (selectors[i] != ',' || quoted)) {
            quoted = quoted != (selectors[i] == '"');
            continue;
        }
        const std::string_view selector = trimmed(selectors.substr(start, i - start));
        const std::size_t compounds = compoundsOf(selector);
        if (compounds > static_cast<std::size_t>(kMaxSelectorParts))
            return false;
        units += compounds * (selector.size() + 48 * compounds);
        if (tree_) {
            // Each selector is tested against every element at least once.
            if (tests + tree_->size() > testsLeft_)
                return false;
            tests += tree_->cost(selector);
            if (tests > testsLeft_)
                return false;
        }
        ++count;
        start = i + 1;
    }
    if (units > left_ || tests > testsLeft_)
        return false;
    left_ -= units;
    testsLeft_ -= tests;
    selectors_ += count;
    return true;
}

} // namespace platform::detail
