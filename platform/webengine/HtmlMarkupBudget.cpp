#include "platform/webengine/HtmlMarkupBudget.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace platform::detail {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// A tag: its GumboTag when gumbo knows it as an HTML element, else a hash of its name above them
// (so every element of svg and math has one of those).
using Key = std::uint32_t;
constexpr Key kUnknownKeys = 0x1000;
constexpr Key kNoKey = ~Key(0); // of an element of svg or math, among HTML ones

constexpr Key key(GumboTag tag) {
    return static_cast<Key>(tag);
}

enum Flag : std::uint32_t {
    kSpecial = 1u << 0,         // ends the search of an end tag for its element
    kScope = 1u << 1,           // bounds "in scope"
    kFormatting = 1u << 2,      // joins the list of formatting elements
    kVoid = 1u << 3,            // never stays open
    kClosesP = 1u << 4,         // closes an open <p> first
    kKeepsFormatting = 1u << 5, // does not reopen the formatting elements first
    kRaw = 1u << 6,             // its text runs to its end tag
    kMarker = 1u << 7,          // starts a new level of the formatting list
    kTableContext = 1u << 8,    // table, its sections, rows, cells, caption and column group
    kHeading = 1u << 9,
    kImpliedEnd = 1u << 10,  // closed by the next ruby annotation
    kBlock = 1u << 11,       // an end tag closes it when it is in scope
    kIgnored = 1u << 12,     // html, head, body: merged into the ones there are
    kBreakout = 1u << 13,    // leaves svg or math for HTML
    kHeadOnly = 1u << 14,    // leaves room for a frameset after it
    kForeignOnly = 1u << 15, // special only as an element of svg or math
    kIntegration = 1u << 16, // (of an element of svg or math) holds HTML
    kAnnotation = 1u << 17,  // (of an element of math) annotation-xml
};

using Flags = std::array<std::uint32_t, GUMBO_TAG_LAST + 1>;

const Flags& flagTable() {
    static const Flags flags = [] {
        Flags f{};
        auto mark = [&](std::uint32_t flag, std::initializer_list<GumboTag> tags) {
            for (GumboTag tag : tags)
                f[tag] |= flag;
        };
        mark(kSpecial, {GUMBO_TAG_ADDRESS,    GUMBO_TAG_APPLET,    GUMBO_TAG_AREA,     GUMBO_TAG_ARTICLE,
                        GUMBO_TAG_ASIDE,      GUMBO_TAG_BASE,      GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,
                        GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,      GUMBO_TAG_BR,       GUMBO_TAG_BUTTON,
                        GUMBO_TAG_CAPTION,    GUMBO_TAG_CENTER,    GUMBO_TAG_COL,      GUMBO_TAG_COLGROUP,
                        GUMBO_TAG_DD,         GUMBO_TAG_DETAILS,   GUMBO_TAG_DIR,      GUMBO_TAG_DIV,
                        GUMBO_TAG_DL,         GUMBO_TAG_DT,        GUMBO_TAG_EMBED,    GUMBO_TAG_FIELDSET,
                        GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,    GUMBO_TAG_FOOTER,   GUMBO_TAG_FORM,
                        GUMBO_TAG_FRAME,      GUMBO_TAG_FRAMESET,  GUMBO_TAG_H1,       GUMBO_TAG_H2,
                        GUMBO_TAG_H3,         GUMBO_TAG_H4,        GUMBO_TAG_H5,       GUMBO_TAG_H6,
                        GUMBO_TAG_HEAD,       GUMBO_TAG_HEADER,    GUMBO_TAG_HGROUP,   GUMBO_TAG_HR,
                        GUMBO_TAG_HTML,       GUMBO_TAG_IFRAME,    GUMBO_TAG_IMG,      GUMBO_TAG_INPUT,
                        GUMBO_TAG_ISINDEX,    GUMBO_TAG_LI,        GUMBO_TAG_LINK,     GUMBO_TAG_LISTING,
                        GUMBO_TAG_MAIN,       GUMBO_TAG_MARQUEE,   GUMBO_TAG_MENU,     GUMBO_TAG_MENUITEM,
                        GUMBO_TAG_META,       GUMBO_TAG_NAV,       GUMBO_TAG_NOEMBED,  GUMBO_TAG_NOFRAMES,
                        GUMBO_TAG_NOSCRIPT,   GUMBO_TAG_OBJECT,    GUMBO_TAG_OL,       GUMBO_TAG_P,
                        GUMBO_TAG_PARAM,      GUMBO_TAG_PLAINTEXT, GUMBO_TAG_PRE,      GUMBO_TAG_SCRIPT,
                        GUMBO_TAG_SECTION,    GUMBO_TAG_SELECT,    GUMBO_TAG_SOURCE,   GUMBO_TAG_STYLE,
                        GUMBO_TAG_SUMMARY,    GUMBO_TAG_TABLE,     GUMBO_TAG_TBODY,    GUMBO_TAG_TD,
                        GUMBO_TAG_TEMPLATE,   GUMBO_TAG_TEXTAREA,  GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,
                        GUMBO_TAG_THEAD,      GUMBO_TAG_TITLE,     GUMBO_TAG_TR,       GUMBO_TAG_TRACK,
                        GUMBO_TAG_UL,         GUMBO_TAG_WBR,       GUMBO_TAG_XMP});
        mark(kScope, {GUMBO_TAG_APPLET, GUMBO_TAG_CAPTION, GUMBO_TAG_HTML, GUMBO_TAG_TABLE, GUMBO_TAG_TD,
                      GUMBO_TAG_TH, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TEMPLATE});
        mark(kForeignOnly, {GUMBO_TAG_MI, GUMBO_TAG_MO, GUMBO_TAG_MN, GUMBO_TAG_MS, GUMBO_TAG_MTEXT,
                            GUMBO_TAG_ANNOTATION_XML, GUMBO_TAG_FOREIGNOBJECT, GUMBO_TAG_DESC});
        mark(kFormatting, {GUMBO_TAG_A, GUMBO_TAG_B, GUMBO_TAG_BIG, GUMBO_TAG_CODE, GUMBO_TAG_EM,
                           GUMBO_TAG_FONT, GUMBO_TAG_I, GUMBO_TAG_NOBR, GUMBO_TAG_S, GUMBO_TAG_SMALL,
                           GUMBO_TAG_STRIKE, GUMBO_TAG_STRONG, GUMBO_TAG_TT, GUMBO_TAG_U});
        mark(kVoid,
             {GUMBO_TAG_AREA,     GUMBO_TAG_BASE,  GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND, GUMBO_TAG_BR,
              GUMBO_TAG_COL,      GUMBO_TAG_EMBED, GUMBO_TAG_FRAME,    GUMBO_TAG_HR,      GUMBO_TAG_IMAGE,
              GUMBO_TAG_IMG,      GUMBO_TAG_INPUT, GUMBO_TAG_ISINDEX,  GUMBO_TAG_KEYGEN,  GUMBO_TAG_LINK,
              GUMBO_TAG_MENUITEM, GUMBO_TAG_META,  GUMBO_TAG_PARAM,    GUMBO_TAG_SOURCE,  GUMBO_TAG_TRACK,
              GUMBO_TAG_WBR});
        // The containers a start tag of closes an open <p> and an end tag of closes in scope.
        const std::initializer_list<GumboTag> containers = {
            GUMBO_TAG_ADDRESS, GUMBO_TAG_ARTICLE,  GUMBO_TAG_ASIDE,      GUMBO_TAG_BLOCKQUOTE,
            GUMBO_TAG_CENTER,  GUMBO_TAG_DETAILS,  GUMBO_TAG_DIR,        GUMBO_TAG_DIV,
            GUMBO_TAG_DL,      GUMBO_TAG_FIELDSET, GUMBO_TAG_FIGCAPTION, GUMBO_TAG_FIGURE,
            GUMBO_TAG_FOOTER,  GUMBO_TAG_HEADER,   GUMBO_TAG_HGROUP,     GUMBO_TAG_MENU,
            GUMBO_TAG_NAV,     GUMBO_TAG_OL,       GUMBO_TAG_SECTION,    GUMBO_TAG_SUMMARY,
            GUMBO_TAG_UL,      GUMBO_TAG_PRE,      GUMBO_TAG_LISTING,    GUMBO_TAG_DD,
            GUMBO_TAG_DT};
        mark(kClosesP, containers);
        mark(kClosesP, {GUMBO_TAG_P, GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5,
                        GUMBO_TAG_H6, GUMBO_TAG_FORM, GUMBO_TAG_PLAINTEXT, GUMBO_TAG_XMP, GUMBO_TAG_HR,
                        GUMBO_TAG_ISINDEX, GUMBO_TAG_LI});
        mark(kBlock, containers);
        mark(kBlock,
             {GUMBO_TAG_BUTTON, GUMBO_TAG_SELECT, GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT});
        // What closes a <p> reopens no formatting element (but xmp), nor do these.
        for (std::size_t tag = 0; tag < f.size(); ++tag)
            if (f[tag] & kClosesP && tag != GUMBO_TAG_XMP)
                f[tag] |= kKeepsFormatting;
        mark(kKeepsFormatting,
             {GUMBO_TAG_TABLE,    GUMBO_TAG_PARAM,    GUMBO_TAG_SOURCE,   GUMBO_TAG_TRACK,
              GUMBO_TAG_TEXTAREA, GUMBO_TAG_IFRAME,   GUMBO_TAG_NOEMBED,  GUMBO_TAG_RB,
              GUMBO_TAG_RP,       GUMBO_TAG_RT,       GUMBO_TAG_RTC,      GUMBO_TAG_BASE,
              GUMBO_TAG_BASEFONT, GUMBO_TAG_BGSOUND,  GUMBO_TAG_MENUITEM, GUMBO_TAG_LINK,
              GUMBO_TAG_META,     GUMBO_TAG_NOFRAMES, GUMBO_TAG_SCRIPT,   GUMBO_TAG_STYLE,
              GUMBO_TAG_TITLE,    GUMBO_TAG_TEMPLATE, GUMBO_TAG_CAPTION,  GUMBO_TAG_COL,
              GUMBO_TAG_COLGROUP, GUMBO_TAG_FRAME,    GUMBO_TAG_HEAD,     GUMBO_TAG_TBODY,
              GUMBO_TAG_TD,       GUMBO_TAG_TFOOT,    GUMBO_TAG_TH,       GUMBO_TAG_THEAD,
              GUMBO_TAG_TR,       GUMBO_TAG_HTML,     GUMBO_TAG_BODY,     GUMBO_TAG_FRAMESET});
        mark(kRaw, {GUMBO_TAG_SCRIPT, GUMBO_TAG_STYLE, GUMBO_TAG_TITLE, GUMBO_TAG_TEXTAREA, GUMBO_TAG_XMP,
                    GUMBO_TAG_IFRAME, GUMBO_TAG_NOEMBED, GUMBO_TAG_NOFRAMES});
        mark(kMarker, {GUMBO_TAG_APPLET, GUMBO_TAG_MARQUEE, GUMBO_TAG_OBJECT, GUMBO_TAG_TD, GUMBO_TAG_TH,
                       GUMBO_TAG_CAPTION, GUMBO_TAG_TEMPLATE});
        mark(kTableContext, {GUMBO_TAG_TABLE, GUMBO_TAG_TBODY, GUMBO_TAG_THEAD, GUMBO_TAG_TFOOT, GUMBO_TAG_TR,
                             GUMBO_TAG_TD, GUMBO_TAG_TH, GUMBO_TAG_CAPTION, GUMBO_TAG_COLGROUP});
        mark(kHeading, {GUMBO_TAG_H1, GUMBO_TAG_H2, GUMBO_TAG_H3, GUMBO_TAG_H4, GUMBO_TAG_H5, GUMBO_TAG_H6});
        mark(kImpliedEnd, {GUMBO_TAG_DD, GUMBO_TAG_DT, GUMBO_TAG_LI, GUMBO_TAG_OPTGROUP, GUMBO_TAG_OPTION,
                           GUMBO_TAG_P, GUMBO_TAG_RB, GUMBO_TAG_RP, GUMBO_TAG_RT, GUMBO_TAG_RTC});
        mark(kIgnored, {GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_BODY});
        mark(kHeadOnly, {GUMBO_TAG_HTML, GUMBO_TAG_HEAD, GUMBO_TAG_META, GUMBO_TAG_LINK, GUMBO_TAG_TITLE,
                         GUMBO_TAG_STYLE, GUMBO_TAG_SCRIPT, GUMBO_TAG_BASE, GUMBO_TAG_BASEFONT,
                         GUMBO_TAG_BGSOUND, GUMBO_TAG_NOFRAMES, GUMBO_TAG_FRAMESET, GUMBO_TAG_FRAME});
        // font leaves only with some attributes (see Tag::presentational).
        mark(kBreakout,
             {GUMBO_TAG_B,      GUMBO_TAG_BIG,    GUMBO_TAG_BLOCKQUOTE, GUMBO_TAG_BODY,  GUMBO_TAG_BR,
              GUMBO_TAG_CENTER, GUMBO_TAG_CODE,   GUMBO_TAG_DD,         GUMBO_TAG_DIV,   GUMBO_TAG_DL,
              GUMBO_TAG_DT,     GUMBO_TAG_EM,     GUMBO_TAG_EMBED,      GUMBO_TAG_H1,    GUMBO_TAG_H2,
              GUMBO_TAG_H3,     GUMBO_TAG_H4,     GUMBO_TAG_H5,         GUMBO_TAG_H6,    GUMBO_TAG_HEAD,
              GUMBO_TAG_HR,     GUMBO_TAG_I,      GUMBO_TAG_IMG,        GUMBO_TAG_LI,    GUMBO_TAG_LISTING,
              GUMBO_TAG_MENU,   GUMBO_TAG_META,   GUMBO_TAG_NOBR,       GUMBO_TAG_OL,    GUMBO_TAG_P,
              GUMBO_TAG_PRE,    GUMBO_TAG_RUBY,   GUMBO_TAG_S,          GUMBO_TAG_SMALL, GUMBO_TAG_SPAN,
              GUMBO_TAG_STRONG, GUMBO_TAG_STRIKE, GUMBO_TAG_SUB,        GUMBO_TAG_SUP,   GUMBO_TAG_TABLE,
              GUMBO_TAG_TT,     GUMBO_TAG_U,      GUMBO_TAG_UL,         GUMBO_TAG_VAR});
        return f;
    }();
    return flags;
}

std::uint32_t flagsOf(Key k) {
    return k <= GUMBO_TAG_LAST ? flagTable()[k] : 0;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view text, std::string_view name) {
    if (text.size() != name.size())
        return false;
    for (std::size_t i = 0; i < name.size(); ++i)
        if (lower(text[i]) != name[i])
            return false;
    return true;
}

std::uint64_t hashOf(std::string_view text, bool folded) {
    std::uint64_t hash = 1469598103934665603ull;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(folded ? lower(c) : c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The key of an element gumbo knows nothing of: one of svg or math, or of a name it does not know.
Key plainKeyOf(std::string_view name) {
    return kUnknownKeys + static_cast<Key>(hashOf(name, true) % 0x7fff0000u);
}

Key keyOf(std::string_view name) {
    char folded[24] = {};
    if (name.size() < sizeof folded) {
        for (std::size_t i = 0; i < name.size(); ++i)
            folded[i] = lower(name[i]);
        const GumboTag tag = gumbo_tagn_enum(folded, static_cast<unsigned>(name.size()));
        if (tag != GUMBO_TAG_UNKNOWN && tag < GUMBO_TAG_LAST)
            return key(tag);
    }
    return plainKeyOf(name);
}

// A start or end tag as the tokenizer reads it.
struct Tag {
    std::size_t end = 0; // after its '>'
    Key key = 0;
    Key plainKey = 0; // as an element of svg or math
    bool selfClosing = false;
    bool presentational = false; // has a color, face or size attribute
    std::uint64_t attributes = 0;
    std::size_t count = 0;          // attributes read, at most the room it was given
    std::size_t omitFrom = npos;    // the attributes past that room, to the tag's end
    std::size_t omitTo = npos;
};

enum class Space : std::uint8_t { html, svg, math };

// What a template holds, as its first start tag decides: a body's content, a table's sections,
// rows or cells (the template then stands for the table, section or row around them), or columns
// (which then take nothing else).
enum class Content : std::uint8_t { unknown, body, table, tableBody, row, columns };

class Model {
public:
    Model(std::string_view html, int maxDepth, std::size_t maxElements)
        : html_(html), maxDepth_(static_cast<std::size_t>(std::max(maxDepth, 3))), maxElements_(maxElements) {
        // html and body are open from the start; head comes and goes.
        pushKept(key(GUMBO_TAG_HTML));
        pushKept(key(GUMBO_TAG_BODY));
        elements_ = 3;
    }

    HtmlMarkupBudget::Bounded run() {
        std::size_t pos = 0;
        const std::size_t n = html_.size();
        while (pos < n && !stopped_) {
            const std::size_t lt = html_.find('<', pos);
            if ((lt == npos ? n : lt) > pos && !text(pos))
                break;
            if (lt == npos)
                break;
            pos = markup(lt);
        }
        HtmlMarkupBudget::Bounded result;
        result.elements = elements_;
        result.cut = cut_;
        result.changed = changed_;
        if (changed_) {
            if (!cut_)
                out_.append(html_, copied_);
            result.html = std::move(out_);
        }
        return result;
    }

private:
    struct Open {
        Key key;
        std::uint32_t id;
        Space space;                        // html, or the namespace of an element of svg or math
        std::uint32_t flags;                // as an element of svg or math (kSpecial, kScope, kIntegration)
        Content content = Content::unknown; // of a template: what its first tag made it
    };
    struct Formatting {
        Key key;
        std::uint64_t attributes;
        std::uint32_t id;
        bool marker;
    };
    enum class Scope { normal, button, list, table };

    // ---- the text given to gumbo

    void leaveOut(std::size_t from, std::size_t to) {
        out_.append(html_, copied_, from - copied_);
        // A '<' just before the gap would make a tag of what follows it.
        if (!out_.empty() && out_.back() == '<') {
            out_.pop_back();
            out_ += "&lt;";
        }
        copied_ = std::min(to, html_.size());
        changed_ = true;
    }

    void cutAt(std::size_t at) {
        out_.append(html_, copied_, at - copied_);
        copied_ = html_.size();
        changed_ = cut_ = stopped_ = true;
    }

    // ---- the tokenizer

    // Where the markup at `lt` ends, after acting on it.
    std::size_t markup(std::size_t lt) {
        const std::size_t n = html_.size();
        const std::size_t next = lt + 1;
        if (next >= n)
            return n; // a '<' at the end is text
        const char c = html_[next];
        if (c == '!') {
            if (html_.compare(next, 3, "!--") == 0)
                return commentEnd(lt + 4);
            // Inside svg or math, CDATA is text to its end; elsewhere a comment to the next '>'.
            if (html_.compare(next, 8, "![CDATA[") == 0 && current().space != Space::html) {
                const std::size_t end = html_.find("]]>", next + 8);
                return end == npos ? n : end + 3;
            }
            return bogusCommentEnd(next);
        }
        if (c == '?')
            return bogusCommentEnd(next);
        if (c == '/') {
            if (next + 1 >= n)
                return n;
            if (html_[next + 1] == '>') {
                // Ignored, but gumbo keeps its text at the front of the next tag's, which then ends
                // no element of svg or math: left out.
                leaveOut(lt, next + 2);
                return next + 2;
            }
            if (!isAsciiLetter(html_[next + 1]))
                return bogusCommentEnd(next);
            Tag tag;
            if (!readTag(next + 1, tag, attributeRoom())) {
                stopped_ = true; // a tag the end of the page cuts is dropped
                return n;
            }
            endTag(lt, tag);
            keptAttributes(lt, tag);
            return tag.end;
        }
        if (!isAsciiLetter(c)) {
            text(lt);
            return next;
        }
        Tag tag;
        if (!readTag(next, tag, attributeRoom())) {
            stopped_ = true;
            return n;
        }
        const std::size_t goOn = startTag(lt, tag);
        keptAttributes(lt, tag);
        return goOn;
    }

    // gumbo compares each attribute of a tag with those before it: a tag takes at most
    // kMaxTagAttributes, a page kMaxPageAttributes.
    std::size_t attributeRoom() const {
        return std::min(HtmlMarkupBudget::kMaxTagAttributes, HtmlMarkupBudget::kMaxPageAttributes - attributes_);
    }

    // Counts a tag's attributes, and leaves out those past its room when the tag itself is kept.
    void keptAttributes(std::size_t lt, const Tag& tag) {
        attributes_ += tag.count;
        if (tag.omitFrom != npos && copied_ <= lt)
            leaveOut(tag.omitFrom, tag.omitTo);
    }

    std::size_t bogusCommentEnd(std::size_t from) const {
        const std::size_t close = html_.find('>', from);
        return close == npos ? html_.size() : close + 1;
    }

    // From the first character after "<!--". Ends at "-->" or "--!>"; "<!-->" and "<!--->" are
    // whole.
    std::size_t commentEnd(std::size_t from) const {
        const std::size_t n = html_.size();
        if (from < n && html_[from] == '>')
            return from + 1;
        if (from + 1 < n && html_[from] == '-' && html_[from + 1] == '>')
            return from + 2;
        const std::size_t close = html_.find("-->", from);
        const std::size_t bang = html_.find("--!>", from);
        return std::min(close == npos ? n : close + 3, bang == npos ? n : bang + 4);
    }

    // The tag whose name starts at `at`, read as the tokenizer reads it; false when the page ends
    // inside it.
    bool readTag(std::size_t at, Tag& tag, std::size_t room = npos) const {
        const std::size_t n = html_.size();
        std::size_t i = at;
        while (i < n && !isSpace(html_[i]) && html_[i] != '/' && html_[i] != '>')
            ++i;
        tag.key = keyOf(html_.substr(at, i - at));
        tag.plainKey = plainKeyOf(html_.substr(at, i - at));
        const std::size_t attributesStart = i;
        for (;;) {
            while (i < n && isSpace(html_[i]))
                ++i;
            if (i >= n)
                return false;
            if (html_[i] == '>') {
                if (tag.omitFrom != npos)
                    tag.omitTo = i;
                break;
            }
            if (html_[i] == '/') {
                ++i;
                if (i < n && html_[i] == '>') {
                    tag.selfClosing = true;
                    if (tag.omitFrom != npos)
                        tag.omitTo = i - 1;
                    break;
                }
                continue;
            }
            // An attribute: its name's first character may be anything, even '='.
            const std::size_t name = i++;
            if (tag.count < room)
                ++tag.count;
            else if (tag.omitFrom == npos)
                tag.omitFrom = name;
            while (i < n && !isSpace(html_[i]) && html_[i] != '/' && html_[i] != '>' && html_[i] != '=')
                ++i;
            const std::string_view attribute = html_.substr(name, i - name);
            tag.presentational = tag.presentational || sameName(attribute, "color") ||
                                 sameName(attribute, "face") || sameName(attribute, "size");
            while (i < n && isSpace(html_[i]))
                ++i;
            if (i >= n || html_[i] != '=')
                continue;
            ++i;
            while (i < n && isSpace(html_[i]))
                ++i;
            if (i >= n)
                return false;
            const char quote = html_[i];
            if (quote == '"' || quote == '\'') {
                const std::size_t close = html_.find(quote, i + 1);
                if (close == npos)
                    return false;
                i = close + 1;
            } else {
                while (i < n && !isSpace(html_[i]) && html_[i] != '>')
                    ++i;
            }
        }
        tag.end = i + 1;
        tag.attributes = hashOf(html_.substr(attributesStart, i - attributesStart), false);
        return true;
    }

    // Whether "name" and a space, '/' or '>' stand at `at` (any case).
    bool namedAt(std::size_t at, std::string_view name) const {
        const std::size_t after = at + name.size();
        return after < html_.size() && sameName(html_.substr(at, name.size()), name) &&
               (isSpace(html_[after]) || html_[after] == '/' || html_[after] == '>');
    }

    // Where a script's end tag begins, or npos. "<!--" escapes its text; inside, "<script" escapes
    // it twice, and then "</script" only takes it back to escaped, "-->" all the way.
    std::size_t scriptEnd(std::size_t from) const {
        enum { data, escaped, twice } state = data;
        for (std::size_t i = from; i < html_.size(); ++i) {
            const char c = html_[i];
            if (c == '-' && state != data && html_.compare(i, 3, "-->") == 0) {
                state = data;
                i += 2;
            } else if (c == '<' && state == data && html_.compare(i, 4, "<!--") == 0) {
                state = escaped;
                i += 1; // its dashes may end it at once ("<!-->")
            } else if (c == '<' && i + 1 < html_.size() && html_[i + 1] == '/' && namedAt(i + 2, "script")) {
                if (state != twice)
                    return i;
                state = escaped;
            } else if (c == '<' && state == escaped && namedAt(i + 1, "script")) {
                state = twice;
            }
        }
        return npos;
    }

    // Where the end tag of a raw-text element begins ("</name" and a space, '/' or '>'), or npos.
    std::size_t rawEnd(Key k, std::size_t from) const {
        if (k == key(GUMBO_TAG_SCRIPT))
            return scriptEnd(from);
        const std::string_view name = gumbo_normalized_tagname(static_cast<GumboTag>(k));
        for (std::size_t at = html_.find("</", from); at != npos; at = html_.find("</", at + 2))
            if (namedAt(at + 2, name))
                return at;
        return npos;
    }

    // ---- the model: gumbo's stack of open elements and its list of formatting elements

    std::uint32_t pushKept(Key k, Space space = Space::html, std::uint32_t foreignFlags = 0) {
        const auto id = static_cast<std::uint32_t>(open_.size());
        open_.push_back(true);
        stack_.push_back({k, id, space, foreignFlags});
        count(stack_.back(), +1);
        return id;
    }

    void count(const Open& entry, int by) {
        if (entry.space != Space::html)
            foreign_ += by;
        else if (entry.key == key(GUMBO_TAG_SELECT))
            selects_ += by;
        else if (entry.key == key(GUMBO_TAG_TEMPLATE))
            templates_ += by;
    }

    std::uint32_t flagsAt(std::size_t index) const {
        const Open& entry = stack_[index];
        return entry.space == Space::html ? flagsOf(entry.key) : entry.flags;
    }

    // The HTML element's key at `index`; elements of svg and math have none.
    Key htmlKeyAt(std::size_t index) const {
        return stack_[index].space == Space::html ? stack_[index].key : kNoKey;
    }

    void popOne() {
        const Open top = stack_.back();
        stack_.pop_back();
        open_[top.id] = false;
        count(top, -1);
    }

    void popTo(std::size_t index) {
        while (stack_.size() > index)
            popOne();
    }

    // Closing a cell, a caption, a template or an applet, marquee or object: the formatting
    // elements opened inside it are forgotten.
    void closeLevel(std::size_t index) {
        popTo(index);
        clearToMarker();
    }

    void removeAt(std::size_t index) {
        const Open entry = stack_[index];
        stack_.erase(stack_.begin() + static_cast<std::ptrdiff_t>(index));
        open_[entry.id] = false;
        count(entry, -1);
    }

    bool isBoundary(std::size_t index, Scope scope) const {
        const Key k = htmlKeyAt(index);
        switch (scope) {
        case Scope::table:
            return k == key(GUMBO_TAG_HTML) || k == key(GUMBO_TAG_TABLE) || k == key(GUMBO_TAG_TEMPLATE);
        case Scope::button:
            if (k == key(GUMBO_TAG_BUTTON))
                return true;
            break;
        case Scope::list:
            if (k == key(GUMBO_TAG_OL) || k == key(GUMBO_TAG_UL))
                return true;
            break;
        case Scope::normal:
            break;
        }
        return (flagsAt(index) & kScope) != 0;
    }

    // The nearest open HTML element the match takes, when it is in scope; else npos.
    template <typename Match> std::size_t findInScope(Match match, Scope scope) const {
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (const Key k = htmlKeyAt(i); k != kNoKey && match(k))
                return i;
            if (isBoundary(i, scope))
                return npos;
        }
        return npos;
    }
    std::size_t findInScope(Key k, Scope scope) const {
        return findInScope([k](Key open) { return open == k; }, scope);
    }

    bool admit(std::size_t more) {
        if (elements_ + more > maxElements_)
            return false;
        elements_ += more;
        return true;
    }

    void closeP() {
        if (const std::size_t p = findInScope(key(GUMBO_TAG_P), Scope::button); p != npos)
            popTo(p);
    }

    void clearToMarker() {
        while (!formatting_.empty()) {
            const bool marker = formatting_.back().marker;
            formatting_.pop_back();
            if (marker)
                break;
        }
    }

    // Reopens the formatting elements that were closed by something else; false when that would
    // pass the budget or reopen them among elements left out.
    bool reconstruct() {
        std::size_t i = formatting_.size();
        while (i > 0 && !formatting_[i - 1].marker && !open_[formatting_[i - 1].id])
            --i;
        if (i == formatting_.size())
            return true;
        if (!dropped_.empty())
            return false;
        for (; i < formatting_.size(); ++i) {
            if (!admit(1))
                return false;
            formatting_[i].id = pushKept(formatting_[i].key);
        }
        return true;
    }

    // At most three alike (same tag, same attributes) since the last marker.
    void addFormatting(Key k, std::uint64_t attributes, std::uint32_t id) {
        std::size_t alike = 0, earliest = npos;
        for (std::size_t i = formatting_.size(); i-- > 0 && !formatting_[i].marker;)
            if (formatting_[i].key == k && formatting_[i].attributes == attributes) {
                ++alike;
                earliest = i;
            }
        if (alike >= 3)
            formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(earliest));
        formatting_.push_back({k, attributes, id, false});
    }

    std::size_t lastFormatting(Key k) const {
        for (std::size_t i = formatting_.size(); i-- > 0 && !formatting_[i].marker;)
            if (formatting_[i].key == k)
                return i;
        return npos;
    }

    std::size_t stackIndexOf(std::uint32_t id) const {
        for (std::size_t i = stack_.size(); i-- > 0;)
            if (stack_[i].id == id)
                return i;
        return npos;
    }

    enum class Adoption { notFound, done, overBudget };

    // The end of a formatting element as the adoption agency takes it: closed with what is inside
    // when no special element is open inside it, else moved inside the innermost such element,
    // as a new element (with up to three formatting elements between) each time round.
    Adoption adopt(Key k) {
        for (int round = 0; round < 8; ++round) {
            const std::size_t listed = lastFormatting(k);
            if (listed == npos)
                return round == 0 ? Adoption::notFound : Adoption::done;
            if (!open_[formatting_[listed].id]) {
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(listed));
                return Adoption::done;
            }
            const std::size_t at = stackIndexOf(formatting_[listed].id);
            if (at == npos)
                return Adoption::done;
            for (std::size_t i = stack_.size(); i-- > at + 1;)
                if (isBoundary(i, Scope::normal))
                    return Adoption::done; // not in scope: ignored
            std::size_t block = npos;
            std::size_t between = 0;
            for (std::size_t i = at + 1; i < stack_.size() && block == npos; ++i) {
                if (flagsAt(i) & kSpecial)
                    block = i;
                else if (flagsAt(i) & kFormatting)
                    ++between;
            }
            if (block == npos) {
                popTo(at);
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(listed));
                return Adoption::done;
            }
            if (!admit(1 + std::min<std::size_t>(between, 3)))
                return Adoption::overBudget;
            const Open moved = stack_[at];
            removeAt(at);
            const auto id = static_cast<std::uint32_t>(open_.size());
            open_.push_back(true);
            stack_.insert(stack_.begin() + static_cast<std::ptrdiff_t>(block),
                          {moved.key, id, Space::html, 0});
            formatting_[listed].id = id;
        }
        return Adoption::done;
    }

    // Whether the tokens read now go into svg or math: the open element is one of theirs that
    // holds no HTML (`start`: for a start tag or text; their end tags always do).
    bool inForeign(bool start) const {
        const Open& top = current();
        return top.space != Space::html && !(start && top.flags & kIntegration);
    }

    // The open element gumbo sees last (the elements left out are not there for it).
    const Open& current() const { return stack_.back(); }

    // A text run at `at`; false when the page ends there.
    bool text(std::size_t at) {
        if (stopped_)
            return false;
        if (framesetOk_) {
            const std::size_t end = std::min(html_.find('<', at + 1), html_.size());
            for (std::size_t i = at; i < end && framesetOk_; ++i)
                framesetOk_ = isSpace(html_[i]);
        }
        // A frameset drops text; svg, math and a select reopen nothing for theirs.
        if (inFrameset_ || inForeign(true) || selectMode() != npos ||
            stack_.back().content == Content::columns)
            return true;
        // A table takes white space as it is; other text goes before it, as into a body.
        const std::size_t end = std::min(html_.find('<', at + 1), html_.size());
        bool blank = true;
        for (std::size_t i = at; i < end && blank; ++i)
            blank = isSpace(html_[i]);
        if (!blank && htmlKeyAt(stack_.size() - 1) == key(GUMBO_TAG_COLGROUP))
            popOne();
        const Key around = contextKeyAt(stack_.size() - 1);
        if (blank && (around == key(GUMBO_TAG_TABLE) || around == key(GUMBO_TAG_TBODY) ||
                      around == key(GUMBO_TAG_THEAD) || around == key(GUMBO_TAG_TFOOT) ||
                      around == key(GUMBO_TAG_TR) || around == key(GUMBO_TAG_COLGROUP)))
            return true;
        if (!reconstruct()) {
            cutAt(at);
            return false;
        }
        return true;
    }

    // The tags read into a template by head's rules, which leave what it holds undecided.
    static bool keepsTemplateContent(Key k) {
        return k == key(GUMBO_TAG_BASE) || k == key(GUMBO_TAG_BASEFONT) || k == key(GUMBO_TAG_BGSOUND) ||
               k == key(GUMBO_TAG_LINK) || k == key(GUMBO_TAG_META) || k == key(GUMBO_TAG_NOFRAMES) ||
               k == key(GUMBO_TAG_SCRIPT) || k == key(GUMBO_TAG_STYLE) || k == key(GUMBO_TAG_TEMPLATE) ||
               k == key(GUMBO_TAG_TITLE);
    }

    // What the table context at `index` stands for: itself, or the table, section or row a
    // template of table parts holds.
    Key contextKeyAt(std::size_t index) const {
        const Key k = htmlKeyAt(index);
        if (k != key(GUMBO_TAG_TEMPLATE))
            return k;
        switch (stack_[index].content) {
        case Content::table:
            return key(GUMBO_TAG_TABLE);
        case Content::tableBody:
            return key(GUMBO_TAG_TBODY);
        case Content::row:
            return key(GUMBO_TAG_TR);
        default:
            return k;
        }
    }

    // The nearest element of a table's structure (or template of them), or npos; `stop` is the index of what
    // ended the search (that element, a template or html) and `select` that of a select open nearer. Elements
    // of svg and math in between are passed over, as gumbo's table modes do.
    std::size_t tableContext(std::size_t* stop = nullptr, std::size_t* select = nullptr) const {
        if (select)
            *select = npos;
        for (std::size_t i = stack_.size(); i-- > 0;) {
            const Key k = htmlKeyAt(i);
            if (k == key(GUMBO_TAG_SELECT) && select && *select == npos)
                *select = i;
            if (k == kNoKey)
                continue;
            if (flagsOf(k) & kTableContext || k == key(GUMBO_TAG_HTML) || k == key(GUMBO_TAG_TEMPLATE)) {
                if (stop)
                    *stop = i;
                return flagsOf(contextKeyAt(i)) & kTableContext ? i : npos;
            }
        }
        return npos;
    }

    Key keyAt(std::size_t index) const { return stack_[index].key; }

    // Closes the open cell, caption or column group the table's structure ends in; answers the
    // table context left, or npos (with `stop` as tableContext has it).
    std::size_t closeCells(std::size_t& stop) {
        for (;;) {
            const std::size_t context = tableContext(&stop);
            if (context == npos)
                return npos;
            const Key k = keyAt(context);
            if (k == key(GUMBO_TAG_COLGROUP)) {
                popTo(context);
            } else if (k == key(GUMBO_TAG_TD) || k == key(GUMBO_TAG_TH) || k == key(GUMBO_TAG_CAPTION)) {
                closeLevel(context);
            } else {
                return context;
            }
        }
    }

    // The table at or below `from` in table scope (or the template holding the parts, when
    // orTemplate), or npos.
    std::size_t tableBelow(std::size_t from, bool orTemplate) const {
        for (std::size_t i = from + 1; i-- > 0;) {
            const Key k = htmlKeyAt(i);
            if (k == key(GUMBO_TAG_TABLE))
                return i;
            if (k == key(GUMBO_TAG_TEMPLATE))
                return orTemplate ? i : npos;
            if (k == key(GUMBO_TAG_HTML))
                return npos;
        }
        return npos;
    }

    bool pushPart(Key k) {
        if (k == key(GUMBO_TAG_COL))
            return admit(1);
        if (!admit(1))
            return false;
        pushKept(k);
        if (flagsOf(k) & kMarker)
            formatting_.push_back({k, 0, 0, true});
        return true;
    }

    // Start tags of a table's parts: they close what they end, and bring the rows and sections
    // they need; outside a table they make nothing.
    bool tablePart(Key k) {
        if (const std::size_t group = tableContext();
            k == key(GUMBO_TAG_COL) && group != npos && htmlKeyAt(group) == key(GUMBO_TAG_COLGROUP)) {
            popTo(group + 1);
            return admit(1);
        }
        std::size_t stop = npos;
        std::size_t context = closeCells(stop);
        if (context == npos) {
            // A template of columns takes those; one holding a body drops them, as a body does.
            if (k != key(GUMBO_TAG_COL) || stop == npos || htmlKeyAt(stop) != key(GUMBO_TAG_TEMPLATE) ||
                stack_[stop].content != Content::columns)
                return true;
            popTo(stop + 1);
            return admit(1);
        }
        const bool inTemplate = htmlKeyAt(context) == key(GUMBO_TAG_TEMPLATE);
        Key around = contextKeyAt(context);
        if (k == key(GUMBO_TAG_TD) || k == key(GUMBO_TAG_TH) || k == key(GUMBO_TAG_TR)) {
            if (k == key(GUMBO_TAG_TR) && around == key(GUMBO_TAG_TR)) {
                if (inTemplate)
                    return true; // no row of its own to end
                popTo(context);
                context = tableContext();
                if (context == npos)
                    return true;
                around = contextKeyAt(context);
            }
            if (around == key(GUMBO_TAG_TABLE)) {
                popTo(context + 1);
                if (!admit(1))
                    return false;
                pushKept(key(GUMBO_TAG_TBODY));
                context = stack_.size() - 1;
                around = key(GUMBO_TAG_TBODY);
            }
            if (k != key(GUMBO_TAG_TR) && around != key(GUMBO_TAG_TR)) {
                popTo(context + 1);
                if (!admit(1))
                    return false;
                pushKept(key(GUMBO_TAG_TR));
                context = stack_.size() - 1;
            }
            popTo(context + 1);
            return pushPart(k);
        }
        if (around == key(GUMBO_TAG_TR) && !inTemplate)
            popTo(context); // the row ends first
        const std::size_t table = tableBelow(context, true);
        if (table == npos || contextKeyAt(table) != key(GUMBO_TAG_TABLE))
            return true; // a template of rows or cells drops them
        popTo(table + 1);
        if (k == key(GUMBO_TAG_COL)) {
            if (!admit(1))
                return false;
            pushKept(key(GUMBO_TAG_COLGROUP));
        }
        return pushPart(k);
    }

    // The select the tags read now go into, or npos.
    std::size_t selectMode() const {
        if (selects_ == 0)
            return npos;
        for (std::size_t i = stack_.size(); i-- > 0;) {
            const Key k = htmlKeyAt(i);
            if (k == key(GUMBO_TAG_SELECT))
                return i;
            if (k == kNoKey || k == key(GUMBO_TAG_TEMPLATE))
                return npos;
        }
        return npos;
    }

    // Where reading goes on after the start tag at `lt`.
    std::size_t startTag(std::size_t lt, const Tag& tag) {
        const Key k = tag.key;
        const std::uint32_t f = flagsOf(k);
        if (!dropped_.empty() || stack_.size() >= maxDepth_) {
            // Too deep: left out, with the whole of a raw-text element; its text stays.
            if (f & kRaw && !inForeign(true)) {
                const std::size_t end = rawEnd(k, tag.end);
                Tag close;
                const std::size_t after =
                    end == npos ? html_.size() : (readTag(end + 2, close) ? close.end : html_.size());
                leaveOut(lt, after);
                return after;
            }
            leaveOut(lt, tag.end);
            if (!(f & kVoid))
                dropped_.push_back(k);
            return tag.end;
        }
        std::size_t goOn = tag.end;
        if (!read(tag, goOn)) {
            cutAt(lt);
            return html_.size();
        }
        return goOn;
    }

    // A start tag within the depth; false when it passes the budget. `goOn` is where reading goes
    // on: past a raw-text element's text.
    bool read(const Tag& tag, std::size_t& goOn) {
        const Key k = tag.key;
        const std::uint32_t f = flagsOf(k);
        if (inFrameset_) {
            // A frameset takes only framesets, frames, and noframes with its raw text.
            if (k != key(GUMBO_TAG_FRAMESET) && k != key(GUMBO_TAG_FRAME) && k != key(GUMBO_TAG_NOFRAMES))
                return true;
            if (!admit(1))
                return false;
            if (k == key(GUMBO_TAG_FRAME))
                return true;
            pushKept(k);
            if (const std::size_t end = k == key(GUMBO_TAG_NOFRAMES) ? rawEnd(k, tag.end) : npos; end != npos)
                goOn = end;
            return true;
        }
        if (Open& top = stack_.back(); htmlKeyAt(stack_.size() - 1) == key(GUMBO_TAG_TEMPLATE)) {
            if (top.content == Content::unknown && !keepsTemplateContent(k))
                top.content = k == key(GUMBO_TAG_COL)                            ? Content::columns
                              : k == key(GUMBO_TAG_TR)                           ? Content::tableBody
                              : k == key(GUMBO_TAG_TD) || k == key(GUMBO_TAG_TH) ? Content::row
                              : f & kTableContext && k != key(GUMBO_TAG_TABLE)   ? Content::table
                                                                                 : Content::body;
            if (top.content == Content::columns && k != key(GUMBO_TAG_COL) && k != key(GUMBO_TAG_TEMPLATE))
                return true; // a template of columns drops the rest
        }
        // A column group takes only columns: anything else ends it first.
        if (htmlKeyAt(stack_.size() - 1) == key(GUMBO_TAG_COLGROUP) && k != key(GUMBO_TAG_COL) &&
            k != key(GUMBO_TAG_TEMPLATE))
            popOne();
        // math's annotation-xml takes an svg as HTML would.
        const bool annotated = stack_.back().flags & kAnnotation && k == key(GUMBO_TAG_SVG);
        if (inForeign(true) && !annotated) {
            if (!(f & kBreakout) && !(k == key(GUMBO_TAG_FONT) && tag.presentational)) {
                // An element of svg or math, of the same namespace as the one open.
                const Space space = stack_.back().space;
                std::uint32_t foreign = 0;
                if (space == Space::svg && (k == key(GUMBO_TAG_FOREIGNOBJECT) || k == key(GUMBO_TAG_DESC) ||
                                            k == key(GUMBO_TAG_TITLE)))
                    foreign = kSpecial | kScope | kIntegration;
                if (space == Space::math &&
                    (k == key(GUMBO_TAG_MI) || k == key(GUMBO_TAG_MO) || k == key(GUMBO_TAG_MN) ||
                     k == key(GUMBO_TAG_MS) || k == key(GUMBO_TAG_MTEXT)))
                    foreign = kSpecial | kScope | kIntegration;
                if (space == Space::math && k == key(GUMBO_TAG_ANNOTATION_XML))
                    foreign = kSpecial | kScope | kAnnotation;
                if (!admit(1))
                    return false;
                pushKept(tag.plainKey, space, foreign);
                return true;
            }
            // Back to HTML: what is open of svg and math closes.
            while (stack_.back().space != Space::html && !(stack_.back().flags & kIntegration))
                popOne();
        }
        if (const std::size_t select = selectMode(); select != npos) {
            // A select takes options and scripts; a field, another select or (inside a table) a
            // table's part ends it; the rest it drops.
            if (k == key(GUMBO_TAG_OPTION) || k == key(GUMBO_TAG_OPTGROUP)) {
                if (keyAt(stack_.size() - 1) == key(GUMBO_TAG_OPTION))
                    popOne();
                if (k == key(GUMBO_TAG_OPTGROUP) && keyAt(stack_.size() - 1) == key(GUMBO_TAG_OPTGROUP))
                    popOne();
                if (!admit(1))
                    return false;
                pushKept(k);
                return true;
            }
            if (k == key(GUMBO_TAG_SELECT)) {
                popTo(select);
                return true;
            }
            const bool part =
                (f & kTableContext || k == key(GUMBO_TAG_TABLE)) && k != key(GUMBO_TAG_COLGROUP);
            if (k == key(GUMBO_TAG_INPUT) || k == key(GUMBO_TAG_KEYGEN) || k == key(GUMBO_TAG_TEXTAREA) ||
                (part && tableContext() != npos))
                popTo(select);
            else if (k != key(GUMBO_TAG_SCRIPT) && k != key(GUMBO_TAG_TEMPLATE))
                return true;
        }
        if (k == key(GUMBO_TAG_FRAMESET) && framesetOk_) {
            // The first thing in the body: it takes the body's place, for good.
            popTo(1);
            formatting_.clear();
            inFrameset_ = true;
            if (!admit(1))
                return false;
            pushKept(k);
            return true;
        }
        if (!(f & kHeadOnly))
            framesetOk_ = false;
        if (f & kIgnored || k == key(GUMBO_TAG_FRAMESET) || k == key(GUMBO_TAG_FRAME))
            return true; // merged into those there are, or dropped
        if (!opened(tag))
            return false;
        if (k == key(GUMBO_TAG_PLAINTEXT))
            return text(tag.end); // the rest of the page is its text: read as markup, counting no fewer
        if (f & kRaw) {
            // An end that never comes leaves the rest read as markup: no fewer elements are
            // counted, whoever is wrong about it.
            const std::size_t end = rawEnd(k, tag.end);
            if (end != npos)
                goOn = end; // its end tag closes it
        }
        return true;
    }

    // An HTML start tag within the depth; false when it passes the budget.
    bool opened(const Tag& tag) {
        const Key k = tag.key;
        const std::uint32_t f = flagsOf(k);
        if (f & kTableContext || k == key(GUMBO_TAG_COL)) {
            if (k != key(GUMBO_TAG_TABLE))
                return tablePart(k);
            std::size_t select = npos;
            if (tableContext(nullptr, &select) != npos && select != npos)
                popTo(select);
            if (const std::size_t context = tableContext(); context != npos) {
                const Key around = contextKeyAt(context);
                if (around != key(GUMBO_TAG_TD) && around != key(GUMBO_TAG_TH) &&
                    around != key(GUMBO_TAG_CAPTION)) {
                    // A table straight inside a table ends the one open (none in a template's parts:
                    // then it is dropped).
                    const std::size_t table = tableBelow(context, false);
                    if (table == npos)
                        return true;
                    popTo(table);
                }
            }
        }
        if ((k == key(GUMBO_TAG_FORM) || k == key(GUMBO_TAG_ISINDEX)) && form_ && templates_ == 0)
            return true; // a form inside a form is dropped
        if (k == key(GUMBO_TAG_FORM) && templates_ == 0)
            form_ = true;
        if (f & kClosesP)
            closeP();
        if (k == key(GUMBO_TAG_LI) || k == key(GUMBO_TAG_DD) || k == key(GUMBO_TAG_DT)) {
            const bool item = k == key(GUMBO_TAG_LI);
            for (std::size_t i = stack_.size(); i-- > 0;) {
                const Key open = htmlKeyAt(i);
                if (item ? open == key(GUMBO_TAG_LI)
                         : (open == key(GUMBO_TAG_DD) || open == key(GUMBO_TAG_DT))) {
                    popTo(i);
                    break;
                }
                if (flagsAt(i) & kSpecial && open != key(GUMBO_TAG_ADDRESS) && open != key(GUMBO_TAG_DIV) &&
                    open != key(GUMBO_TAG_P))
                    break;
            }
            closeP();
        }
        if (f & kHeading && flagsOf(htmlKeyAt(stack_.size() - 1)) & kHeading)
            popOne();
        if (k == key(GUMBO_TAG_BUTTON))
            if (const std::size_t button = findInScope(k, Scope::normal); button != npos)
                popTo(button);
        if (k == key(GUMBO_TAG_OPTION) || k == key(GUMBO_TAG_OPTGROUP))
            if (htmlKeyAt(stack_.size() - 1) == key(GUMBO_TAG_OPTION))
                popOne();
        // Ruby's parts end those open inside it (an annotation's container stays for rp and rt).
        const bool annotation = k == key(GUMBO_TAG_RP) || k == key(GUMBO_TAG_RT);
        if (annotation || k == key(GUMBO_TAG_RB) || k == key(GUMBO_TAG_RTC))
            if (findInScope(key(GUMBO_TAG_RUBY), Scope::normal) != npos)
                while (flagsOf(htmlKeyAt(stack_.size() - 1)) & kImpliedEnd &&
                       !(annotation && htmlKeyAt(stack_.size() - 1) == key(GUMBO_TAG_RTC)))
                    popOne();
        if (k == key(GUMBO_TAG_A) && lastFormatting(k) != npos) {
            // A link inside a link ends the first.
            if (adopt(k) == Adoption::overBudget)
                return false;
            if (const std::size_t listed = lastFormatting(k); listed != npos) {
                const std::uint32_t id = formatting_[listed].id;
                formatting_.erase(formatting_.begin() + static_cast<std::ptrdiff_t>(listed));
                if (const std::size_t at = open_[id] ? stackIndexOf(id) : npos; at != npos)
                    removeAt(at);
            }
        }
        if (!(f & kKeepsFormatting) && !reconstruct())
            return false;
        if (k == key(GUMBO_TAG_NOBR) && findInScope(k, Scope::normal) != npos) {
            if (adopt(k) == Adoption::overBudget || !reconstruct())
                return false;
        }
        if (k == key(GUMBO_TAG_ISINDEX))
            return admit(5); // a form with a rule, a label and a field, and a rule
        if (!admit(1))
            return false;
        if (f & kVoid)
            return true;
        if (k == key(GUMBO_TAG_SVG) || k == key(GUMBO_TAG_MATH)) {
            if (!tag.selfClosing)
                pushKept(tag.plainKey, k == key(GUMBO_TAG_SVG) ? Space::svg : Space::math);
            return true;
        }
        const std::uint32_t id = pushKept(f & kForeignOnly ? tag.plainKey : k);
        if (f & kFormatting)
            addFormatting(k, tag.attributes, id);
        if (f & kMarker)
            formatting_.push_back({k, 0, 0, true});
        return true;
    }

    void endTag(std::size_t lt, const Tag& tag) {
        const Key k = tag.key;
        if (!dropped_.empty()) {
            // Among elements left out, an end tag only closes those (the nearest few); it is left
            // out itself.
            const std::size_t bottom = dropped_.size() - std::min<std::size_t>(dropped_.size(), 64);
            for (std::size_t i = dropped_.size(); i-- > bottom;)
                if (dropped_[i] == k) {
                    dropped_.resize(i);
                    break;
                }
            leaveOut(lt, tag.end);
            return;
        }
        if (inFrameset_) {
            if ((k == key(GUMBO_TAG_FRAMESET) || k == key(GUMBO_TAG_NOFRAMES)) &&
                keyAt(stack_.size() - 1) == k)
                popOne();
            return;
        }
        if (inForeign(false)) {
            // The nearest open element of svg or math of that name; at the first HTML one, HTML's
            // rules.
            for (std::size_t i = stack_.size(); i-- > 0 && stack_[i].space != Space::html;)
                if (keyAt(i) == tag.plainKey) {
                    popTo(i);
                    return;
                }
        }
        const std::uint32_t f = flagsOf(k);
        const Key top = htmlKeyAt(stack_.size() - 1);
        if (const std::size_t select = selectMode(); select != npos) {
            if (k == key(GUMBO_TAG_OPTGROUP) && top == key(GUMBO_TAG_OPTION) && stack_.size() >= 2 &&
                htmlKeyAt(stack_.size() - 2) == key(GUMBO_TAG_OPTGROUP))
                popOne();
            if ((k == key(GUMBO_TAG_OPTION) || k == key(GUMBO_TAG_OPTGROUP)) &&
                htmlKeyAt(stack_.size() - 1) == k)
                popOne();
            const bool ends =
                k == key(GUMBO_TAG_SELECT) || (f & kTableContext && findInScope(k, Scope::table) != npos);
            if (!ends && k != key(GUMBO_TAG_TEMPLATE))
                return; // the rest it drops
            if (ends)
                popTo(select);
            if (k == key(GUMBO_TAG_SELECT))
                return;
        }
        if (f & kIgnored)
            return;
        if (k == key(GUMBO_TAG_P)) {
            if (const std::size_t p = findInScope(k, Scope::button); p != npos) {
                popTo(p);
            } else if (!admit(1)) { // an empty paragraph (gumbo reopens nothing for it)
                cutAt(lt);
            }
            return;
        }
        if (k == key(GUMBO_TAG_BR)) {
            if (!reconstruct() || !admit(1))
                cutAt(lt);
            return;
        }
        if (k == key(GUMBO_TAG_LI)) {
            popToFound(findInScope(k, Scope::list));
            return;
        }
        if (f & kHeading) {
            popToFound(findInScope([](Key open) { return (flagsOf(open) & kHeading) != 0; }, Scope::normal));
            return;
        }
        if (k == key(GUMBO_TAG_FORM)) {
            if (templates_ == 0)
                form_ = false;
            // Only the form ends, what is open inside it stays open; in a template, all of it.
            if (const std::size_t form = findInScope(k, Scope::normal); form != npos) {
                bool inTemplate = false;
                for (std::size_t i = 0; i < form && !inTemplate; ++i)
                    inTemplate = htmlKeyAt(i) == key(GUMBO_TAG_TEMPLATE);
                if (inTemplate)
                    popTo(form);
                else
                    removeAt(form);
            }
            return;
        }
        if (k == key(GUMBO_TAG_TEMPLATE)) {
            for (std::size_t i = stack_.size(); i-- > 0;)
                if (htmlKeyAt(i) == k) {
                    closeLevel(i);
                    return;
                }
            return;
        }
        if (f & kTableContext) {
            endOfTablePart(k);
            return;
        }
        if (f & kBlock) {
            // gumbo looks for an applet, marquee or object in table scope.
            if (const std::size_t at = findInScope(k, f & kMarker ? Scope::table : Scope::normal);
                at != npos) {
                if (f & kMarker)
                    closeLevel(at);
                else
                    popTo(at);
            }
            return;
        }
        if (f & kFormatting) {
            const Adoption adoption = adopt(k);
            if (adoption == Adoption::overBudget) {
                cutAt(lt);
                return;
            }
            if (adoption == Adoption::done)
                return;
        }
        // Any other: the nearest of its name, unless a special element is open inside it.
        const Key name = f & kForeignOnly ? tag.plainKey : k;
        for (std::size_t i = stack_.size(); i-- > 0;) {
            if (stack_[i].space == Space::html && keyAt(i) == name) {
                popTo(i);
                return;
            }
            if (flagsAt(i) & kSpecial)
                return;
        }
    }

    // The end tag of a table's part, as the table mode it comes in takes it: a cell, a row or a
    // section open inside the part ends first; a caption or cell ends only when it is the part.
    void endOfTablePart(Key k) {
        if (k == key(GUMBO_TAG_COLGROUP)) {
            if (htmlKeyAt(stack_.size() - 1) == k)
                popOne();
            return;
        }
        for (;;) {
            const std::size_t context = tableContext();
            if (context == npos)
                return;
            const Key around = contextKeyAt(context);
            const bool real = htmlKeyAt(context) == around; // not a template standing for it
            const bool cell = around == key(GUMBO_TAG_TD) || around == key(GUMBO_TAG_TH);
            if (around == k && real) {
                if (cell || around == key(GUMBO_TAG_CAPTION))
                    closeLevel(context);
                else
                    popTo(context);
                return;
            }
            if (k == key(GUMBO_TAG_TD) || k == key(GUMBO_TAG_TH))
                return; // not the cell open
            if (around == key(GUMBO_TAG_CAPTION)) {
                if (k != key(GUMBO_TAG_TABLE) || !real)
                    return;
                closeLevel(context); // a table's end ends its caption first
                continue;
            }
            if (k == key(GUMBO_TAG_CAPTION) || !real || findInScope(k, Scope::table) == npos)
                return;
            if (cell)
                closeLevel(context);
            else if (around == key(GUMBO_TAG_TR) ||
                     (around != key(GUMBO_TAG_TABLE) && k == key(GUMBO_TAG_TABLE)))
                popTo(context); // the row (or, for the table, the section) ends first
            else
                return;
        }
    }

    void popToFound(std::size_t index) {
        if (index != npos)
            popTo(index);
    }

    std::string_view html_;
    std::size_t maxDepth_;
    std::size_t maxElements_;
    std::vector<Open> stack_;
    std::vector<Formatting> formatting_;
    std::vector<bool> open_;   // by element id: still on the stack
    std::vector<Key> dropped_; // elements left out, open above those on the stack
    int foreign_ = 0;          // open elements of svg and math
    int selects_ = 0;          // open select elements
    int templates_ = 0;        // open template elements
    bool form_ = false;        // gumbo's form pointer is set: a form (outside a template) is dropped
    bool framesetOk_ = true;   // nothing yet that keeps a frameset from taking the body's place
    bool inFrameset_ = false;  // a frameset took it
    std::size_t elements_ = 0;
    std::size_t attributes_ = 0; // in the tags read
    std::string out_;
    std::size_t copied_ = 0; // of html_, into out_
    bool changed_ = false;
    bool cut_ = false;
    bool stopped_ = false;
};

} // namespace

HtmlMarkupBudget::Bounded HtmlMarkupBudget::bounded(std::string_view html, int maxDepth,
                                                    std::size_t maxElements) {
    return Model(html, maxDepth, maxElements).run();
}

} // namespace platform::detail
