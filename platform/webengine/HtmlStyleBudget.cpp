#include "platform/webengine/HtmlStyleBudget.h"

#include "platform/webengine/HtmlStyleTree.h"

#include <algorithm>
#include <utility>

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

// Whether a name is `lower` in any case, as litehtml compares property and function names.
bool named(std::string_view name, std::string_view lower) {
    return std::equal(name.begin(), name.end(), lower.begin(), lower.end(), [](char a, char b) {
        return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
    });
}

// What one content value makes litehtml generate: the boxes of its double-quoted strings and a
// picture per url(), and the text of the attributes its attr()s name ("" where the name is not
// plain: the element's largest then counts).
struct Content {
    double fixed = 0;
    std::vector<std::string> attributes;
};

// The content values of a rule's declarations, read as litehtml reads them: split at ';' outside
// quotes, a declaration named "content" in any case, and its value from the left as litehtml
// generates it: a string to the next '"', a function's parameters to the next ')', and anything
// else a function's name.
std::vector<Content> contentsOf(std::string_view declarations) {
    std::vector<Content> contents;
    std::size_t start = 0;
    while (start < declarations.size()) {
        std::size_t end = start;
        while (end < declarations.size() && declarations[end] != ';') {
            const char c = declarations[end];
            if (c == '"' || c == '\'') {
                const std::size_t close = declarations.find(c, end + 1);
                end = close == npos ? declarations.size() : close + 1;
            } else {
                ++end;
            }
        }
        const std::string_view declaration = declarations.substr(start, end - start);
        start = end + 1;
        const std::size_t colon = declaration.find(':');
        if (colon == npos || !named(trimmed(declaration.substr(0, colon)), "content"))
            continue;
        const std::string_view value = declaration.substr(colon + 1);
        Content content;
        std::string function;
        for (std::size_t i = 0; i < value.size();) {
            if (value[i] != '"' && value[i] != '(') {
                function += value[i++];
                continue;
            }
            const std::size_t close = value.find(value[i] == '"' ? '"' : ')', i + 1);
            const std::string_view inside = value.substr(i + 1, close == npos ? npos : close - i - 1);
            const std::string_view name = trimmed(function);
            if (value[i] == '"') {
                content.fixed += double(HtmlStyleTree::generatedBoxes(inside));
            } else if (named(name, "url")) {
                content.fixed += 1;
            } else if (named(name, "attr")) {
                const std::string_view attribute = trimmed(inside);
                const bool plain = attribute.find_first_of("!\"'") == npos;
                content.attributes.emplace_back(plain ? attribute : std::string_view());
            }
            function.clear();
            i = close == npos ? value.size() : close + 1;
        }
        contents.push_back(std::move(content));
    }
    return contents;
}

// The most boxes any of the contents makes on an element.
double contentBoxes(const std::vector<Content>& contents, const HtmlStyleTree& tree, int element) {
    double most = 0;
    for (const Content& content : contents) {
        double boxes = content.fixed;
        for (const std::string& attribute : content.attributes)
            boxes += double(attribute.empty() ? tree.largestAttributeBoxes(element)
                                              : tree.attributeBoxes(element, attribute));
        most = std::max(most, boxes);
    }
    return most;
}

} // namespace

HtmlStyleBudget::HtmlStyleBudget(std::shared_ptr<const HtmlStyleTree> tree, std::uint64_t maxTests,
                                 std::size_t maxBoxes, double maxNestedBoxes)
    : tree_(std::move(tree)), testsLeft_(maxTests), maxBoxes_(double(maxBoxes)),
      maxNestedBoxes_(maxNestedBoxes) {}

HtmlStyleBudget HtmlStyleBudget::continued() const {
    HtmlStyleBudget next = *this;
    next.selectors_ = 0;
    next.left_ = kUnits;
    next.dropped_ = false;
    return next;
}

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
        std::string declarations(text.substr(open + 1, close > open ? close - open - 1 : 0));
        std::replace(declarations.begin(), declarations.end(), '{', ' ');
        if (close > open && admit(text.substr(pos, open - pos), declarations)) {
            out += text.substr(pos, open - pos + 1);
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
bool HtmlStyleBudget::admit(std::string_view selectors, std::string_view declarations) {
    selectors = trimmed(selectors);
    std::size_t units = 0;
    std::size_t count = 0;
    std::uint64_t tests = 0;
    std::vector<std::pair<int, std::vector<char>>> generating; // ::after (1) or ::before (0), where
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
            HtmlStyleTree::Match match = tree_->match(selector);
            tests += match.tests;
            if (tests > testsLeft_)
                return false;
            if (match.generated != HtmlStyleTree::Generated::none && !match.elements.empty())
                generating.emplace_back(match.generated == HtmlStyleTree::Generated::after,
                                        std::move(match.elements));
        }
        ++count;
        start = i + 1;
    }
    if (units > left_ || tests > testsLeft_ || !admitGenerated(generating, declarations))
        return false;
    left_ -= units;
    testsLeft_ -= tests;
    selectors_ += count;
    return true;
}

} // namespace platform::detail

namespace platform::detail {

// Counts the boxes of a rule's ::before or ::after over the elements it may match: each element's
// box once, its largest content once for every rule that styles it. Nothing is counted when they
// would take the page over its boxes.
bool HtmlStyleBudget::admitGenerated(const std::vector<std::pair<int, std::vector<char>>>& matches,
                                     std::string_view declarations) {
    if (matches.empty())
        return true;
    const std::vector<Content> contents = contentsOf(declarations);
    if (generated_.empty())
        generated_.resize(2 * tree_->size());
    // The box itself one deeper than its element, its text two.
    const auto boxesOf = [](const GeneratedBox& box) {
        return box.rules ? 1 + double(box.rules) * box.content : 0;
    };
    const auto nestedOf = [](const GeneratedBox& box, double depth) {
        return box.rules ? depth + 1 + double(box.rules) * box.content * (depth + 2) : 0;
    };
    std::vector<std::pair<std::size_t, GeneratedBox>> before;
    double boxes = generatedBoxes_, nested = generatedNestedBoxes_;
    const auto fits = [&] { return boxes <= maxBoxes_ && nested <= maxNestedBoxes_; };
    for (const auto& [after, elements] : matches)
        for (std::size_t e = 0; e < elements.size() && fits(); ++e) {
            if (!elements[e])
                continue;
            const std::size_t slot = 2 * e + std::size_t(after);
            GeneratedBox& box = generated_[slot];
            before.emplace_back(slot, box);
            const double depth = tree_->depth(int(e));
            boxes -= boxesOf(box);
            nested -= nestedOf(box, depth);
            box.rules = std::min<std::uint32_t>(box.rules, UINT32_MAX - 1) + 1;
            box.content = std::max(box.content, contentBoxes(contents, *tree_, int(e)));
            boxes += boxesOf(box);
            nested += nestedOf(box, depth);
        }
    if (fits()) {
        generatedBoxes_ = boxes;
        generatedNestedBoxes_ = nested;
        return true;
    }
    for (auto it = before.rbegin(); it != before.rend(); ++it)
        generated_[it->first] = it->second;
    return false;
}

} // namespace platform::detail
