#pragma once

// PageMessage: one message between the program and its page helper (PageProcess on the program's
// side, PageServer in the helper), as it goes over their socket, and the codec of its fields. A
// page is outside input and the engine that reads it was not made for hostile input, so everything
// the helper says is read as outside input too: every reader is bounded (its frame's length for
// its kind, the counts and lengths its fields allow), and a message that breaks a bound is refused
// whole. What each message holds is written once, in PageProtocol.h, and read and written by the
// same definition through PageFieldWriter and PageFieldReader.
//
// On the wire: kind (u32), serial (u64), payload length (u64), payload; little-endian as the
// machine is (both ends are built together and run on one machine). The frame's shape never
// changes: each side's first message says which version of the messages it speaks (PageHello).
//
//   writePageMessage(fd, encodePage(PagePaint{2, visible}, serial));
//   auto paint = decodePage<PagePaint>(message.payload);
//
// Any thread; one writer and one reader per descriptor at a time.

#include "platform/graphics/Geometry.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct PageTile;

enum class PageMessageKind : std::uint32_t {
    // Either side's first message.
    hello = 1,
    // The program asks.
    open = 2,
    styleSheet = 3,
    picture = 4,    // answered by pictureSet
    layout = 5,     // answered by laidOut
    paint = 6,      // answered by tiles, then tilesDone
    // The helper answers.
    laidOut = 101,
    pictureSet = 102,
    tile = 103,
    tilesDone = 104,
    log = 105,      // not an answer
    sharedTile = 106, // a tile whose pixels are in the PageTileRing
};

struct PageMessage {
    PageMessageKind kind = PageMessageKind::open;
    std::uint64_t serial = 0;
    std::string payload;
    // Written after the payload as if part of it, without a copy (a page of megabytes that the
    // view hands over once); the reader sees one payload.
    std::shared_ptr<const std::string> body;
    // A tile's picture, its pixels read into it on the thread that read the message (the payload
    // is then empty), so the main thread only files it.
    std::shared_ptr<const PageTile> tile;
};

// Bytes that go at the end of a message: shared, without a copy, when written; a view into the
// payload when read (valid while the message is).
struct PageBody {
    std::shared_ptr<const std::string> shared;
    std::string_view view;

    static PageBody of(std::shared_ptr<const std::string> bytes) { return {std::move(bytes), {}}; }
    std::string_view bytes() const { return shared ? std::string_view(*shared) : view; }
};

// Writes a message's fields in order. Each call answers true, so a message's field list (which
// PageFieldReader reads with the same calls) can be written as one && chain.
class PageFieldWriter {
public:
    bool flag(bool value) { return u8(value ? 1 : 0); }
    bool u8(std::uint8_t value) { return raw(&value, sizeof value); }
    bool u32(std::uint32_t value, std::uint32_t = 0, std::uint32_t = UINT32_MAX) { return raw(&value, sizeof value); }
    bool u64(std::uint64_t value, std::uint64_t = UINT64_MAX) { return raw(&value, sizeof value); }
    bool number(double value, double = 0, double = 0) { return raw(&value, sizeof value); }
    bool text(std::string_view value, std::size_t) {
        u64(value.size());
        out_.append(value);
        return true;
    }
    bool rect(const Rect& value) {
        return number(value.minX()) && number(value.minY()) && number(value.width()) && number(value.height());
    }
    // A colour, or none: a flag, then the colour (0 for none).
    bool color(const std::optional<std::uint32_t>& value) { return flag(value.has_value()) && u32(value.value_or(0)); }
    // The last field only: its length here, its bytes after the payload.
    bool body(const PageBody& value, std::size_t) {
        body_ = value.shared ? value.shared : std::make_shared<const std::string>(value.view);
        return u64(body_->size());
    }
    // The last field only: exactly `size` bytes after the payload, without a length.
    bool fixed(const PageBody& value, std::size_t) {
        body_ = value.shared ? value.shared : std::make_shared<const std::string>(value.view);
        return true;
    }
    template <typename List, typename Item> bool list(const List& items, std::size_t, std::size_t, Item item) {
        u64(items.size());
        for (const auto& each : items)
            item(each);
        return true;
    }

    std::string take() { return std::move(out_); }
    std::shared_ptr<const std::string> takeBody() { return std::move(body_); }

private:
    bool raw(const void* data, std::size_t size) {
        out_.append(static_cast<const char*>(data), size);
        return true;
    }
    std::string out_;
    std::shared_ptr<const std::string> body_;
};

// Reads a message's fields in order, each within its bounds; false as soon as one is not.
class PageFieldReader {
public:
    static constexpr double kAnyNumber = std::numeric_limits<double>::max();

    explicit PageFieldReader(std::string_view payload) : in_(payload) {}

    // 0 or 1 only: one way to write each message.
    bool flag(bool& value);
    bool u8(std::uint8_t& value) { return raw(&value, sizeof value); }
    bool u32(std::uint32_t& value, std::uint32_t min = 0, std::uint32_t max = UINT32_MAX);
    bool u64(std::uint64_t& value, std::uint64_t max = UINT64_MAX);
    // A finite number within [min, max]: a hostile answer's NaN never reaches the geometry.
    bool number(double& value, double min = -kAnyNumber, double max = kAnyNumber);
    bool text(std::string& value, std::size_t maxLength);
    // Finite, with its sides not negative.
    bool rect(Rect& value);
    // No colour after "no colour".
    bool color(std::optional<std::uint32_t>& value);
    // A view into the payload, without a copy.
    bool body(PageBody& value, std::size_t maxLength);
    bool fixed(PageBody& value, std::size_t size);
    // A count that the rest of the payload can hold, each item at least minItemBytes, within max.
    template <typename List, typename Item> bool list(List& items, std::size_t max, std::size_t minItemBytes, Item item) {
        std::uint64_t n = 0;
        if (!count(n, max, minItemBytes))
            return false;
        items.resize(n);
        for (auto& each : items)
            if (!item(each))
                return false;
        return true;
    }
    bool atEnd() const { return in_.empty(); }

private:
    bool count(std::uint64_t& value, std::size_t max, std::size_t minItemBytes);
    bool raw(void* data, std::size_t size);
    std::string_view in_;
};

// A message of one of PageProtocol.h's kinds, written with its own field list.
template <typename Message> PageMessage encodePage(const Message& message, std::uint64_t serial = 0) {
    PageFieldWriter out;
    Message::fields(out, message);
    PageMessage written{Message::kKind, serial, out.take(), nullptr, nullptr};
    written.body = out.takeBody();
    return written;
}

// The message a payload holds, read with its own field list, to its end; nothing when a field is
// out of its bounds or anything is left over.
template <typename Message> std::optional<Message> decodePage(std::string_view payload) {
    if (payload.size() > Message::kMaxBytes)
        return std::nullopt;
    PageFieldReader in(payload);
    Message message;
    if (!Message::fields(in, message) || !in.atEnd())
        return std::nullopt;
    return message;
}

// Whole messages over a stream socket; false on a broken or closed connection. The reader refuses
// a frame whose payload is over what its kind may hold (pageMessageLimit; the connection is then
// unusable), and reads a tile's pixels straight into its picture.
// `from`: the bytes of the message's frame already sent (by writePageMessageNow).
bool writePageMessage(int fd, const PageMessage& message, std::size_t from = 0);
// What of the message the socket takes without waiting (the bytes of its frame sent: all of them,
// pageMessageBytes, or fewer, to be sent on with writePageMessage); nothing on a broken connection.
std::optional<std::size_t> writePageMessageNow(int fd, const PageMessage& message);
std::size_t pageMessageBytes(const PageMessage& message);

// A frame's header, read before its payload: a reader decides from it whether to read the payload
// at all.
struct PageFrame {
    PageMessageKind kind = PageMessageKind::open;
    std::uint64_t serial = 0;
    std::uint64_t length = 0;
};
// The next frame's header; nothing on a closed connection. Its length is not checked here: a
// reader refuses one over pageMessageLimit(kind) before it reads the payload.
std::optional<PageFrame> readPageFrame(int fd);
// The most a frame of a kind may hold; 0 for a kind neither side sends.
std::size_t pageMessageLimit(PageMessageKind kind);
// The payload of a frame whose header was read (a tile's pixels into its picture).
std::optional<PageMessage> readPagePayload(int fd, const PageFrame& frame);
// Reads past a frame's payload without keeping it.
bool skipPagePayload(int fd, const PageFrame& frame);
// Both: the next whole message; nothing also for one over its kind's limit.
std::optional<PageMessage> readPageMessage(int fd);

} // namespace platform
