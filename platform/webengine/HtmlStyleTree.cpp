/*
 * Works out from above how many element tests litehtml needs to match one selector against a page.
 * The tree is filled first through add(), setAttribute() and addText(), in document order, because
 * positions and previous siblings are taken from what is already there. match() then has parse()
 * cut the selector into parts and the walks between them, and pass() goes over the elements once
 * per part, joining what test() says with the results of the part to its left. Names are compared
 * as numbers from one shared table, which only filling the tree extends.
 */
#include "platform/webengine/HtmlStyleTree.h"

#include <algorithm>

namespace platform::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Clamps after the sum is made, so the operands must not wrap first. Two values already at
// kSaturated add up to 2,000,000,000,000, far inside 64 bits.
std::uint64_t saturated(std::uint64_t value) {
    return std::min(value, HtmlStyleTree::kSaturated);
}

// Only A to Z change, whatever the locale, so the bytes of a UTF-8 letter pass through as they
// are. intern() and find() must fold alike, or selectors would miss names that are on the page.
std::string folded(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The result is a view into text and lives no longer than it. Once a first character is found, the
// search from the end cannot fail, so the length is at least 1.
std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The index after the bracket that closes the one at `open`, or npos.
std::size_t afterClosing(std::string_view text, std::size_t open) {
    // Round and square brackets share one depth, so either kind closes the other. For ":not([x])"
    // with open at 4 the depth goes 1, 2, 1, 0 and the result is 9. The character at open must be
    // an opening bracket, or the count starts wrong.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '(' || text[i] == '[')
            ++depth;
        else if ((text[i] == ')' || text[i] == ']') && --depth == 0)
            return i + 1;
    }
    return npos;
}

// How a part reaches the one to its left. The leftmost part has none, which makes pass() skip the
// walk and take the part's own test as the whole result.
enum class Walk : std::uint8_t { none, descendant, child, adjacent, general };

// litehtml styles the ::after of a part that names both.
HtmlStyleTree::Generated generatedOf(std::string_view name, HtmlStyleTree::Generated before) {
    return name == "after" || before == HtmlStyleTree::Generated::after ? HtmlStyleTree::Generated::after
                                                                        : HtmlStyleTree::Generated::before;
}

} // namespace

// One part of a selector between combinators, as litehtml reads it.
struct HtmlStyleTree::Compound {
    // Pseudo-classes are grouped by which siblings test() charges for: those up to the element,
    // those from it on, or all of them. exists can be decided from the tree; value cannot, as only
    // lengths of values are kept.
    enum class Kind : std::uint8_t { exists, value, firstSide, lastSide, allSiblings, negation, other };
    struct Condition {
        Kind kind;
        int name = -1;            // an attribute, or a class for classes
        std::size_t length = 0;   // of the parameter litehtml parses again at each test
        std::vector<Compound> negated;
    };
    bool anyTag = true;
    int tag = -1;
    std::vector<int> classes; // each -1 when no element has it
    bool unknownClass = false;
    bool hasId = false;
    int id = -1;
    Generated generated = Generated::none; // ::after or ::before (a match); any other matches nothing
    bool otherElement = false;
    std::vector<Condition> conditions; // attribute values and pseudo-classes
    bool pseudoClasses = false;
};

// parse() keeps parts and walks equally long whenever there is a part, and pass() relies on it by
// using one index for both.
struct HtmlStyleTree::Selector {
    std::vector<Compound> parts; // left to right
    std::vector<Walk> walks;     // walks[k]: from parts[k] to parts[k - 1]
    bool pseudoClasses = false;
};

// Numbers run 0, 1, 2 in order of first use, and a known name keeps its number. Tags, attribute
// names, classes and ids share the table; that does no harm because each is compared only with its
// own kind.
int HtmlStyleTree::intern(std::string_view name, bool fold) {
    std::string key = fold ? folded(name) : std::string(name);
    const auto [it, inserted] = names_.try_emplace(std::move(key), static_cast<int>(names_.size()));
    return it->second;
}

// Adds nothing, so matching leaves the tree as it was. Since intern() never gives a negative
// number, -1 means that nothing on the page has this name.
int HtmlStyleTree::find(std::string_view name, bool fold) const {
    const auto it = names_.find(fold ? folded(name) : std::string(name));
    return it == names_.end() ? -1 : it->second;
}

// The parent must have been added already, so every parent and previous sibling has a smaller
// index than the element. pass() depends on this to finish in one forward sweep.
int HtmlStyleTree::add(int parent, std::string_view tag) {
    Element element;
    element.parent = parent;
    element.depth = parent >= 0 ? elements_[parent].depth + 1 : 1;
    element.tag = intern(tag, true);
    const int index = static_cast<int>(elements_.size());
    if (parent >= 0) {
        element.previous = lastChild_[parent];
        // The count before the increment is the element's own place. In a body that got
        // addText(body, 3), the first p has position 3 and no previous element, and the body then
        // has 4 children.
        element.position = elements_[parent].children++;
        lastChild_[parent] = index;
    } else {
        element.previous = lastRoot_;
        element.position = rootPosition_++;
        lastRoot_ = index;
    }
    elements_.push_back(std::move(element));
    // Grows in step with elements_, as both are read with the same index.
    lastChild_.push_back(-1);
    return index;
}

void HtmlStyleTree::setAttribute(int element, std::string_view name, std::string_view value) {
    Element& e = elements_[element];
    const int key = intern(name, true);
    // Only the length and box count are kept, not the value. They are clamped before the cast,
    // because a larger size would otherwise wrap to a small number and lower the cost.
    e.attributes.push_back(
        {key, static_cast<std::uint32_t>(std::min<std::size_t>(value.size(), UINT32_MAX)),
         static_cast<std::uint32_t>(std::min<std::size_t>(generatedBoxes(value), UINT32_MAX))});
    if (folded(name) == "class") {
        // Split at spaces only, compared without case.
        std::size_t start = 0;
        // Empty pieces are skipped: "a  b" gives a at 0 to 1, nothing at 2, then b at 3 to 4. Each
        // step moves start past end, so the loop also finishes on an empty value, after one turn.
        while (start <= value.size()) {
            const std::size_t end = std::min(value.find(' ', start), value.size());
            if (end > start)
                e.classes.push_back(intern(value.substr(start, end - start), true));
            start = end + 1;
        }
    } else if (folded(name) == "id") {
        e.id = intern(value, true);
    }
}

// An attribute set more than once counts with its largest value. A name unknown to the page gives
// key -1, which no attribute has, and so 0.
std::size_t HtmlStyleTree::attributeBoxes(int element, std::string_view name) const {
    const int key = find(name, true);
    std::size_t boxes = 0;
    for (const Attribute& attribute : elements_[element].attributes)
        if (attribute.name == key)
            boxes = std::max<std::size_t>(boxes, attribute.boxes);
    return boxes;
}

std::size_t HtmlStyleTree::largestAttributeBoxes(int element) const {
    std::size_t boxes = 0;
    for (const Attribute& attribute : elements_[element].attributes)
        boxes = std::max<std::size_t>(boxes, attribute.boxes);
    return boxes;
}

std::size_t HtmlStyleTree::generatedBoxes(std::string_view text) {
    std::size_t boxes = 0;
    bool word = false;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\t';
        // Adds one for every space or tab and one for the first character of each word: "ab  c"
        // gives 1 for ab, 2 for the spaces and 1 for c, 4 in all.
        boxes += space || !word;
        word = !space;
    }
    return boxes;
}

void HtmlStyleTree::addText(int parent, std::size_t boxes) {
    // Text takes up places without becoming an element: it moves the position of later siblings
    // but is never their previous one.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(boxes, UINT32_MAX / 2));
    if (parent >= 0)
        elements_[parent].children += count;
    else
        rootPosition_ += count;
}

// Splits as litehtml does: at spaces, tabs, '>', '+' and '~' outside brackets; of the combinators
// between two parts the rightmost other than a space counts. Each part's conditions are read as
// litehtml reads them (".", "#", "[...]", ":" and "::").
HtmlStyleTree::Selector HtmlStyleTree::parse(std::string_view text) const {
    Selector selector;
    std::vector<std::string_view> parts;
    std::vector<Walk> walks{Walk::none};
    Walk pending = Walk::none;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '>' || c == '+' || c == '~') {
            const Walk walk = c == '>' ? Walk::child : c == '+' ? Walk::adjacent : c == '~' ? Walk::general
                                                                                         : Walk::descendant;
            // A space gives way to a real combinator but never replaces one. In "a > b" pending
            // goes from descendant to child, and the second space leaves it at child.
            if (pending == Walk::none || pending == Walk::descendant)
                pending = walk;
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size()) {
            const char d = text[end];
            if (d == ' ' || d == '\t' || d == '>' || d == '+' || d == '~')
                break;
            if (d == '(' || d == '[') {
                // Jumping over the whole bracket keeps the '+' in ":nth-child(2n+1)" or a space in
                // an attribute value from ending the part. An unclosed bracket takes the rest of
                // the text.
                end = afterClosing(text, end);
                if (end == npos)
                    end = text.size();
                continue;
            }
            ++end;
        }
        // No walk is added before the first part, whose entry is already there, so a combinator at
        // the very start of the selector has no effect.
        if (!parts.empty())
            walks.push_back(pending == Walk::none ? Walk::descendant : pending);
        parts.push_back(text.substr(i, end - i));
        pending = Walk::none;
        i = end;
    }
    for (std::size_t k = 0; k < parts.size(); ++k) {
        const std::string_view part = parts[k];
        Compound compound;
        std::size_t at = part.find_first_of(".#[:");
        const std::string_view tag = part.substr(0, at);
        compound.anyTag = tag.empty() || tag == "*";
        // A tag that is not on the page becomes -1 and equals no element's tag, so test() needs no
        // special case for it.
        compound.tag = compound.anyTag ? -1 : find(tag, true);
        while (at != npos && at < part.size()) {
            const char c = part[at];
            if (c == '.' || c == '#') {
                const std::size_t next = part.find_first_of(".#[:", at + 1);
                const std::string_view name = part.substr(at + 1, next == npos ? npos : next - at - 1);
                if (c == '.') {
                    compound.classes.push_back(find(name, true));
                    compound.unknownClass = compound.unknownClass || name.empty();
                } else {
                    compound.hasId = true;
                    compound.id = find(name, true);
                }
                at = next;
            } else if (c == '[') {
                const std::size_t close = afterClosing(part, at);
                // close is one past the bracket, hence the 2: in "a[href=x]" at is 1 and close is
                // 9, which leaves the 6 characters of "href=x".
                const std::string_view inside = part.substr(at + 1, close == npos ? npos : close - at - 2);
                const std::size_t op = inside.find_first_of("]~=|$*^");
                Compound::Condition condition;
                condition.kind = op == npos ? Compound::Kind::exists : Compound::Kind::value;
                condition.name = find(trimmed(inside.substr(0, op)), true);
                condition.length = inside.size();
                compound.conditions.push_back(std::move(condition));
                at = close == npos ? npos : part.find_first_of(".#[:", close);
            } else { // ':'
                if (at + 1 < part.size() && part[at + 1] == ':') {
                    const std::size_t next = part.find_first_of(".#[:", at + 2);
                    const std::string name = folded(part.substr(at + 2, next == npos ? npos : next - at - 2));
                    if (name == "after" || name == "before")
                        compound.generated = generatedOf(name, compound.generated);
                    else
                        compound.otherElement = true;
                    at = next;
                    continue;
                }
                // For ":nth-child(2n+1)" next is 10 and close 16, so the parameter is the 4
                // characters "2n+1". next then moves behind the bracket, which is why the name
                // read below still holds the parameter and is cut at '(' again.
                std::size_t next = part.find_first_of(".#[:(", at + 1);
                std::string_view parameter;
                if (next != npos && part[next] == '(') {
                    const std::size_t close = afterClosing(part, next);
                    parameter = part.substr(next + 1, close == npos ? npos : close - next - 2);
                    next = close;
                }
                const std::string name =
                    folded(trimmed(part.substr(at + 1, (next == npos ? part.size() : next) - at - 1)));
                const std::string bare = name.substr(0, name.find('('));
                if (bare == "after" || bare == "before") {
                    compound.generated = generatedOf(bare, compound.generated);
                } else {
                    Compound::Condition condition;
                    condition.length = parameter.size();
                    if (bare == "first-child" || bare == "first-of-type" || bare == "nth-child" || bare == "nth-of-type")
                        condition.kind = Compound::Kind::firstSide;
                    else if (bare == "last-child" || bare == "last-of-type" || bare == "nth-last-child" ||
                             bare == "nth-last-of-type")
                        condition.kind = Compound::Kind::lastSide;
                    else if (bare == "only-child" || bare == "only-of-type")
                        condition.kind = Compound::Kind::allSiblings;
                    else if (bare == "not")
                        condition.kind = Compound::Kind::negation;
                    else
                        condition.kind = Compound::Kind::other;
                    // The inner text goes through parse() again and only its last part is kept. An
                    // empty parameter leaves negated empty, and test() then charges for the :not
                    // alone.
                    if (condition.kind == Compound::Kind::negation) {
                        // litehtml reads its parameter as one part.
                        Selector inner = parse(trimmed(parameter));
                        if (!inner.parts.empty())
                            condition.negated.push_back(std::move(inner.parts.back()));
                    }
                    compound.conditions.push_back(std::move(condition));
                    compound.pseudoClasses = true;
                }
                at = next == npos ? npos : part.find_first_of(".#[:", next);
            }
        }
        selector.pseudoClasses = selector.pseudoClasses || compound.pseudoClasses;
        selector.parts.push_back(std::move(compound));
    }
    selector.walks = std::move(walks);
    return selector;
}

// may is false only where the part is taken not to match, must is true only where it is taken to
// match; both are needed since may widens the result while must ends a walk early. The cost goes
// on growing after a condition has failed, which keeps it an upper figure. A wrong tag is the
// exception: it ends at once with 1.
std::uint64_t HtmlStyleTree::test(const Compound& part, const Element& element, bool pseudo, bool& may,
                                  bool& must) const {
    std::uint64_t cost = 1;
    may = must = false;
    if (!part.anyTag && part.tag != element.tag)
        return cost;
    may = must = true;
    for (const int name : part.classes) {
        // Each class is compared with all of the element's.
        cost += element.classes.size();
        if (name < 0 || std::find(element.classes.begin(), element.classes.end(), name) == element.classes.end())
            may = must = false;
    }
    // Comes after the classes because it brings back a may they cleared for the empty name. The id
    // and the conditions below can still clear it.
    if (part.unknownClass)
        may = true, must = false;
    // The check for a negative id matters: an element without an id also holds -1, and the two
    // would otherwise count as equal.
    if (part.hasId && (part.id < 0 || part.id != element.id))
        may = must = false;
    if (part.otherElement)
        may = must = false;
    const Element* parent = element.parent >= 0 ? &elements_[element.parent] : nullptr;
    for (const auto& condition : part.conditions) {
        if (condition.kind == Compound::Kind::exists || condition.kind == Compound::Kind::value) {
            const auto it = std::find_if(element.attributes.begin(), element.attributes.end(),
                                         [&](const Attribute& a) { return a.name == condition.name; });
            if (it == element.attributes.end() || condition.name < 0) {
                may = must = false;
                continue;
            }
            if (condition.kind == Compound::Kind::value) {
                cost += it->valueLength / 64 + condition.length / 64;
                must = false;
            }
            continue;
        }
        if (!pseudo)
            continue; // flagged for the second pass, a match for now
        // From here the outcome is open, so must goes and walks in the second pass can no longer
        // stop at this element. That can make the second pass dearer than the first.
        must = false;
        if (!parent) {
            may = false;
            continue;
        }
        // For an element at position 2 among 5 children the first side costs 3, the last side 3
        // and all siblings 5. position is below the parent's children, as add() raised that count,
        // so the subtraction cannot go below 1.
        switch (condition.kind) {
        case Compound::Kind::firstSide: cost += element.position + 1; break;
        case Compound::Kind::lastSide: cost += parent->children - element.position; break;
        case Compound::Kind::allSiblings: cost += parent->children; break;
        case Compound::Kind::negation: {
            // What the inner test says about matching is dropped and only its cost is kept; the
            // element may still match either way.
            cost += 1 + condition.length / 16;
            bool innerMay = false, innerMust = false;
            for (const Compound& negated : condition.negated)
                cost += test(negated, element, true, innerMay, innerMust);
            break;
        }
        default: cost += 1; break;
        }
    }
    return cost;
}

// One of litehtml's passes over the page for a selector: without the pseudo-classes (they match,
// marked) or with them. Gives each element's tests, and where the selector may match.
void HtmlStyleTree::pass(const Selector& selector, bool pseudo, std::vector<std::uint64_t>& tests,
                         std::vector<char>& mayMatch) const {
    const std::size_t n = elements_.size();
    std::vector<std::uint64_t> cost(n), previousCost(n);
    std::vector<char> may(n), must(n), previousMay(n), previousMust(n);
    for (std::size_t k = 0; k < selector.parts.size(); ++k) {
        // After the swap the previous vectors hold the part to the left. The others hold stale
        // values, but each entry is written before the next swap makes it readable.
        std::swap(cost, previousCost);
        std::swap(may, previousMay);
        std::swap(must, previousMust);
        const Compound& part = selector.parts[k];
        const Walk walk = selector.walks[k];
        // Over the previous part's results: along each element's ancestors (sums, the nearest that
        // must match, whether any may), and along its parent's children so far (slot n: the roots').
        std::vector<std::uint64_t> sum, siblingSum, stopSum;
        std::vector<int> nearestMust;
        std::vector<char> anyMay, siblingMay, siblingMust, stopped;
        if (walk == Walk::descendant) {
            sum.resize(n);
            nearestMust.resize(n);
            anyMay.resize(n);
        } else if (walk == Walk::general) {
            siblingSum.assign(n + 1, 0);
            stopSum.assign(n + 1, 0);
            siblingMay.assign(n + 1, 0);
            siblingMust.assign(n + 1, 0);
            stopped.assign(n + 1, 0);
        }
        for (std::size_t e = 0; e < n; ++e) {
            const Element& element = elements_[e];
            const int parent = element.parent;
            bool partMay = false, partMust = false;
            std::uint64_t tests = test(part, element, pseudo, partMay, partMust);
            bool resultMay = partMay, resultMust = partMust;
            if (walk != Walk::none) {
                std::uint64_t walked = 0;
                bool walkMay = false, walkMust = false;
                if (parent < 0) {
                    // litehtml gives up on an element without a parent at once.
                } else if (walk == Walk::descendant) {
                    // Ancestors are tried upwards until one must match, and the sum of that
                    // stretch is a difference of two running sums. For "div p" on html, body, div,
                    // p with a cost of 1 each, the sum at div is 3 and at body 2, so p walks 1.
                    // Had no ancestor been certain, it would walk all 3.
                    const int stop = nearestMust[parent];
                    const std::uint64_t above =
                        stop >= 0 && elements_[stop].parent >= 0 ? sum[elements_[stop].parent] : 0;
                    walked = sum[parent] - above;
                    walkMay = anyMay[parent];
                    walkMust = stop >= 0;
                } else if (walk == Walk::child) {
                    walked = previousCost[parent];
                    walkMay = previousMay[parent];
                    walkMust = previousMust[parent];
                } else if (walk == Walk::adjacent) {
                    // Text counts in the steps but not as the neighbour: after 3 text boxes and an
                    // h1, a p has position 4 and pays 5 plus the cost of the h1.
                    walked = element.position + 1; // the steps to it through the children
                    if (element.previous >= 0) {
                        walked += previousCost[element.previous];
                        walkMay = previousMay[element.previous];
                        walkMust = previousMust[element.previous];
                    }
                } else {
                    const std::size_t slot = static_cast<std::size_t>(parent);
                    walked = element.position + 1 + (stopped[slot] ? stopSum[slot] : siblingSum[slot]);
                    walkMay = siblingMay[slot];
                    walkMust = siblingMust[slot];
                }
                // The walk is paid for only if the part itself may match; otherwise the element
                // costs its own test alone.
                if (partMay)
                    tests = saturated(tests + walked);
                resultMay = partMay && walkMay;
                resultMust = partMust && walkMust;
            }
            // Inside this loop tests is the number for one element and hides the output vector of
            // the same name, which is set after the loops.
            cost[e] = tests;
            may[e] = resultMay;
            must[e] = resultMust;
            if (walk == Walk::descendant) {
                // These running sums are not clamped, since the difference taken from them for a
                // descendant walk would then be wrong.
                const std::uint64_t base = parent >= 0 ? sum[parent] : 0;
                sum[e] = base + previousCost[e];
                nearestMust[e] = previousMust[e] ? static_cast<int>(e) : parent >= 0 ? nearestMust[parent] : -1;
                anyMay[e] = previousMay[e] || (parent >= 0 && anyMay[parent]);
            } else if (walk == Walk::general) {
                const std::size_t slot = parent >= 0 ? static_cast<std::size_t>(parent) : n;
                // Siblings are added up from the first child, and the first that must match is the
                // last one counted. Updating after the element has read its slot keeps it from
                // counting as its own sibling.
                if (!stopped[slot]) {
                    siblingSum[slot] += previousCost[e];
                    if (previousMust[e]) {
                        stopped[slot] = 1;
                        stopSum[slot] = siblingSum[slot];
                    }
                }
                siblingMay[slot] = siblingMay[slot] || previousMay[e];
                siblingMust[slot] = siblingMust[slot] || previousMust[e];
            }
        }
    }
    tests = std::move(cost);
    mayMatch = std::move(may);
}

HtmlStyleTree::Match HtmlStyleTree::match(std::string_view text) const {
    const Selector selector = parse(text);
    Match found;
    // The elements stay empty here, while otherwise there is one entry per element; callers must
    // check before indexing.
    if (selector.parts.empty() || elements_.empty())
        return found;
    // litehtml reads the pseudo-elements of the rightmost part only.
    found.generated = selector.parts.back().generated;
    std::vector<std::uint64_t> first, second;
    std::vector<char> matched, unused;
    pass(selector, false, first, matched);
    // The second pass is left out when nothing may match in the first, and second then stays
    // empty, which the sum below tests for.
    if (selector.pseudoClasses && std::find(matched.begin(), matched.end(), 1) != matched.end())
        pass(selector, true, second, unused);
    // Where the first pass matches, litehtml tests again with the pseudo-classes; and a layout that
    // changes which media rules hold tests those elements again, both ways.
    std::uint64_t total = 0;
    for (std::size_t e = 0; e < first.size(); ++e) {
        total = saturated(total + first[e]);
        // An element with 3 tests in the first pass and 5 in the second adds 3 + 3 + 10 = 16 if it
        // may match, 6 if the selector has no pseudo-classes, and just 3 if it cannot match.
        if (matched[e])
            total = saturated(total + first[e] + (second.empty() ? 0 : saturated(2 * second[e])));
    }
    found.tests = total;
    // These come from the first pass, where pseudo-classes count as matching, so an element is
    // listed even if the second pass would rule it out.
    found.elements = std::move(matched);
    return found;
}

} // namespace platform::detail
