/*
 * Carries messages over a stream socket, each as a fixed header (kind, serial, length) followed by
 * that many bytes, in the machine's own byte order. Writing gathers the header, payload and shared
 * body into one send that can resume from a given byte. Reading takes the header first, so a
 * caller can judge a frame before it reads or skips the payload; one of the two has to consume
 * exactly the announced length, or the next header would be taken from the middle of this payload.
 * PageFieldReader then takes a payload apart from the front, refusing values outside their bounds.
 */
#include "platform/ui/web/PageMessage.h"

#include "platform/ui/web/PageProtocol.h"

#include "platform/graphics/PixelBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

// Summed by field, 4 + 8 + 8 = 20 bytes; a struct of the three would usually be padded to 24.
constexpr std::size_t kHeaderBytes = sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);

// Moves size bytes through io (a read or a send), on through short transfers and signals.
template <typename Io> bool whole(Io io, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t moved = io(data, size);
        if (moved < 0 && errno == EINTR)
            continue;
        // Zero means the peer closed the connection, which fails the transfer even when part of it
        // has moved.
        if (moved <= 0)
            return false;
        data += moved;
        size -= static_cast<std::size_t>(moved);
    }
    return true;
}

// Moves past the first `bytes` of the pieces.
void skip(iovec*& pieces, std::size_t& count, std::size_t bytes) {
    // Empty pieces are passed as well, since 0 >= 0, so no send is made with nothing left in it.
    // With pieces of 20 and 100 bytes, skipping 50 drops the first and leaves the second at offset
    // 30 with 70 to go.
    for (; count > 0 && bytes >= pieces->iov_len; ++pieces, --count)
        bytes -= pieces->iov_len;
    if (count > 0) {
        pieces->iov_base = static_cast<char*>(pieces->iov_base) + bytes;
        pieces->iov_len -= bytes;
    }
}

// Sends the pieces from byte `from` of them on, in one send where the socket takes them (a reader
// waiting for a message is woken once for it, not once for its header and again for its payload);
// with `now`, only what the socket takes without waiting. Answers the bytes sent in all, or
// nothing on a broken or closed connection.
std::optional<std::size_t> sendPieces(int fd, iovec* pieces, std::size_t count, std::size_t from, bool now) {
    std::size_t sent = from;
    skip(pieces, count, from);
    while (count > 0) {
        msghdr message{};
        message.msg_iov = pieces;
        message.msg_iovlen = count;
        // MSG_NOSIGNAL: a helper that ended is a closed connection, not a SIGPIPE.
        const ssize_t moved = ::sendmsg(fd, &message, MSG_NOSIGNAL | (now ? MSG_DONTWAIT : 0));
        if (moved < 0 && errno == EINTR)
            continue;
        // A full socket is no failure here: the count so far tells the caller where to resume.
        if (moved < 0 && now && (errno == EAGAIN || errno == EWOULDBLOCK))
            return sent;
        if (moved <= 0)
            return std::nullopt;
        sent += static_cast<std::size_t>(moved);
        skip(pieces, count, static_cast<std::size_t>(moved));
    }
    return sent;
}

std::optional<std::size_t> sendMessage(int fd, const PageMessage& message, std::size_t from, bool now) {
    char header[kHeaderBytes];
    const std::size_t body = message.body ? message.body->size() : 0;
    const auto kind = static_cast<std::uint32_t>(message.kind);
    // The payload and the shared body are announced as one length, so the reader sees a single
    // payload.
    const std::uint64_t length = message.payload.size() + body;
    std::memcpy(header, &kind, 4);
    std::memcpy(header + 4, &message.serial, 8);
    std::memcpy(header + 12, &length, 8);
    iovec pieces[] = {{header, sizeof header},
                      {const_cast<char*>(message.payload.data()), message.payload.size()},
                      {const_cast<char*>(body ? message.body->data() : nullptr), body}};
    return sendPieces(fd, pieces, body ? 3 : 2, from, now);
}

bool readAll(int fd, char* data, std::size_t size) {
    return whole([fd](char* at, std::size_t left) { return ::read(fd, at, left); }, data, size);
}

} // namespace

// ---- the fields

bool PageFieldReader::raw(void* data, std::size_t size) {
    if (in_.size() < size)
        return false;
    std::memcpy(data, in_.data(), size);
    in_.remove_prefix(size);
    return true;
}

bool PageFieldReader::flag(bool& value) {
    std::uint8_t byte = 0;
    if (!u8(byte) || byte > 1)
        return false;
    value = byte == 1;
    return true;
}

// The value is stored and its bytes are consumed before the range check, so after a false neither
// the output nor the reader's position is of use.
bool PageFieldReader::u32(std::uint32_t& value, std::uint32_t min, std::uint32_t max) {
    return raw(&value, sizeof value) && value >= min && value <= max;
}

bool PageFieldReader::u64(std::uint64_t& value, std::uint64_t max) {
    return raw(&value, sizeof value) && value <= max;
}

bool PageFieldReader::number(double& value, double min, double max) {
    return raw(&value, sizeof value) && std::isfinite(value) && value >= min && value <= max;
}

// Gives a view into the reader's input, not a copy, so it holds only while those bytes do; text()
// copies for callers that keep the string. The length is compared with what is left after its own
// eight bytes were taken.
bool PageFieldReader::body(PageBody& value, std::size_t maxLength) {
    std::uint64_t length = 0;
    if (!u64(length) || length > maxLength || length > in_.size())
        return false;
    value = {nullptr, in_.substr(0, length)};
    in_.remove_prefix(length);
    return true;
}

bool PageFieldReader::fixed(PageBody& value, std::size_t size) {
    if (size > in_.size())
        return false;
    value = {nullptr, in_.substr(0, size)};
    in_.remove_prefix(size);
    return true;
}

bool PageFieldReader::text(std::string& value, std::size_t maxLength) {
    PageBody view;
    if (!body(view, maxLength))
        return false;
    value.assign(view.view);
    return true;
}

bool PageFieldReader::rect(Rect& value) {
    double x = 0, y = 0, width = 0, height = 0;
    if (!number(x) || !number(y) || !number(width, 0) || !number(height, 0))
        return false;
    value = Rect::make(x, y, width, height);
    return true;
}

bool PageFieldReader::color(std::optional<std::uint32_t>& value) {
    bool has = false;
    std::uint32_t color = 0;
    // An absent colour still takes its four bytes, which have to be zero, so "none" has just one
    // encoding.
    if (!flag(has) || !u32(color) || (!has && color != 0))
        return false;
    value = has ? std::optional(color) : std::nullopt;
    return true;
}

// The bytes left have to be able to hold that many items, which bounds what a caller may reserve
// for them: with 80 bytes left and items of at least 8, a count of 10 passes and 11 does not. The
// max keeps a minimum of zero from dividing by zero.
bool PageFieldReader::count(std::uint64_t& value, std::size_t max, std::size_t minItemBytes) {
    return u64(value) && value <= max && value <= in_.size() / std::max<std::size_t>(1, minItemBytes);
}

// ---- the frames

std::size_t pageMessageBytes(const PageMessage& message) {
    return kHeaderBytes + message.payload.size() + (message.body ? message.body->size() : 0);
}

bool writePageMessage(int fd, const PageMessage& message, std::size_t from) {
    return sendMessage(fd, message, from, false).has_value();
}

// An answer below pageMessageBytes() is a partial send. The rest has to go out through
// writePageMessage, with that answer as its `from`, before another message uses the socket, or the
// two would mix.
std::optional<std::size_t> writePageMessageNow(int fd, const PageMessage& message) {
    return sendMessage(fd, message, 0, true);
}

std::optional<PageFrame> readPageFrame(int fd) {
    char header[kHeaderBytes];
    if (!readAll(fd, header, sizeof header))
        return std::nullopt;
    PageFrame frame;
    std::uint32_t kind = 0;
    std::memcpy(&kind, header, 4);
    std::memcpy(&frame.serial, header + 4, 8);
    std::memcpy(&frame.length, header + 12, 8);
    frame.kind = static_cast<PageMessageKind>(kind);
    return frame;
}

// Allocates by the frame's length, so the caller bounds that first, as readPageMessage does.
std::optional<PageMessage> readPagePayload(int fd, const PageFrame& frame) {
    PageMessage message{frame.kind, frame.serial, {}, nullptr, nullptr};
    std::size_t read = 0;
    if (frame.kind == PageMessageKind::tile && frame.length >= PageTileHeader::kBytes) {
        // A tile's pixels go straight into a picture's words (warm ones from the pool where a
        // tile of its size was had before): no payload of megabytes first, no copy after.
        message.payload.resize(PageTileHeader::kBytes);
        if (!readAll(fd, message.payload.data(), PageTileHeader::kBytes))
            return std::nullopt;
        read = PageTileHeader::kBytes;
        PageFieldReader in(message.payload);
        PageTileHeader header;
        // Pixels are adopted only when the tile's own size accounts for the whole frame. Otherwise
        // the header bytes already read stay at the front of the payload and the rest is read in
        // behind them below, so the frame is still consumed whole.
        if (PageTileHeader::fields(in, header) && frame.length == PageTileHeader::kBytes + header.pixelBytes()) {
            PixelBuffer pixels = PixelBuffer::uninitialized(header.pixelBytes() / 4);
            // Failing here leaves pixels unread in the socket, so no further frame can be read
            // from it.
            if (pixels.empty() || !readAll(fd, reinterpret_cast<char*>(pixels.data()), header.pixelBytes()))
                return std::nullopt;
            message.tile = PageTile::adopted(header, std::move(pixels));
            message.payload.clear();
            return message;
        }
    }
    message.payload.resize(frame.length);
    if (!readAll(fd, message.payload.data() + read, message.payload.size() - read))
        return std::nullopt;
    return message;
}

// Reads the payload away through a fixed buffer, so its length costs no memory: 150,000 bytes go
// as 65,536, 65,536 and 18,928.
bool skipPagePayload(int fd, const PageFrame& frame) {
    char scratch[64 * 1024];
    for (std::uint64_t left = frame.length; left > 0;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, sizeof scratch));
        if (!readAll(fd, scratch, part))
            return false;
        left -= part;
    }
    return true;
}

std::optional<PageMessage> readPageMessage(int fd) {
    const auto frame = readPageFrame(fd);
    // The limit for the kind is checked before the payload is allocated. A frame over it is left
    // unread, so the connection cannot be read on after this answer.
    if (!frame || frame->length > pageMessageLimit(frame->kind))
        return std::nullopt;
    return readPagePayload(fd, *frame);
}

} // namespace platform
