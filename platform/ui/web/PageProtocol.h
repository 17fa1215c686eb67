#pragma once

// PageProtocol: every message between the program and its page helper, each defined once: its
// kind, the most its payload may hold, and its fields in order with their bounds. The same field
// list writes it (PageFieldWriter) and reads it (PageFieldReader), on both sides:
//
//   static bool fields(auto& f, auto& m) { return f.number(m.scale, kMinScale, kMaxScale) && f.rect(m.visible); }
//
// The limits both sides keep are here too (PageBounds), written once.

#include "platform/ui/web/PageMessage.h"

#include "platform/graphics/PixelBuffer.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;

// The version of these messages; each side's first message says which it speaks, and a helper
// that speaks another is ended.
inline constexpr std::uint32_t kPageProtocolVersion = 2;

// Bounds on what either side may say; past them a message is refused.
struct PageBounds {
    static constexpr std::size_t kMaxDocument = 8 * 1024 * 1024; // a page, a style sheet, a picture
    static constexpr std::size_t kMaxUrl = 16 * 1024;
    static constexpr std::size_t kMaxText = 64 * 1024;
    static constexpr std::size_t kMaxLogText = 1024;
    static constexpr std::size_t kMaxStyleSheets = 64;
    static constexpr std::size_t kMaxPictures = 10'000;
    static constexpr std::size_t kMaxLinks = 50'000; // link rectangles
    static constexpr std::size_t kMaxAnchors = 20'000;
    static constexpr std::size_t kMaxVideos = 256;
    static constexpr std::uint32_t kMaxTileSide = 4096; // pixels
    static constexpr std::size_t kMaxTilesAPaint = 32;
    static constexpr double kMaxScale = 4;
    // A view's side, in points: far past any screen.
    static constexpr double kMaxViewSide = 100'000;
    // Rows and columns of tiles a page may have.
    static constexpr std::uint64_t kMaxTileIndex = std::uint64_t(1) << 30;
    // A layout's answer, whatever it lists: its lists' bounds times their items' sizes would be
    // gigabytes, and a page's links, anchors and pictures fit in a small part of this.
    static constexpr std::size_t kMaxLayoutBytes = 24u << 20;
};

// The page tiles both ends cut a page into, in points.
constexpr double kPageTileWidth = 512;
constexpr double kPageTileHeight = 256;

// ---- either side first

struct PageHello {
    static constexpr auto kKind = PageMessageKind::hello;
    static constexpr std::size_t kMaxBytes = 4;
    std::uint32_t version = kPageProtocolVersion;
    static bool fields(auto& f, auto& m) { return f.u32(m.version); }
};

// ---- the program asks

// An address and what it names: the page (its address is what its links and pictures resolve
// against), or a style sheet it names (empty for one that failed or was not fetched).
template <PageMessageKind Kind> struct PageAddressed {
    static constexpr auto kKind = Kind;
    static constexpr std::size_t kMaxBytes = 8 + PageBounds::kMaxUrl + 8 + PageBounds::kMaxDocument;
    std::string url;
    PageBody bytes;
    static bool fields(auto& f, auto& m) {
        return f.text(m.url, PageBounds::kMaxUrl) && f.body(m.bytes, PageBounds::kMaxDocument);
    }
};
using PageOpen = PageAddressed<PageMessageKind::open>;
using PageStyleSheet = PageAddressed<PageMessageKind::styleSheet>;

// A picture the page names, as fetched; answered by PagePictureSet.
struct PagePicture {
    static constexpr auto kKind = PageMessageKind::picture;
    static constexpr std::size_t kMaxBytes = 8 + PageBounds::kMaxUrl + 1 + 8 + PageBounds::kMaxDocument;
    std::string url;
    bool fetched = false;
    PageBody bytes;
    static bool fields(auto& f, auto& m) {
        return f.text(m.url, PageBounds::kMaxUrl) && f.flag(m.fetched) && f.body(m.bytes, PageBounds::kMaxDocument);
    }
};

// A layout for a width and viewport (parsing the page again with the sheets sent so far);
// answered by PageLayout.
struct PageLayoutRequest {
    static constexpr auto kKind = PageMessageKind::layout;
    static constexpr std::size_t kMaxBytes = 17;
    double width = 0, viewportHeight = 0;
    bool parse = false;
    static bool fields(auto& f, auto& m) {
        return f.number(m.width, 0, PageBounds::kMaxViewSide) && f.number(m.viewportHeight, 0, PageBounds::kMaxViewSide) &&
               f.flag(m.parse);
    }
};

// The tiles around a part of the page at a scale; answered by tiles, then PageTilesDone.
struct PagePaint {
    static constexpr auto kKind = PageMessageKind::paint;
    static constexpr std::size_t kMaxBytes = 40;
    double scale = 1;
    Rect visible;
    static bool fields(auto& f, auto& m) {
        return f.number(m.scale, 1.0 / 64, PageBounds::kMaxScale) && f.rect(m.visible);
    }
};

// ---- the helper answers

// What a layout of the page gives the program: its size, what it still needs, and what answers
// touches (links and video boxes by their rectangles, anchors by their tops), in document points.
struct PageLayout {
    static constexpr auto kKind = PageMessageKind::laidOut;
    static constexpr std::size_t kMaxBytes = PageBounds::kMaxLayoutBytes;
    struct Link {
        Rect frame;
        std::string url;
    };
    struct Anchor {
        std::string name;
        double top = 0;
    };
    struct Video {
        std::string url; // "" when it names none
        Rect frame;
        bool operator==(const Video&) const = default;
    };

    bool superseded = false; // a newer layout was asked for before this one began
    std::uint64_t version = 0; // of the page's drawing: tiles of another version are stale
    Size size;
    std::string title;
    bool cut = false;
    bool unshowable = false;
    bool needsLayout = false;
    // The canvas's colour (0xAARRGGBB), which fills the view past the page's end.
    std::optional<std::uint32_t> canvasColor;
    std::vector<std::string> styleSheetUrls;
    std::vector<std::string> imageUrls;
    std::vector<Link> links;
    std::vector<Anchor> anchors;
    std::vector<Video> videos;

    static bool fields(auto& f, auto& m) {
        using B = PageBounds;
        constexpr double kAny = PageFieldReader::kAnyNumber;
        auto url = [&f](auto& each) { return f.text(each, B::kMaxUrl); };
        return f.flag(m.superseded) && f.u64(m.version) && f.number(m.size.width, 0, kAny) &&
               f.number(m.size.height, 0, kAny) && f.text(m.title, B::kMaxText) && f.flag(m.cut) &&
               f.flag(m.unshowable) && f.flag(m.needsLayout) && f.color(m.canvasColor) &&
               f.list(m.styleSheetUrls, B::kMaxStyleSheets, 8, url) && f.list(m.imageUrls, B::kMaxPictures, 8, url) &&
               f.list(m.links, B::kMaxLinks, 40,
                      [&f](auto& link) { return f.rect(link.frame) && f.text(link.url, B::kMaxUrl); }) &&
               f.list(m.anchors, B::kMaxAnchors, 16,
                      [&f](auto& anchor) { return f.text(anchor.name, B::kMaxUrl) && f.number(anchor.top); }) &&
               f.list(m.videos, B::kMaxVideos, 40,
                      [&f](auto& video) { return f.text(video.url, B::kMaxUrl) && f.rect(video.frame); });
    }

    // The topmost link under a point ("" where there is none), and an anchor's top.
    std::string linkAt(Point point) const;
    std::optional<double> anchorTop(std::string_view name) const;
};

// A picture handed over is set: whether something moved (the page must be laid out again), and the
// drawing's version now.
struct PagePictureSet {
    static constexpr auto kKind = PageMessageKind::pictureSet;
    static constexpr std::size_t kMaxBytes = 8 + PageBounds::kMaxUrl + 1 + 8;
    std::string url;
    bool needsLayout = false;
    std::uint64_t version = 0;
    static bool fields(auto& f, auto& m) {
        return f.text(m.url, PageBounds::kMaxUrl) && f.flag(m.needsLayout) && f.u64(m.version);
    }
};

// Where a painted tile goes (its row and column of kPageTileWidth x kPageTileHeight points) and its
// pixels' sides at a scale.
struct PageTileHeader {
    static constexpr std::size_t kBytes = 4 * 8 + 2 * 4;
    std::uint64_t version = 0;
    double scale = 1;
    std::uint64_t row = 0, column = 0;
    std::uint32_t width = 0, height = 0;
    static bool fields(auto& f, auto& m) {
        using B = PageBounds;
        return f.u64(m.version) && f.number(m.scale, 1.0 / 64, B::kMaxScale) && f.u64(m.row, B::kMaxTileIndex) &&
               f.u64(m.column, B::kMaxTileIndex) && f.u32(m.width, 1, B::kMaxTileSide) &&
               f.u32(m.height, 1, B::kMaxTileSide);
    }
    std::size_t pixelBytes() const { return std::size_t(width) * height * 4; }
};

// A tile with its pixels after its header, over the socket.
struct PageTileMessage {
    static constexpr auto kKind = PageMessageKind::tile;
    static constexpr std::size_t kMaxBytes =
        PageTileHeader::kBytes + std::size_t(PageBounds::kMaxTileSide) * PageBounds::kMaxTileSide * 4;
    PageTileHeader header;
    PageBody pixels;
    static bool fields(auto& f, auto& m) {
        return PageTileHeader::fields(f, m.header) && f.fixed(m.pixels, m.header.pixelBytes());
    }
};

// A tile whose pixels the helper put in the shared memory (PageTileRing): where they are, and the
// ring's position after them.
struct PageSharedTile {
    static constexpr auto kKind = PageMessageKind::sharedTile;
    static constexpr std::size_t kMaxBytes = PageTileHeader::kBytes + 16;
    PageTileHeader header;
    std::uint64_t offset = 0, end = 0;
    static bool fields(auto& f, auto& m) {
        return PageTileHeader::fields(f, m.header) && f.u64(m.offset) && f.u64(m.end);
    }
};

// The tiles asked for are all sent; the drawing's version they are of.
struct PageTilesDone {
    static constexpr auto kKind = PageMessageKind::tilesDone;
    static constexpr std::size_t kMaxBytes = 8;
    std::uint64_t version = 0;
    static bool fields(auto& f, auto& m) { return f.u64(m.version); }
};

// A line the engine logged (LogLevel's value); the program logs a page's first few.
struct PageLog {
    static constexpr auto kKind = PageMessageKind::log;
    static constexpr std::size_t kMaxBytes = 4 + 8 + PageBounds::kMaxLogText;
    static constexpr std::uint32_t kMaxLevel = 3;
    std::uint32_t level = 0;
    std::string text;
    static bool fields(auto& f, auto& m) {
        return f.u32(m.level, 0, kMaxLevel) && f.text(m.text, PageBounds::kMaxLogText);
    }
};

// How a helper ends when it cannot go on, as its exit status: the program says why.
enum class PageHelperExit : int {
    outOfMemory = 3,  // past its address space
    otherVersion = 4, // the program speaks another version of these messages
    notConfined = 5,  // the system refused its confinement (it logged why first)
};

// One painted tile as the program keeps it: where it goes and its picture.
struct PageTile {
    std::uint64_t version = 0;
    double scale = 1;
    long row = 0, column = 0;
    std::shared_ptr<Image> image;

    // The tile a header describes, with its pixels; nothing when they are not all there or no
    // picture can be had.
    static std::shared_ptr<const PageTile> adopted(const PageTileHeader& header, PixelBuffer pixels);
    // The same with its pixels copied from `pixels` (header.pixelBytes() of them).
    static std::shared_ptr<const PageTile> copied(const PageTileHeader& header, const void* pixels);
};

} // namespace platform
