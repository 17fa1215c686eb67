#pragma once

// HtmlDocument: one parsed HTML page, laid out and drawn by litehtml through a document container
// of our own (in the page helper, tests and fuzzers only: never in the program): cairo drawing through Context, text through Font and the standard TextMeasurer
// (CSS pixels are points; families map to the DejaVu faces), pictures through Image. It fetches
// nothing: the style sheets and pictures the page names are listed, with their addresses
// resolved against the page's, and the owner hands them in.
//
//   HtmlDocument page(html, "file:///bundle/", [&](const std::string& url) { return sheets.find(url); });
//   for (const auto& url : page.imageUrls()) page.setImage(url, HtmlDocument::decodeImage(bytes));
//   Size size = page.layout(320, 480);
//   page.draw(context, visibleRect);
//
// Hostile input is tamed before litehtml sees it, and before gumbo builds its tree of it (see
// HtmlMarkupBudget), so a page's parse and layout take time and memory in proportion to what is
// shown: elements nested deeper than kMaxDepth are flattened into their text, span attributes are
// clamped, a page past its budget of boxes (its elements' and its text's) is cut short and says so
// at its end, a page whose tables nest deeper than kMaxTableDepth is laid out with every box a
// block (and shown empty if its own rules insist on the tables), a page gumbo gives up on shows
// only the notice, and pictures beyond kMaxImageSide are refused. Scripts never run.
// One thread at a time per document. Documents on different threads may be parsed, laid out and
// drawn at once: what litehtml shares between them (its master style sheet, the forced-blocks
// sheet, its static tables) is only read after it is made, each document has its own container and
// fonts, and the text measurer and drawing serialise their calls into pango.

#include "platform/core/Value.h"
#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace litehtml {
class document;
class element;
} // namespace litehtml

namespace platform {
class Context;
class Image;
} // namespace platform

namespace platform::detail {

class HtmlContainer;
class HtmlStyleBudget;

class HtmlDocument {
public:
    static constexpr int kMaxImageSide = 4096;
    static constexpr int kMaxDepth = 160;
    // Tables inside tables beyond this are laid out as plain blocks.
    static constexpr int kMaxTableDepth = 8;
    // Addresses in the page longer than this are ignored (their pictures, sheets and links).
    static constexpr std::size_t kMaxUrlLength = 16 * 1024;
    // Style sheets a page may name (links and imports together); later ones are ignored.
    static constexpr int kMaxStyleSheets = 64;
    // The limits browsers give the span attributes.
    static constexpr long kMaxColspan = 1000;
    static constexpr long kMaxRowspan = 65534;
    // A page's budget: the boxes it may make, and the cells its table grids may hold.
    static constexpr std::size_t kMaxElements = 40'000;
    static constexpr double kMaxTableCells = 400'000;
    // The boxes of its text (a word, a white-space character or an ideograph each; some 400 bytes
    // apiece in litehtml), and the longest word measured.
    static constexpr std::size_t kMaxTextBoxes = 250'000;
    static constexpr std::size_t kMaxWordBytes = 16 * 1024;
    // The page's boxes (elements and text boxes) each counted as many times as it is deep: litehtml
    // asks each inline element for its line boxes by walking all it holds, for every tile it
    // draws, and walks up a box's ancestors as it places it, so deep nesting over many words
    // costs this much per tile and per layout. Past it, the page is cut.
    static constexpr double kMaxNestedBoxes = 2'000'000;
    // Parse errors past which litehtml is given a well-formed copy of the page (it keeps a copy of
    // the open elements with each error it meets).
    static constexpr unsigned kMaxParseErrors = 1024;
    // litehtml tests every selector of a page's sheets against each of its elements, walking their
    // ancestors and siblings for the combinators: the rules past this many element tests, counted
    // over the page's elements (HtmlStyleTree), are not applied (a second or so of styling).
    static constexpr std::uint64_t kMaxSelectorTests = 40'000'000;
    static constexpr const char* kCutNotice = "This page is too large to show in full; the rest is not shown.";

    // The text of a style sheet by absolute address; nothing when it is not (yet) loaded.
    using StyleSheetSource = std::function<std::optional<std::string>(const std::string& url)>;

    HtmlDocument(std::string_view html, const std::string& baseUrl, StyleSheetSource styleSheets = {});
    ~HtmlDocument();
    HtmlDocument(const HtmlDocument&) = delete;
    HtmlDocument& operator=(const HtmlDocument&) = delete;

    // The <title>, white space collapsed; "" without one.
    const std::string& title() const;
    // The page's own address, or its <base href>.
    const std::string& baseUrl() const;
    // Absolute addresses in the order the page names them, each once.
    const std::vector<std::string>& styleSheetUrls() const;
    const std::vector<std::string>& imageUrls() const;

    // A picture for an address from imageUrls(); nullptr marks it failed (its box stays empty).
    // The same picture handed in again changes nothing.
    // Answers whether the page must be laid out again for it (needsLayout() then holds until the
    // next layout()): only an <img> that takes its width or height from its picture moves anything,
    // and only when the picture's size differs from the one it had. Otherwise the picture is just
    // drawn: the tiles its boxes cover are dropped, or all tiles for a picture no <img> names.
    bool setImage(const std::string& url, std::shared_ptr<Image> image);
    bool hasImage(const std::string& url) const;
    bool needsLayout() const { return needsLayout_; }

    // Lays the page out for a viewport; returns the document's size (at least the width). Laid out
    // again at the same width and viewport, it keeps the tiles of the bands where no box moved, and
    // does no work at all when no picture of another size came in since.
    Size layout(double width, double viewportHeight);
    Size size() const { return size_; }
    // Builds now what the first draw(), setImage() and videos() after a layout would (the index of
    // the boxes a draw may skip, the pictures' boxes, the videos), so a layout made on another
    // thread leaves the drawing thread only the painting. Draws nothing.
    void prepareDrawing();
    // Draws the part of the page inside visible (document coordinates = the context's user space).
    // Its cost follows what is visible, not the size of the page or of a line: boxes outside it
    // (across as well as down) are skipped, and so are the words of an inline box that paints no
    // background or border (one that does is drawn whole); a long word draws only its pieces in view.
    void draw(Context& context, const Rect& visible);
    // The same through a cache of tiles kTileWidth x kTileHeight points at the context's scale (the
    // last column and row cut at the page's edge), so
    // a scrolling page redraws only the tiles it has not drawn yet, and a wide page only the
    // columns in view. The tiles missing from a frame are drawn in one pass. layout() and
    // setImage() drop the tiles they change; at most kMaxTiles are kept (the least recently drawn
    // go first), more than a tablet's screen shows.
    void drawTiled(Context& context, const Rect& visible);
    static constexpr double kTileWidth = 512;
    static constexpr double kTileHeight = 256;
    static constexpr std::size_t kMaxTiles = 24;
    // The tiles that cover visible at a scale (at most maxTiles of them, from its top left), drawn
    // as drawTiled() draws them, for a caller that shows them elsewhere (the page helper).
    struct TileImage {
        long row, column;
        std::shared_ptr<Image> image;
    };
    std::vector<TileImage> tiles(double scale, const Rect& visible, std::size_t maxTiles = kMaxTiles);
    // Lets go of the tiles kept: for a caller that keeps them itself.
    void forgetTiles() { tiles_.clear(); }

    // The laid-out page's links as rectangles in document order (the boxes of each <a href>'s
    // text and pictures, those on one line joined), at most maxRects of them; and the tops of
    // its elements with an id (or, for <a>, a name), at most maxAnchors.
    struct LinkRect {
        Rect frame;
        std::string url;
    };
    std::vector<LinkRect> linkRects(std::size_t maxRects) const;
    struct Anchor {
        std::string name;
        double top;
    };
    std::vector<Anchor> anchors(std::size_t maxAnchors, std::size_t maxNameLength) const;
    // The colour of the page's canvas, as 0xAARRGGBB: the root element's background, else the
    // body's, which paints the whole view however short the page is; nothing when neither has one.
    std::optional<std::uint32_t> canvasColor() const;

    // The absolute address of the link under a point of the laid-out page (bounded as draw() is).
    std::optional<std::string> linkAt(Point point) const;
    // A <video> of the laid-out page: its movie's absolute address (its src, else its first
    // <source>'s; "" when it names none) and its content box, in document order.
    struct Video {
        std::string url;
        Rect frame;
        bool operator==(const Video&) const = default;
    };
    const std::vector<Video>& videos() const;
    // The top of the element whose id (or, for <a>, name) is the fragment.
    std::optional<double> anchorTop(std::string_view fragment) const;

    // PNG or JPEG bytes as a page picture: nullptr for other bytes, pictures beyond kMaxImageSide
    // in either direction and JPEGs of more than kMaxJpegScans scans (each a pass over the whole
    // picture: a progressive JPEG of thousands decodes for seconds), all checked before any pixel
    // is decoded.
    static std::shared_ptr<Image> decodeImage(const Data& bytes);
    // The same within a page's budget of picture memory: a picture whose pixels would take more
    // than is left is refused (and logged) before it is decoded; one it tries to decode takes its
    // share, whether it decodes or fails, so a page of damaged pictures is bounded as well.
    static std::shared_ptr<Image> decodeImage(const Data& bytes, std::size_t& budget);
    static constexpr std::size_t kMaxPictureBytes = 192 * 1024 * 1024;
    static constexpr int kMaxJpegScans = 100;
    // The scans a JPEG's markers announce (0 for other bytes), read without decoding.
    static int jpegScanCount(const std::uint8_t* bytes, std::size_t size);
    // The HTML litehtml is given: the same text unless elements nest deeper than maxDepth, in which
    // case the page is written again with the deeper elements reduced to their text.
    static std::string flattenedHtml(std::string_view html, int maxDepth = kMaxDepth);

    // The page litehtml is given and whether it was cut short. Within maxDepth as above; colspan
    // and rowspan brought within kMaxColspan and kMaxRowspan; and the page ends, with kCutNotice
    // after it, at the element that would take it over maxElements boxes or over maxTableCells
    // cells of table grids (any element may be made a table by a style sheet, so every element's
    // children count as its rows), or at the text that would take it over maxTextBoxes boxes or
    // is a word longer than kMaxWordBytes. The <style> elements' text is bounded (see
    // HtmlStyleBudget), their selectors' matching to kMaxSelectorTests over the page's elements,
    // and the text their ::before and ::after rules generate over those elements to what the
    // page's own text left of maxTextBoxes (and of kMaxNestedBoxes): a rule that would take the
    // page past it is dropped, the rest of the page shown. gumbo
    // builds its tree from the page as HtmlMarkupBudget bounds it (twice maxDepth deep, twice
    // maxElements, its attributes counted), so the work is linear in the page, whatever its shape;
    // nothing recurses, however deep it is. Whatever the budgets miss, the page helper's own limits
    // on time and memory bound (PageServer): this runs in no thread of the program.
    struct Prepared {
        std::string html;
        bool cut = false;
        std::size_t elements = 0;  // given to litehtml
        std::size_t selectors = 0; // in the <style> elements kept
        std::size_t parsed = 0;    // elements gumbo built, before the page's budget
        bool unshowable = false;   // the page could not be prepared at all (html is then only the notice)
        bool styleDropped = false; // rules of the <style> elements were dropped for their cost
        std::uint64_t styleTestsLeft = kMaxSelectorTests; // for the imported sheets
        // The <style> elements' budget as they left it, over the page's elements: the imported
        // sheets go on from it (nothing for a page that could not be prepared).
        std::shared_ptr<const HtmlStyleBudget> styles;
    };
    static Prepared preparedHtml(std::string_view html, int maxDepth = kMaxDepth,
                                 std::size_t maxElements = kMaxElements,
                                 double maxTableCells = kMaxTableCells,
                                 std::size_t maxTextBoxes = kMaxTextBoxes);
    // Whether this page was cut short (its end is not shown).
    bool cut() const { return cut_; }
    // Whether preparing the page gave up on it, so nothing of it is shown.
    bool unshowable() const { return unshowable_; }

private:
    struct Tile {
        std::shared_ptr<Image> image;
        std::uint64_t lastUse = 0;
    };

    struct Box {
        const litehtml::element* element;
        int x, y, width, height;
        bool operator==(const Box&) const = default;
    };
    // One element in document order with the area its subtree may paint, for skipping the parts
    // of the page a draw does not reach.
    struct Extent {
        litehtml::element* element;
        long long top, bottom; // wide: a hostile page's boxes reach the int limits
        long long left, right;
        std::size_t end; // the index after the subtree
        bool skippable;  // nothing positioned inside, so the subtree paints only where it lies
        bool whole;      // its children are drawn with it or not at all
    };
    // Every element's border box, in document order.
    std::vector<Box> boxes() const;
    const std::vector<Extent>& extents() const;
    // Marks skipped the subtrees that paint nothing inside the area; answers them, to unmark.
    std::vector<litehtml::element*> skipOutside(long long left, long long top, long long right,
                                                long long bottom) const;
    void dropChangedTiles(const std::vector<Box>& before, const std::vector<Box>& after);
    // The <img> elements by picture address, each marked when its box takes a side from the picture.
    const std::map<std::string, std::vector<std::pair<const litehtml::element*, bool>>>& imageElements();
    void dropTiles(double top, double bottom);

    std::unique_ptr<HtmlContainer> container_;
    bool needsLayout_ = false;
    bool cut_ = false;
    bool unshowable_ = false;
    bool laidOut_ = false;
    bool sizesChanged_ = false; // a picture of another size came in since the last layout
    int laidOutWidth_ = 0, laidOutViewportHeight_ = 0;
    std::optional<std::map<std::string, std::vector<std::pair<const litehtml::element*, bool>>>>
        imageElements_;
    std::shared_ptr<litehtml::document> document_;
    mutable std::optional<std::vector<Extent>> extents_; // for the current layout
    mutable std::optional<std::vector<Video>> videos_;   // for the current layout
    mutable std::size_t elementCount_ = 0;       // at the last count, to size the lists ahead
    Size size_;
    struct TileKey {
        double scale;
        long row, column;
        auto operator<=>(const TileKey&) const = default;
    };
    std::map<TileKey, Tile> tiles_;
    std::uint64_t tileClock_ = 0;
};

} // namespace platform::detail
