#include "platform/webengine/HtmlDocument.h"

#include "platform/webengine/HtmlContainer.h"
#include "platform/webengine/HtmlMarkupBudget.h"
#include "platform/webengine/HtmlStyleBudget.h"
#include "platform/webengine/HtmlStyleTree.h"

#include "platform/core/Log.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PictureHeader.h"

#include <gumbo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <unordered_set>
#include <utility>

namespace platform::detail {

namespace {

void warnStyleRulesDropped() {
    Log::warning("a page's style sheets are over their budget: some of their rules are not applied");
}

// The default look of HTML elements, after the CSS 2.1 sample style sheet, in the properties
// litehtml knows.
constexpr const char* kDefaultStyle = R"(
html, address, blockquote, body, dd, div, dl, dt, fieldset, form, frame, frameset, h1, h2, h3, h4, h5, h6,
noframes, ol, p, ul, center, dir, hr, menu, pre, article, aside, footer, header, main, nav, section, figure,
figcaption, details, summary, hgroup, legend { display: block; }
head, script, style, title, meta, link, base, noscript, template, param, area, datalist { display: none; }
li { display: list-item; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
tr { display: table-row; vertical-align: inherit; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
col { display: table-column; }
colgroup { display: table-column-group; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
caption { display: table-caption; text-align: center; }
body { margin: 8px; }
h1 { font-size: 2em; margin: .67em 0; }
h2 { font-size: 1.5em; margin: .75em 0; }
h3 { font-size: 1.17em; margin: .83em 0; }
h4, p, blockquote, ul, fieldset, form, ol, dl, dir, menu, pre, figure { margin: 1.12em 0; }
h5 { font-size: .83em; margin: 1.5em 0; }
h6 { font-size: .75em; margin: 1.67em 0; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
i, cite, em, var, address, dfn { font-style: italic; }
pre, tt, code, kbd, samp { font-family: monospace; }
pre { white-space: pre; }
big { font-size: 1.17em; }
small, sub, sup { font-size: .83em; }
sub { vertical-align: sub; }
sup { vertical-align: super; }
s, strike, del { text-decoration: line-through; }
u, ins { text-decoration: underline; }
hr { border-style: inset; border-width: 1px; border-color: #a0a0a0; margin: .5em 0; }
ol, ul, dir, menu, dd { margin-left: 0; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square; }
ol ul, ul ol, ul ul, ol ol { margin-top: 0; margin-bottom: 0; }
center { text-align: center; }
a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }
img { display: inline-block; border-width: 0; }
)";

// For pages whose tables nest too deep to lay out in time: every box a block, hidden parts hidden.
constexpr const char* kBlocksStyle = R"(
* { display: block !important; }
head, script, style, title, meta, link, base, noscript, template, param, area, datalist { display: none !important; }
)";

// Never destroyed, as sharedContext() below.
litehtml::css& blocksStyle() {
    static litehtml::css& css = *[] {
        auto* c = new litehtml::css;
        c->parse_stylesheet(kBlocksStyle, "", nullptr, nullptr);
        c->sort_selectors();
        return c;
    }();
    return css;
}

// The deepest nesting of table boxes (by their computed display, so styled divs count too): each
// level lays its cells out several times over, so the cost grows exponentially with it.
int tableDepth(const litehtml::element::ptr& root) {
    int deepest = 0;
    std::vector<std::pair<litehtml::element::ptr, int>> stack{{root, 0}};
    while (!stack.empty()) {
        auto [element, depth] = stack.back();
        stack.pop_back();
        if (!element)
            continue;
        const auto display = element->get_display();
        if (display == litehtml::display_table || display == litehtml::display_inline_table)
            deepest = std::max(deepest, ++depth);
        for (std::size_t i = element->get_children_count(); i-- > 0;)
            stack.emplace_back(element->get_child(static_cast<int>(i)), depth);
    }
    return deepest;
}

// Never destroyed: a page abandoned on a detached thread may still be styled or taken apart
// while the program's static objects go.
litehtml::context& sharedContext() {
    static litehtml::context& context = *[] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kDefaultStyle);
        return c;
    }();
    return context;
}

// ---- flattening of deep trees

bool isVoidElement(GumboTag tag) {
    switch (tag) {
    case GUMBO_TAG_AREA: case GUMBO_TAG_BASE: case GUMBO_TAG_BR: case GUMBO_TAG_COL: case GUMBO_TAG_EMBED:
    case GUMBO_TAG_HR: case GUMBO_TAG_IMG: case GUMBO_TAG_INPUT: case GUMBO_TAG_LINK: case GUMBO_TAG_META:
    case GUMBO_TAG_PARAM: case GUMBO_TAG_SOURCE: case GUMBO_TAG_TRACK: case GUMBO_TAG_WBR:
        return true;
    default:
        return false;
    }
}

void appendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += attribute ? "&quot;" : "\""; break;
        default:
            out += c;
        }
    }
}

std::string tagName(const GumboElement& element) {
    if (element.tag != GUMBO_TAG_UNKNOWN)
        return gumbo_normalized_tagname(element.tag);
    GumboStringPiece piece = element.original_tag;
    gumbo_tag_from_original_text(&piece);
    std::string name(piece.data ? piece.data : "", piece.data ? piece.length : 0);
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '-' || c == '_';
    });
    return plain ? name : "span";
}

bool plainAttributeName(const char* name) {
    if (!name || !*name)
        return false;
    for (const char* c = name; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '_' && *c != ':')
            return false;
    return true;
}

// gumbo frees its tree recursively, one frame per level: a page of a million unclosed tags would
// overflow the stack. Its allocations are kept here instead and freed all at once.
class GumboArena {
public:
    GumboArena() = default;
    GumboArena(const GumboArena&) = delete;
    GumboArena& operator=(const GumboArena&) = delete;
    ~GumboArena() {
        for (void* block : live_)
            std::free(block);
    }
    void install(GumboOptions& options) {
        options.allocator = &allocate;
        options.deallocator = &deallocate;
        options.userdata = this;
    }

private:
    static void* allocate(void* self, size_t size) {
        void* block = std::malloc(size);
        if (block)
            static_cast<GumboArena*>(self)->live_.insert(block);
        return block;
    }
    static void deallocate(void* self, void* block) {
        if (!block)
            return;
        static_cast<GumboArena*>(self)->live_.erase(block);
        std::free(block);
    }

    std::unordered_set<void*> live_;
};

// A span attribute's value as a browser reads it (leading digits, else 1), within [1, maximum].
long spanValue(const char* text, long maximum) {
    const char* c = text ? text : "";
    while (*c == ' ' || *c == '\t' || *c == '\n' || *c == '\r' || *c == '\f')
        ++c;
    if (*c == '+')
        ++c;
    long value = 0;
    bool digits = false;
    for (; *c >= '0' && *c <= '9'; ++c) {
        digits = true;
        value = std::min(maximum, value * 10 + (*c - '0'));
    }
    return digits ? std::clamp(value, 1L, maximum) : 1;
}

// The span attributes' limits, or 0 for other attributes.
long spanLimit(const char* name) {
    if (!name)
        return 0;
    if (std::strcmp(name, "colspan") == 0)
        return HtmlDocument::kMaxColspan;
    if (std::strcmp(name, "rowspan") == 0)
        return HtmlDocument::kMaxRowspan;
    return 0;
}

long colspanOf(const GumboElement& element) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, "colspan");
    return attribute ? spanValue(attribute->value, HtmlDocument::kMaxColspan) : 1;
}

long rowspanOf(const GumboElement& element) {
    const GumboAttribute* attribute = gumbo_get_attribute(&element.attributes, "rowspan");
    return attribute ? spanValue(attribute->value, HtmlDocument::kMaxRowspan) : 1;
}

// What litehtml would make of an element's children laid out as a table: any element may be
// made one by a style sheet, its children rows and their children cells, and its grid holds
// rows x the widest row's columns. Counted as elements are written, so a page stops at the
// element that would take it over the budget. `width` is the widest row below, `span` this
// element's own width as a row (where its next cell would start). litehtml starts a cell past each
// column whose cell in a row above still spans into this row (looked up at that cell's first
// column only, as it does): `spannedUntil` holds, by column, the row where such a span ends.
struct GridFrame {
    double rows = 0, width = 0, span = 0;
    std::vector<double> spannedUntil;
};

struct Walk {
    Walk(int maxDepth, std::size_t maxElements, double maxCells, std::size_t maxTextBoxes, bool write,
         HtmlStyleTree* tree)
        : maxDepth(maxDepth), maxElements(maxElements), maxCells(maxCells), maxTextBoxes(maxTextBoxes),
          write(write), tree(tree) {}
    int maxDepth;
    std::size_t maxElements;
    double maxCells;
    std::size_t maxTextBoxes;
    bool write; // false: only find whether the page needs writing again
    std::string out;
    std::size_t elements = 0;
    double cells = 0;
    std::size_t textBoxes = 0;
    // Each box counted at its depth in litehtml's tree (HtmlDocument::kMaxNestedBoxes).
    double maxNestedBoxes = HtmlDocument::kMaxNestedBoxes;
    double nestedBoxes = 0;
    bool deep = false, badSpan = false, cut = false;
    // Not writing: the tree of the elements given to litehtml is built, with their <style> texts.
    HtmlStyleTree* tree;
    std::vector<int> treeOpen; // the elements of the tree not yet closed
    int treeBody = -1;
    std::vector<std::string_view> styleTexts;
    // Writing: the <style> elements' texts as their budget bounds them, in the order met.
    std::vector<std::string> boundedStyles;
    std::size_t nextStyle = 0;
};

// Counts an element against the budget as a child of the innermost frames; false when it would
// go over.
bool admit(Walk& walk, std::vector<GridFrame>& open, long colspan, long rowspan, int depth) {
    if (walk.elements + 1 > walk.maxElements || walk.nestedBoxes + depth > walk.maxNestedBoxes)
        return false;
    double cells = walk.cells;
    std::size_t start = 0; // the column the element starts at as a cell
    if (!open.empty()) {
        GridFrame& parent = open.back();
        cells += parent.width; // one row more
        if (open.size() >= 2) {
            GridFrame& grandparent = open[open.size() - 2];
            const double row = grandparent.rows - 1; // the parent's place among its siblings
            const auto& until = grandparent.spannedUntil;
            // Each column skipped is a cell of the row, so the skips are bounded by the budget.
            start = static_cast<std::size_t>(parent.span);
            while (start < until.size() && until[start] > row)
                ++start;
            const double span = double(start) + double(colspan);
            if (span > grandparent.width)
                cells += grandparent.rows * (span - grandparent.width);
        }
    }
    if (cells > walk.maxCells)
        return false;
    walk.cells = cells;
    ++walk.elements;
    walk.nestedBoxes += depth;
    if (!open.empty()) {
        GridFrame& parent = open.back();
        parent.rows += 1;
        if (open.size() >= 2) {
            GridFrame& grandparent = open[open.size() - 2];
            if (rowspan > 1) {
                auto& until = grandparent.spannedUntil;
                if (until.size() <= start)
                    until.resize(start + 1, 0);
                until[start] = std::max(until[start], grandparent.rows - 1 + double(rowspan));
            }
            parent.span = double(start) + double(colspan);
            grandparent.width = std::max(grandparent.width, parent.span);
        }
    }
    return true;
}

// litehtml makes a box of each word, each white-space character and each CJK ideograph of a text.
// The length of `text` whose boxes fit in `room` and whose words are at most kMaxWordBytes; `boxes`
// is what that length makes.
std::size_t textThatFits(std::string_view text, std::size_t room, std::size_t& boxes) {
    boxes = 0;
    std::size_t wordStart = std::string_view::npos;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
        // U+4E00..U+9FCC: three bytes from E4 B8 80 to E9 BF 8C.
        bool ideograph = false;
        if (c >= 0xE4 && c <= 0xE9 && i + 2 < text.size()) {
            const unsigned code = ((c & 0x0Fu) << 12) |
                                  ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                                  (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            ideograph = code >= 0x4E00 && code <= 0x9FCC;
        }
        if (space || ideograph || wordStart == std::string_view::npos) {
            if (boxes + 1 > room)
                return i;
            ++boxes;
            wordStart = space || ideograph ? std::string_view::npos : i;
        } else if (i - wordStart >= HtmlDocument::kMaxWordBytes) {
            // A word too long to measure ends here, on a character's first byte.
            while (i > wordStart && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
                --i;
            return i;
        }
        i += ideograph ? 3 : 1;
    }
    return text.size();
}

// Walks the tree without recursion; when writing, elements below maxDepth give only their text,
// span attributes are brought within their limits, and the page ends where the budget runs out.
void walkTree(const GumboNode* document, Walk& walk) {
    // A page read in quirks mode is written so that it is read the same way again.
    if (walk.write && document->v.document.doc_type_quirks_mode != GUMBO_DOCTYPE_QUIRKS)
        walk.out = "<!DOCTYPE html>";
    struct Step {
        const GumboNode* node;
        int depth;
        bool close; // the end tag of an element already opened
        bool rawText;
        bool styleText;
    };
    std::vector<Step> stack;
    std::vector<GridFrame> open; // one per element written and not yet closed
    const GumboVector& top = document->v.document.children;
    for (unsigned i = top.length; i-- > 0;)
        stack.push_back({static_cast<const GumboNode*>(top.data[i]), 1, false, false, false});
    while (!stack.empty()) {
        const Step step = stack.back();
        stack.pop_back();
        const GumboNode* node = step.node;
        if (step.close) {
            open.pop_back();
            if (!walk.write)
                walk.treeOpen.pop_back();
            if (walk.write)
                walk.out += "</" + tagName(node->v.element) + ">";
            continue;
        }
        if (walk.cut)
            continue; // past the budget: only the end tags of what is open follow
        switch (node->type) {
        case GUMBO_NODE_TEXT:
        case GUMBO_NODE_WHITESPACE:
        case GUMBO_NODE_CDATA:
            if (step.styleText && !walk.write)
                walk.styleTexts.push_back(node->v.text.text);
            if (!step.styleText && !step.rawText) {
                const std::string_view text = node->v.text.text;
                // Text below the deepest element shown lands in that element.
                const double depth = std::min(step.depth, walk.maxDepth + 1);
                const double nestedRoom = std::max(0.0, std::floor((walk.maxNestedBoxes - walk.nestedBoxes) / depth));
                std::size_t room = walk.maxTextBoxes - walk.textBoxes;
                if (nestedRoom < double(room))
                    room = static_cast<std::size_t>(nestedRoom);
                std::size_t boxes = 0;
                const std::size_t fits = textThatFits(text, room, boxes);
                walk.textBoxes += boxes;
                walk.nestedBoxes += double(boxes) * depth;
                if (!walk.write)
                    walk.tree->addText(walk.treeOpen.empty() ? -1 : walk.treeOpen.back(), boxes);
                if (walk.write)
                    appendEscaped(walk.out, text.substr(0, fits), false);
                walk.cut = fits < text.size();
                break;
            }
            if (!walk.write)
                break;
            if (step.styleText)
                walk.out += walk.nextStyle < walk.boundedStyles.size() ? walk.boundedStyles[walk.nextStyle++] : "";
            else
                walk.out += node->v.text.text;
            break;
        case GUMBO_NODE_ELEMENT:
        case GUMBO_NODE_TEMPLATE: {
            const GumboElement& element = node->v.element;
            const bool shown = step.depth <= walk.maxDepth;
            const bool raw = element.tag == GUMBO_TAG_STYLE || element.tag == GUMBO_TAG_SCRIPT;
            walk.deep = walk.deep || !shown;
            if (shown) {
                if (!admit(walk, open, colspanOf(element), rowspanOf(element), step.depth)) {
                    walk.cut = true;
                    break;
                }
                if (walk.write)
                    walk.out += "<" + tagName(element);
                const int treeIndex =
                    walk.write ? -1 : walk.tree->add(walk.treeOpen.empty() ? -1 : walk.treeOpen.back(), tagName(element));
                if (element.tag == GUMBO_TAG_BODY && treeIndex >= 0)
                    walk.treeBody = treeIndex;
                for (unsigned i = 0; i < element.attributes.length; ++i) {
                    const auto* attribute = static_cast<const GumboAttribute*>(element.attributes.data[i]);
                    if (!walk.write && attribute->name)
                        walk.tree->setAttribute(treeIndex, attribute->name, attribute->value ? attribute->value : "");
                    const long limit = spanLimit(attribute->name);
                    const std::string span =
                        limit ? std::to_string(spanValue(attribute->value, limit)) : std::string();
                    walk.badSpan = walk.badSpan || (limit && span != (attribute->value ? attribute->value : ""));
                    if (!walk.write || !plainAttributeName(attribute->name))
                        continue;
                    walk.out += std::string(" ") + attribute->name + "=\"";
                    if (limit)
                        walk.out += span;
                    else
                        appendEscaped(walk.out, attribute->value ? attribute->value : "", true);
                    walk.out += "\"";
                }
                if (walk.write)
                    walk.out += ">";
                if (isVoidElement(element.tag))
                    break;
                open.emplace_back();
                if (!walk.write)
                    walk.treeOpen.push_back(treeIndex);
                stack.push_back({node, step.depth, true, false, false});
            } else if (raw) {
                break; // a style or script sheet out of place is dropped with its tag
            }
            for (unsigned i = element.children.length; i-- > 0;)
                stack.push_back({static_cast<const GumboNode*>(element.children.data[i]), step.depth + 1, false,
                                 shown && raw, shown && element.tag == GUMBO_TAG_STYLE});
            break;
        }
        default:
            break; // comments and the document node
        }
    }
}

// Hostile pages give boxes near the int limits: sums are made wide and brought back in range.
int clampedToInt(long long value) {
    return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Every element under root in document order with its placement (its box offset by every
// ancestor's, as litehtml places and draws it), summed on the way down instead of walking up from
// each element. visit(element, placement, depth).
template <typename Visit> void forEachPlaced(const litehtml::element::ptr& root, Visit visit) {
    struct Step {
        litehtml::element::ptr element;
        int originX, originY, depth;
    };
    std::vector<Step> stack{{root, 0, 0, 0}};
    while (!stack.empty()) {
        Step step = std::move(stack.back());
        stack.pop_back();
        if (!step.element)
            continue;
        litehtml::position placed = step.element->get_position();
        placed.x = clampedToInt(static_cast<long long>(placed.x) + step.originX);
        placed.y = clampedToInt(static_cast<long long>(placed.y) + step.originY);
        visit(step.element, placed, step.depth);
        for (std::size_t i = step.element->get_children_count(); i-- > 0;)
            stack.push_back(
                {step.element->get_child(static_cast<int>(i)), placed.x, placed.y, step.depth + 1});
    }
}

constexpr const char* kCutNoticeStyle = "border-top: 1px solid #a0a0a0; padding-top: 4px; color: #606060";

std::string cutNotice() {
    return std::string("<p style=\"") + kCutNoticeStyle + "\">" + HtmlDocument::kCutNotice + "</p>";
}

// The elements of a gumbo tree, counted without recursion.
std::size_t elementsUnder(const GumboNode* root) {
    std::size_t count = 0;
    std::vector<const GumboNode*> stack{root};
    while (!stack.empty()) {
        const GumboNode* node = stack.back();
        stack.pop_back();
        const GumboVector* children = nullptr;
        if (node->type == GUMBO_NODE_DOCUMENT) {
            children = &node->v.document.children;
        } else if (node->type == GUMBO_NODE_ELEMENT || node->type == GUMBO_NODE_TEMPLATE) {
            ++count;
            children = &node->v.element.children;
        }
        for (unsigned i = 0; children && i < children->length; ++i)
            stack.push_back(static_cast<const GumboNode*>(children->data[i]));
    }
    return count;
}

// A page that could not be prepared: only the notice.
HtmlDocument::Prepared unshowable() {
    HtmlDocument::Prepared prepared;
    prepared.html = "<!DOCTYPE html>" + cutNotice();
    prepared.cut = prepared.unshowable = true;
    return prepared;
}

// The page as preparedHtml() gives it, made where it runs (in the page helper): it allocates
// and computes only, and logs nothing.
HtmlDocument::Prepared prepare(std::string_view html, int maxDepth, std::size_t maxElements, double maxTableCells,
                               std::size_t maxTextBoxes) {
    using Prepared = HtmlDocument::Prepared;
    // gumbo is given only what it can build in time: its tree builder's work grows with the square
    // of the depth, and with every formatting element it reopens. The budget is looser than the
    // page's own, which the walk below keeps exactly.
    const HtmlMarkupBudget::Bounded bounded = HtmlMarkupBudget::bounded(html, 2 * maxDepth, 2 * maxElements);
    const std::string_view source = bounded.changed ? std::string_view(bounded.html) : html;
    GumboArena arena;
    GumboOptions options = kGumboDefaultOptions;
    // litehtml parses again recording every error with a copy of the open elements: a page with
    // many gets a well-formed copy of its tree instead.
    options.max_errors = static_cast<int>(HtmlDocument::kMaxParseErrors);
    arena.install(options);
    // The tree is not destroyed through gumbo: the arena frees it.
    GumboOutput* output = gumbo_parse_with_options(&options, source.data(), source.size());
    if (!output)
        return unshowable();

    Prepared prepared;
    prepared.parsed = elementsUnder(output->document);
    const bool manyErrors = output->errors.length >= HtmlDocument::kMaxParseErrors;
    auto tree = std::make_shared<HtmlStyleTree>();
    Walk walk(maxDepth, maxElements, maxTableCells, maxTextBoxes, false, tree.get());
    walkTree(output->document, walk);
    prepared.elements = walk.elements;
    const bool cut = walk.cut || bounded.cut;
    std::size_t textBoxes = walk.textBoxes;
    if (cut) {
        // The notice is one more paragraph at the body's end.
        const int notice = tree->add(walk.treeBody, "p");
        tree->setAttribute(notice, "style", kCutNoticeStyle);
        const std::size_t noticeBoxes = HtmlStyleTree::generatedBoxes(HtmlDocument::kCutNotice);
        tree->addText(notice, noticeBoxes);
        textBoxes += noticeBoxes;
    }
    // The <style> elements' rules, counted over the elements litehtml will have, their generated
    // text within what the page's own text left of its boxes.
    auto styles = std::make_shared<HtmlStyleBudget>(tree, HtmlDocument::kMaxSelectorTests,
                                                    maxTextBoxes - std::min(maxTextBoxes, textBoxes),
                                                    std::max(0.0, walk.maxNestedBoxes - walk.nestedBoxes));
    bool styled = false;
    std::vector<std::string> boundedStyles;
    for (const std::string_view text : walk.styleTexts) {
        boundedStyles.push_back(styles->bounded(text));
        styled = styled || boundedStyles.back() != text;
    }
    prepared.styleDropped = styles->dropped();
    prepared.selectors = styles->selectors();
    prepared.styleTestsLeft = styles->testsLeft();
    prepared.styles = std::move(styles);
    if (!bounded.changed && !manyErrors && !walk.deep && !walk.badSpan && !walk.cut && !styled) {
        prepared.html = std::string(html);
        return prepared;
    }
    prepared.cut = cut;
    Walk written(maxDepth, maxElements, maxTableCells, maxTextBoxes, true, tree.get());
    written.boundedStyles = std::move(boundedStyles);
    walkTree(output->document, written);
    if (prepared.cut)
        written.out += cutNotice(); // after the closed document, where any parser puts it in the body's end
    // litehtml parses what was written with gumbo again: it gets it only if gumbo takes it here.
    GumboArena checkArena;
    GumboOptions checkOptions = kGumboDefaultOptions;
    checkOptions.max_errors = 0;
    checkArena.install(checkOptions);
    if (!gumbo_parse_with_options(&checkOptions, written.out.data(), written.out.size()))
        return unshowable();
    prepared.html = std::move(written.out);
    return prepared;
}

} // namespace

HtmlDocument::Prepared HtmlDocument::preparedHtml(std::string_view html, int maxDepth,
                                                  std::size_t maxElements, double maxTableCells,
                                                  std::size_t maxTextBoxes) {
    Prepared prepared = prepare(html, maxDepth, maxElements, maxTableCells, maxTextBoxes);
    if (prepared.styleDropped)
        warnStyleRulesDropped();
    return prepared;
}

std::string HtmlDocument::flattenedHtml(std::string_view html, int maxDepth) {
    return preparedHtml(html, maxDepth).html;
}

HtmlDocument::HtmlDocument(std::string_view html, const std::string& baseUrl, StyleSheetSource styleSheets)
    : container_(std::make_unique<HtmlContainer>(baseUrl, std::move(styleSheets))) {
    // litehtml wants a terminated string; NUL bytes inside end the page, as they would its parser.
    Prepared prepared = preparedHtml(html);
    cut_ = prepared.cut;
    unshowable_ = prepared.unshowable;
    const std::string text = std::move(prepared.html);
    // The imported sheets share what the <style> elements left of the tests and the boxes, over
    // the same elements.
    container_->setImportedStyleBudget(prepared.styles);
    auto parse = [&](const char* source, litehtml::css* userStyles) {
        document_.reset();
        container_->beginParse();
        document_ = litehtml::document::createFromUTF8(source, container_.get(), &sharedContext(), userStyles);
    };
    parse(text.c_str(), nullptr);
    if (document_ && tableDepth(document_->root()) > kMaxTableDepth)
        parse(text.c_str(), &blocksStyle());
    if (document_ && tableDepth(document_->root()) > kMaxTableDepth)
        parse("", nullptr); // tables forced by the page's own !important rules: nothing is shown
    container_->setImportedStyleBudget(nullptr);
    if (container_->styleRulesDropped())
        warnStyleRulesDropped();
}

HtmlDocument::~HtmlDocument() {
    document_.reset(); // fonts are deleted through the container, so it goes last
}

const std::string& HtmlDocument::title() const {
    return container_->title();
}

const std::string& HtmlDocument::baseUrl() const {
    return container_->baseUrl();
}

const std::vector<std::string>& HtmlDocument::styleSheetUrls() const {
    return container_->styleSheetUrls();
}

const std::vector<std::string>& HtmlDocument::imageUrls() const {
    return container_->imageUrls();
}

bool HtmlDocument::setImage(const std::string& url, std::shared_ptr<Image> image) {
    auto sizeOf = [](const std::shared_ptr<Image>& picture) {
        return picture ? std::pair{picture->pixelWidth(), picture->pixelHeight()} : std::pair{0, 0};
    };
    if (container_->hasImage(url) && container_->image(url) == image)
        return needsLayout_; // the same picture again changes nothing
    const bool resized = sizeOf(container_->image(url)) != sizeOf(image);
    sizesChanged_ = sizesChanged_ || resized; // layout reads only the pictures' sizes
    container_->setImage(url, std::move(image));
    const auto& pictures = imageElements();
    const auto it = pictures.find(url);
    if (it == pictures.end()) {
        tiles_.clear(); // a background, which may be anywhere
        return needsLayout_;
    }
    for (const auto& [element, sizedByPicture] : it->second) {
        needsLayout_ = needsLayout_ || (resized && sizedByPicture);
        // Its tiles go now; should the layout move it, the tiles where it lands go then.
        const litehtml::position box = element->get_placement();
        dropTiles(double(box.y) - element->padding_top() - element->border_top(),
                  double(box.y) + box.height + element->padding_bottom() + element->border_bottom());
    }
    return needsLayout_;
}

const std::map<std::string, std::vector<std::pair<const litehtml::element*, bool>>>&
HtmlDocument::imageElements() {
    if (imageElements_)
        return *imageElements_;
    imageElements_.emplace();
    if (!document_)
        return *imageElements_;
    forEachPlaced(document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position&,
                                         int) {
        const char* tag = element->get_tagName();
        const char* src = tag && litehtml::t_strcasecmp(tag, "img") == 0 ? element->get_attr("src") : nullptr;
        if (std::string url = src ? container_->resolve(src) : std::string(); !url.empty()) {
            // An <img> given both sides (attributes or style) is laid out the same whatever its picture.
            const bool sizedByPicture =
                element->get_css_width().is_predefined() || element->get_css_height().is_predefined();
            (*imageElements_)[url].emplace_back(element.get(), sizedByPicture);
        }
    });
    return *imageElements_;
}

std::vector<HtmlDocument::Box> HtmlDocument::boxes() const {
    std::vector<Box> found;
    if (!document_)
        return found;
    found.reserve(elementCount_);
    forEachPlaced(document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position& box,
                                         int) {
        const long long top = static_cast<long long>(element->padding_top()) + element->border_top();
        const long long left = static_cast<long long>(element->padding_left()) + element->border_left();
        found.push_back({element.get(), clampedToInt(box.x - left), clampedToInt(box.y - top),
                         clampedToInt(box.width + left + element->padding_right() + element->border_right()),
                         clampedToInt(box.height + top + element->padding_bottom() + element->border_bottom())});
    });
    return found;
}

namespace {

// Whether a box paints anything of its own around its content: an inline box that does is drawn
// with all its words, one that does not lets each word be drawn or skipped alone.
bool paintsBox(litehtml::element& element) {
    if (element.border_left() > 0 || element.border_right() > 0 || element.border_top() > 0 ||
        element.border_bottom() > 0)
        return true;
    const litehtml::background* background = element.get_background(true);
    return background && (background->m_color.alpha > 0 || !background->m_image.empty());
}

} // namespace

const std::vector<HtmlDocument::Extent>& HtmlDocument::extents() const {
    if (extents_)
        return *extents_;
    extents_.emplace();
    if (!document_)
        return *extents_;
    auto& found = *extents_;
    struct Reach {
        int depth;
        long long above, below;
    };
    std::vector<Reach> reaches;
    found.reserve(elementCount_);
    reaches.reserve(elementCount_);
    forEachPlaced(document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position& box,
                                         int depth) {
        // A word's glyphs and underline may reach past its box by up to a line (and its italic
        // overhang as far across).
        const long long ink = (element->get_children_count() == 0 ? static_cast<long long>(box.height) : 0) + 4;
        const bool placedAlone = element->get_element_position() == litehtml::element_position_static;
        // An inline box that paints its background and borders around its words, line by line,
        // from the words it is given, is drawn whole or not at all.
        const bool inlineBox =
            element->get_display() == litehtml::display_inline && element->get_children_count() > 0;
        const bool whole = inlineBox && paintsBox(*element);
        const long long above = static_cast<long long>(element->padding_top()) + element->border_top();
        const long long below = static_cast<long long>(element->padding_bottom()) + element->border_bottom();
        const long long before = static_cast<long long>(element->padding_left()) + element->border_left();
        const long long after = static_cast<long long>(element->padding_right()) + element->border_right();
        found.push_back({element.get(), box.y - above - ink, static_cast<long long>(box.y) + box.height + below + ink,
                         box.x - before - ink, static_cast<long long>(box.x) + box.width + after + ink, 0,
                         placedAlone, whole});
        reaches.push_back({depth, inlineBox ? std::max(above, before) : 0, inlineBox ? std::max(below, after) : 0});
    });
    elementCount_ = found.size();
    // Each subtree's area and end, from the last element back: a parent takes in its children's.
    std::vector<std::size_t> open; // indices whose subtree is still being closed, deepest last
    for (std::size_t i = found.size(); i-- > 0;) {
        Extent& extent = found[i];
        extent.end = i + 1;
        while (!open.empty() && reaches[open.back()].depth > reaches[i].depth) {
            const Extent& child = found[open.back()];
            extent.top = std::min(extent.top, child.top - reaches[i].above);
            extent.bottom = std::max(extent.bottom, child.bottom + reaches[i].below);
            extent.left = std::min(extent.left, child.left - reaches[i].above);
            extent.right = std::max(extent.right, child.right + reaches[i].below);
            extent.end = std::max(extent.end, child.end);
            extent.skippable = extent.skippable && child.skippable;
            open.pop_back();
        }
        open.push_back(i);
    }
    return found;
}

std::vector<litehtml::element*> HtmlDocument::skipOutside(long long left, long long top, long long right,
                                                          long long bottom) const {
    // litehtml walks the whole tree for each layer it paints (and each point it tests), however
    // little of the page is asked for: the subtrees outside are marked skipped meanwhile.
    std::vector<litehtml::element*> hidden;
    const auto& found = extents();
    for (std::size_t i = 0; i < found.size();) {
        const Extent& extent = found[i];
        const bool inside = extent.bottom >= top && extent.top <= bottom && extent.right >= left && extent.left <= right;
        if (!extent.skippable || inside) {
            i = extent.whole ? extent.end : i + 1;
            continue;
        }
        if (!extent.element->skip()) {
            extent.element->skip(true);
            hidden.push_back(extent.element);
        }
        i = extent.end;
    }
    return hidden;
}

void HtmlDocument::dropTiles(double top, double bottom) {
    const long first = static_cast<long>(std::floor(std::max(0.0, top) / kTileHeight));
    const long last = static_cast<long>(std::floor(std::max(0.0, bottom) / kTileHeight));
    for (auto it = tiles_.begin(); it != tiles_.end();)
        it = it->first.row >= first && it->first.row <= last ? tiles_.erase(it) : std::next(it);
}

void HtmlDocument::dropChangedTiles(const std::vector<Box>& before, const std::vector<Box>& after) {
    if (before.size() != after.size()) {
        tiles_.clear();
        return;
    }
    for (std::size_t i = 0; i < before.size() && !tiles_.empty(); ++i) {
        const Box& was = before[i];
        const Box& is = after[i];
        if (was == is)
            continue;
        const litehtml::element& element = *is.element;
        // A box that only grew or shrank at the bottom (a container around a new picture) changes
        // its bottom edge only, unless its background picture or rounded corners move with it.
        const bool heightOnly =
            was.element == is.element && was.x == is.x && was.y == is.y && was.width == is.width;
        auto nonZero = [&](const char* property) {
            const char* value = element.get_style_property(property, false, "0");
            return value && std::strtod(value, nullptr) != 0;
        };
        auto* tag = const_cast<litehtml::element*>(&element);
        const litehtml::background* background = tag->get_background(true);
        if (heightOnly && !(background && !background->m_image.empty()) &&
            !nonZero("border-bottom-left-radius-y") && !nonZero("border-bottom-right-radius-y")) {
            const int edge = element.border_bottom() + 1;
            dropTiles(std::min(was.y + was.height, is.y + is.height) - edge,
                      std::max(was.y + was.height, is.y + is.height));
            continue;
        }
        dropTiles(was.y, was.y + was.height);
        dropTiles(is.y, is.y + is.height);
    }
}

bool HtmlDocument::hasImage(const std::string& url) const {
    return container_->hasImage(url);
}

Size HtmlDocument::layout(double width, double viewportHeight) {
    needsLayout_ = false;
    const int w = std::clamp(static_cast<int>(std::floor(width)), 1, 100000);
    const int h = std::clamp(static_cast<int>(std::ceil(viewportHeight)), 1, 100000);
    // Nothing the layout reads has changed: the boxes would land where they are.
    if (laidOut_ && !sizesChanged_ && w == laidOutWidth_ && h == laidOutViewportHeight_)
        return size_;
    sizesChanged_ = false;
    const bool again = laidOut_ && w == laidOutWidth_ && h == laidOutViewportHeight_ && !tiles_.empty();
    std::vector<Box> before;
    if (again)
        before = boxes();
    else
        tiles_.clear();
    extents_.reset();
    videos_.reset();
    laidOut_ = true;
    laidOutWidth_ = w;
    laidOutViewportHeight_ = h;
    container_->setViewport(w, h);
    if (!document_)
        return size_ = {double(w), 0};
    document_->media_changed();
    document_->render(w);
    const Size was = size_;
    size_ = {double(std::max(w, document_->width())), double(std::max(0, document_->height()))};
    if (again && size_.width != was.width)
        tiles_.clear();
    else if (again)
        dropChangedTiles(before, boxes());
    return size_;
}

void HtmlDocument::prepareDrawing() {
    imageElements();
    extents();
    videos();
}

void HtmlDocument::draw(Context& context, const Rect& visible) {
    if (!document_ || visible.isEmpty())
        return;
    const litehtml::position clip(static_cast<int>(std::floor(visible.minX())), static_cast<int>(std::floor(visible.minY())),
                                  static_cast<int>(std::ceil(visible.width())) + 1,
                                  static_cast<int>(std::ceil(visible.height())) + 1);
    const auto hidden = skipOutside(clip.x, clip.y, static_cast<long long>(clip.x) + clip.width,
                                    static_cast<long long>(clip.y) + clip.height);
    context.save();
    context.clipToRect(Rect::make(clip.x, clip.y, clip.width, clip.height));
    container_->setDrawingContext(&context);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &clip);
    container_->setDrawingContext(nullptr);
    context.restore();
    for (auto* element : hidden)
        element->skip(false);
}

std::vector<HtmlDocument::TileImage> HtmlDocument::tiles(double scale, const Rect& visible, std::size_t maxTiles) {
    std::vector<TileImage> found;
    if (!document_ || visible.isEmpty() || size_.width <= 0 || maxTiles == 0)
        return found;
    const long rows = static_cast<long>(std::ceil(size_.height / kTileHeight));
    const long columns = static_cast<long>(std::ceil(size_.width / kTileWidth));
    const long firstRow = static_cast<long>(std::floor(std::max(0.0, visible.minY()) / kTileHeight));
    long lastRow = std::min(rows - 1, static_cast<long>(std::floor(std::max(0.0, visible.maxY() - 0.001) / kTileHeight)));
    const long firstColumn = static_cast<long>(std::floor(std::max(0.0, visible.minX()) / kTileWidth));
    long lastColumn =
        std::min(columns - 1, static_cast<long>(std::floor(std::max(0.0, visible.maxX() - 0.001) / kTileWidth)));
    if (firstRow > lastRow || firstColumn > lastColumn)
        return found;
    // Within maxTiles: as many whole rows of the asked columns as fit, from the top left.
    const long most = static_cast<long>(std::min<std::size_t>(maxTiles, 1u << 30));
    const long across = std::min(lastColumn - firstColumn + 1, most);
    lastColumn = firstColumn + across - 1;
    lastRow = std::min(lastRow, firstRow + most / across - 1);
    // The last column and row end with the page: a short page's tile is painted, sent and drawn
    // as high as the page, not as a whole tile.
    auto bandOf = [&](long row, long column) {
        const double left = column * kTileWidth, top = row * kTileHeight;
        return Rect::make(left, top, std::min(kTileWidth, size_.width - left), std::min(kTileHeight, size_.height - top));
    };
    // The missing tiles are drawn together on one canvas and cut from it: litehtml walks the page
    // (a table all its cells) for each drawing, however little of it is asked for.
    long missingTop = lastRow + 1, missingBottom = firstRow - 1;
    long missingLeft = lastColumn + 1, missingRight = firstColumn - 1;
    for (long row = firstRow; row <= lastRow; ++row)
        for (long column = firstColumn; column <= lastColumn; ++column)
            if (!tiles_.count({scale, row, column})) {
                missingTop = std::min(missingTop, row);
                missingBottom = std::max(missingBottom, row);
                missingLeft = std::min(missingLeft, column);
                missingRight = std::max(missingRight, column);
            }
    if (missingTop <= missingBottom) {
        const Rect block = bandOf(missingTop, missingLeft).unionWith(bandOf(missingBottom, missingRight));
        Context canvas(block.size, scale);
        canvas.translateBy(-block.minX(), -block.minY());
        draw(canvas, block);
        const auto drawn = canvas.takeImage();
        for (long row = missingTop; row <= missingBottom; ++row)
            for (long column = missingLeft; column <= missingRight; ++column) {
                Tile& tile = tiles_[{scale, row, column}];
                if (tile.image)
                    continue;
                const Rect band = bandOf(row, column);
                tile.image = drawn ? drawn->cropped(Rect::make((band.minX() - block.minX()) * scale,
                                                               (band.minY() - block.minY()) * scale,
                                                               band.width() * scale, band.height() * scale))
                                   : nullptr;
            }
    }
    for (long row = firstRow; row <= lastRow; ++row)
        for (long column = firstColumn; column <= lastColumn; ++column) {
            Tile& tile = tiles_[{scale, row, column}];
            tile.lastUse = ++tileClock_;
            found.push_back({row, column, tile.image});
        }
    while (tiles_.size() > std::max(kMaxTiles, found.size())) {
        auto oldest = std::min_element(tiles_.begin(), tiles_.end(),
                                       [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
        tiles_.erase(oldest);
    }
    return found;
}

void HtmlDocument::drawTiled(Context& context, const Rect& visible) {
    const auto drawn = tiles(context.scale(), visible, std::numeric_limits<std::size_t>::max());
    context.save();
    context.setInterpolation(Interpolation::none); // tiles are drawn pixel for pixel
    for (const auto& tile : drawn)
        if (tile.image)
            context.drawImage(*tile.image, Rect{{tile.column * kTileWidth, tile.row * kTileHeight}, tile.image->size()});
    context.restore();
}

std::vector<HtmlDocument::LinkRect> HtmlDocument::linkRects(std::size_t maxRects) const {
    std::vector<LinkRect> found;
    if (!document_ || !document_->root())
        return found;
    struct Open {
        int depth;
        std::string url; // "" for an address that does not resolve: no link there
    };
    std::vector<Open> open;
    forEachPlaced(document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position& box,
                                         int depth) {
        while (!open.empty() && open.back().depth >= depth)
            open.pop_back();
        const char* tag = element->get_tagName();
        const char* href = tag && litehtml::t_strcasecmp(tag, "a") == 0 ? element->get_attr("href") : nullptr;
        if (href)
            open.push_back({depth, container_->resolve(href)});
        if (open.empty() || open.back().url.empty() || found.size() >= maxRects)
            return;
        // A link that is a box of its own answers over all of it (its padding and border too); an
        // inline one where its words and pictures are.
        const bool ownBox = href && element->get_display() != litehtml::display_inline;
        if (!ownBox && element->get_children_count() > 0)
            return;
        Rect frame = Rect::make(box.x, box.y, box.width, box.height);
        if (ownBox)
            frame = Rect::make(double(box.x) - element->padding_left() - element->border_left(),
                               double(box.y) - element->padding_top() - element->border_top(),
                               double(box.width) + element->padding_left() + element->border_left() +
                                   element->padding_right() + element->border_right(),
                               double(box.height) + element->padding_top() + element->border_top() +
                                   element->padding_bottom() + element->border_bottom());
        if (frame.width() <= 0 || frame.height() <= 0)
            return;
        // The words of one line join into one rectangle.
        if (!found.empty() && found.back().url == open.back().url && found.back().frame.minY() == frame.minY() &&
            found.back().frame.height() == frame.height() && std::abs(found.back().frame.maxX() - frame.minX()) <= 1) {
            found.back().frame = found.back().frame.unionWith(frame);
            return;
        }
        found.push_back({frame, open.back().url});
    });
    return found;
}

std::optional<std::uint32_t> HtmlDocument::canvasColor() const {
    if (!document_ || !document_->root())
        return std::nullopt;
    const auto colorOf = [](const litehtml::element::ptr& element) -> std::optional<std::uint32_t> {
        for (const bool own : {true, false})
            if (const litehtml::background* background = element->get_background(own);
                background && background->m_color.alpha > 0)
                return std::uint32_t(background->m_color.alpha) << 24 | std::uint32_t(background->m_color.red) << 16 |
                       std::uint32_t(background->m_color.green) << 8 | background->m_color.blue;
        return std::nullopt;
    };
    const auto isTag = [](const litehtml::element::ptr& element, const char* name) {
        const char* tag = element ? element->get_tagName() : nullptr;
        return tag && litehtml::t_strcasecmp(tag, name) == 0;
    };
    // The root is <html> (gumbo makes one for every page); litehtml may put a document node above it.
    auto root = document_->root();
    for (std::size_t i = 0; !isTag(root, "html") && i < root->get_children_count(); ++i)
        if (isTag(root->get_child(static_cast<int>(i)), "html"))
            root = root->get_child(static_cast<int>(i));
    if (auto color = colorOf(root))
        return color;
    for (std::size_t i = 0; i < root->get_children_count(); ++i)
        if (const auto body = root->get_child(static_cast<int>(i)); isTag(body, "body"))
            return colorOf(body);
    return std::nullopt;
}

std::vector<HtmlDocument::Anchor> HtmlDocument::anchors(std::size_t maxAnchors, std::size_t maxNameLength) const {
    std::vector<Anchor> found;
    if (!document_ || !document_->root())
        return found;
    forEachPlaced(document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position&, int) {
        if (found.size() >= maxAnchors)
            return;
        const char* tag = element->get_tagName();
        const char* id = element->get_attr("id");
        const char* name = tag && litehtml::t_strcasecmp(tag, "a") == 0 ? element->get_attr("name") : nullptr;
        for (const char* anchor : {id, name})
            if (anchor && *anchor && std::strlen(anchor) <= maxNameLength && found.size() < maxAnchors)
                found.push_back({anchor, double(element->get_placement().y)});
    });
    return found;
}

std::optional<std::string> HtmlDocument::linkAt(Point point) const {
    if (!document_ || !document_->root())
        return std::nullopt;
    const int x = static_cast<int>(std::floor(point.x));
    const int y = static_cast<int>(std::floor(point.y));
    const auto hidden = skipOutside(x, y, x + 1LL, y + 1LL);
    auto element = document_->root()->get_element_by_point(x, y, x, y);
    for (auto* skipped : hidden)
        skipped->skip(false);
    for (; element; element = element->parent()) {
        const char* tag = element->get_tagName();
        if (tag && litehtml::t_strcasecmp(tag, "a") == 0) {
            const char* href = element->get_attr("href");
            if (!href)
                continue;
            const std::string url = container_->resolve(href);
            if (url.empty())
                return std::nullopt;
            return url;
        }
    }
    return std::nullopt;
}

const std::vector<HtmlDocument::Video>& HtmlDocument::videos() const {
    if (videos_)
        return *videos_;
    auto& found = videos_.emplace();
    if (!document_ || !document_->root())
        return found;
    const auto isTag = [](const litehtml::element& element, const char* name) {
        const char* tag = element.get_tagName();
        return tag && litehtml::t_strcasecmp(tag, name) == 0;
    };
    forEachPlaced(
        document_->root(), [&](const litehtml::element::ptr& element, const litehtml::position&, int) {
            if (!isTag(*element, "video"))
                return;
            const char* src = element->get_attr("src");
            for (std::size_t i = 0; !src && i < element->get_children_count(); ++i)
                if (auto child = element->get_child(static_cast<int>(i)); child && isTag(*child, "source"))
                    src = child->get_attr("src");
            const litehtml::position box = element->get_placement();
            found.push_back({src ? container_->resolve(src) : std::string(),
                             Rect{{double(box.x), double(box.y)}, {double(box.width), double(box.height)}}});
        });
    return found;
}

std::optional<double> HtmlDocument::anchorTop(std::string_view fragment) const {
    if (!document_ || !document_->root() || fragment.empty())
        return std::nullopt;
    const std::string name(fragment);
    std::vector<litehtml::element::ptr> stack{document_->root()};
    while (!stack.empty()) {
        auto element = stack.back();
        stack.pop_back();
        const char* id = element->get_attr("id");
        const char* tag = element->get_tagName();
        const char* anchorName = tag && litehtml::t_strcasecmp(tag, "a") == 0 ? element->get_attr("name") : nullptr;
        if ((id && name == id) || (anchorName && name == anchorName))
            return element->get_placement().y;
        for (std::size_t i = element->get_children_count(); i-- > 0;)
            if (auto child = element->get_child(static_cast<int>(i)))
                stack.push_back(child);
    }
    return std::nullopt;
}

int HtmlDocument::jpegScanCount(const std::uint8_t* bytes, std::size_t size) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    int scans = 0;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) {
            ++at; // entropy-coded data, or padding
            continue;
        }
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {
            ++at; // fill bytes
            continue;
        }
        if (marker == 0x00 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2; // a stuffed byte or a restart marker inside a scan
            continue;
        }
        if (marker == 0xD9)
            break;
        const std::size_t length = (std::size_t(bytes[at + 2]) << 8) | bytes[at + 3];
        if (marker == 0xDA)
            ++scans;
        at += 2 + std::max<std::size_t>(length, 2);
    }
    return scans;
}

std::shared_ptr<Image> HtmlDocument::decodeImage(const Data& bytes) {
    const auto size = PictureHeader::statedPixelSize(bytes.data(), bytes.size());
    if (!size || size->first <= 0 || size->second <= 0 || size->first > kMaxImageSide || size->second > kMaxImageSide)
        return nullptr;
    if (const int scans = jpegScanCount(bytes.data(), bytes.size()); scans > kMaxJpegScans) {
        Log::warning("a page's picture of " + std::to_string(scans) + " scans is not shown");
        return nullptr;
    }
    auto image = Image::decode(bytes);
    if (!image || image->pixelWidth() > kMaxImageSide || image->pixelHeight() > kMaxImageSide)
        return nullptr;
    return image;
}

std::shared_ptr<Image> HtmlDocument::decodeImage(const Data& bytes, std::size_t& budget) {
    const auto size = PictureHeader::statedPixelSize(bytes.data(), bytes.size());
    if (!size || size->first <= 0 || size->second <= 0)
        return nullptr;
    const auto pixelBytes = static_cast<std::size_t>(size->first) * static_cast<std::size_t>(size->second) * 4;
    if (size->first <= kMaxImageSide && size->second <= kMaxImageSide && pixelBytes > budget) {
        Log::warning("a page's pictures are over its budget: one of " + std::to_string(size->first) + " x " +
                     std::to_string(size->second) + " is not shown");
        return nullptr;
    }
    if (size->first > kMaxImageSide || size->second > kMaxImageSide)
        return nullptr;
    // Charged before decoding: a damaged picture costs its decoding as much as a whole one.
    budget -= pixelBytes;
    return decodeImage(bytes);
}

} // namespace platform::detail
