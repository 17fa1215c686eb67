#pragma once

// PageMessage: one message between the program and its page helper (PageProcess on the program's
// side, PageServer in the helper). A page is outside input and the engine that reads it was not
// made for hostile input, so everything the helper says is read as outside input too: every
// reader is bounded (its frame's length, the counts and lengths below), and a message that breaks
// a bound is refused whole.
//
// On the wire: kind (u32), serial (u64), payload length (u64), payload. The payload's fields are
// written and read in order with PageMessageWriter and PageMessageReader, little-endian as the
// machine is (both ends are built together and run on one machine).
//
//   PageMessageWriter out;
//   out.string(url).f64(width);
//   writePageMessage(fd, {PageMessageKind::layout, serial, out.take()});
//
// Any thread; one writer and one reader per descriptor at a time.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Image;

enum class PageMessageKind : std::uint32_t {
    // The program asks.
    open = 1,       // base address, html; no answer
    styleSheet = 2, // address, text; no answer
    picture = 3,    // address, fetched (u8), bytes; answered by pictureSet
    layout = 4,     // width, viewport height, parse again (u8); answered by laidOut
    paint = 5,      // scale, visible rect; answered by tiles, then tilesDone
    // The helper answers.
    laidOut = 101,  // a PageLayout (superseded ones carry only their flag)
    pictureSet = 102, // address, needs layout (u8), version
    tile = 103,     // version, scale, row, column, pixel width, pixel height, pixels
    tilesDone = 104, // version
    log = 105,      // level (u32), text; not an answer
    sharedTile = 106, // a tile's fields, then where its pixels are in the PageTileRing (offset, end)
};

struct PageTile;

struct PageMessage {
    PageMessageKind kind = PageMessageKind::open;
    std::uint64_t serial = 0;
    std::string payload;
    // Written after the payload as if part of it, without a copy (a page of megabytes that the
    // view also keeps); the reader sees one payload.
    std::shared_ptr<const std::string> body;
    // A tile's picture, its pixels read into it on the thread that read the message (the payload
    // is then empty), so the main thread only files it.
    std::shared_ptr<const PageTile> tile;
};

// The page tiles both ends cut a page into, in points.
constexpr double kPageTileWidth = 512;
constexpr double kPageTileHeight = 256;

// Bounds on what a helper may answer; past them its answer is refused.
struct PageBounds {
    static constexpr std::size_t kMaxPayload = 80u << 20; // a tile at scale 4 is 8 MB
    static constexpr std::size_t kMaxUrl = 16 * 1024;
    static constexpr std::size_t kMaxText = 64 * 1024;
    static constexpr std::size_t kMaxStyleSheets = 64;
    static constexpr std::size_t kMaxPictures = 10'000;
    static constexpr std::size_t kMaxLinks = 50'000; // link rectangles
    static constexpr std::size_t kMaxAnchors = 20'000;
    static constexpr std::size_t kMaxVideos = 256;
    static constexpr int kMaxTileSide = 4096; // pixels
};

// What a layout of the page gives the program: its size, what it still needs, and what answers
// touches (links and video boxes by their rectangles, anchors by their tops), in document points.
struct PageLayout {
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

    std::string encoded() const;
    static std::optional<PageLayout> decoded(std::string_view payload);
    // The topmost link under a point ("" where there is none), and an anchor's top.
    std::string linkAt(Point point) const;
    std::optional<double> anchorTop(std::string_view name) const;
};

// One painted tile of the page: where it goes (its row and column of kPageTileWidth x
// kPageTileHeight points) and its pixels at a scale.
struct PageTile {
    std::uint64_t version = 0;
    double scale = 1;
    long row = 0, column = 0;
    std::shared_ptr<Image> image;

    std::string encoded() const;
    // The fields alone, which a tile in shared memory sends.
    std::string encodedFields() const;
    // Nothing for a payload out of bounds (its sides past kMaxTileSide, its pixels not all there).
    static std::optional<PageTile> decoded(std::string_view payload);

    // A payload's fields before its pixels (kTileFieldBytes of them): the tile without its
    // picture, the picture's sides and the pixels' length; nothing for fields out of bounds.
    struct Fields;
    static std::optional<Fields> fields(std::string_view payload);
};

struct PageTile::Fields {
    PageTile tile;
    std::uint32_t width = 0, height = 0;
    std::size_t bytes = 0;
};

// version, scale, row, column (8 bytes each), then the pixels' width and height (4 each).
constexpr std::size_t kTileFieldBytes = 4 * sizeof(std::uint64_t) + 2 * sizeof(std::uint32_t);

class PageMessageWriter {
public:
    PageMessageWriter& u8(std::uint8_t value) { return raw(&value, sizeof value); }
    PageMessageWriter& u32(std::uint32_t value) { return raw(&value, sizeof value); }
    PageMessageWriter& u64(std::uint64_t value) { return raw(&value, sizeof value); }
    PageMessageWriter& f64(double value) { return raw(&value, sizeof value); }
    PageMessageWriter& string(std::string_view value) {
        u64(value.size());
        out_.append(value);
        return *this;
    }
    PageMessageWriter& rect(const Rect& value) { return f64(value.minX()).f64(value.minY()).f64(value.width()).f64(value.height()); }
    PageMessageWriter& raw(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), size);
        return *this;
    }
    std::string take() { return std::move(out_); }

private:
    std::string out_;
};

class PageMessageReader {
public:
    explicit PageMessageReader(std::string_view payload) : in_(payload) {}

    bool u8(std::uint8_t& value) { return raw(&value, sizeof value); }
    bool u32(std::uint32_t& value) { return raw(&value, sizeof value); }
    bool u64(std::uint64_t& value) { return raw(&value, sizeof value); }
    // A number that is finite: a hostile answer's NaN never reaches the geometry.
    bool f64(double& value);
    bool string(std::string& value, std::size_t maxLength);
    // A view into the payload, without a copy.
    bool bytes(std::string_view& value, std::size_t maxLength);
    bool rect(Rect& value);
    // A count that the rest of the payload can hold, each item at least minItemBytes, within max.
    bool count(std::uint64_t& value, std::size_t max, std::size_t minItemBytes);
    bool atEnd() const { return in_.empty(); }

private:
    bool raw(void* data, std::size_t size);
    std::string_view in_;
};

// Whole messages over a stream socket; false on a broken or closed connection. The reader refuses
// a frame whose payload is over maxPayload (the connection is then unusable).
// `from`: the bytes of the message's frame already sent (by writePageMessageNow).
bool writePageMessage(int fd, const PageMessage& message, std::size_t from = 0);
// What of the message the socket takes without waiting (the bytes of its frame sent: all of them,
// pageMessageBytes, or fewer, to be sent on with writePageMessage); nothing on a broken connection.
std::optional<std::size_t> writePageMessageNow(int fd, const PageMessage& message);
std::size_t pageMessageBytes(const PageMessage& message);
std::optional<PageMessage> readPageMessage(int fd, std::size_t maxPayload);

} // namespace platform
