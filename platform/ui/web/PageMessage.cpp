#include "platform/ui/web/PageMessage.h"

#include "platform/graphics/Image.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

struct Header {
    std::uint32_t kind;
    std::uint64_t serial;
    std::uint64_t length;
};
constexpr std::size_t kHeaderBytes = sizeof(std::uint32_t) + 2 * sizeof(std::uint64_t);

// Moves size bytes through io (a read or a send), on through short transfers and signals.
template <typename Io> bool whole(Io io, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t moved = io(data, size);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        data += moved;
        size -= static_cast<std::size_t>(moved);
    }
    return true;
}

// Moves past the first `bytes` of the pieces.
void skip(iovec*& pieces, std::size_t& count, std::size_t bytes) {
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
    const Header fields{static_cast<std::uint32_t>(message.kind), message.serial, message.payload.size() + body};
    std::memcpy(header, &fields.kind, 4);
    std::memcpy(header + 4, &fields.serial, 8);
    std::memcpy(header + 12, &fields.length, 8);
    iovec pieces[] = {{header, sizeof header},
                      {const_cast<char*>(message.payload.data()), message.payload.size()},
                      {const_cast<char*>(body ? message.body->data() : nullptr), body}};
    return sendPieces(fd, pieces, body ? 3 : 2, from, now);
}

bool readAll(int fd, char* data, std::size_t size) {
    return whole([fd](char* at, std::size_t left) { return ::read(fd, at, left); }, data, size);
}

} // namespace

bool PageMessageReader::raw(void* data, std::size_t size) {
    if (in_.size() < size)
        return false;
    std::memcpy(data, in_.data(), size);
    in_.remove_prefix(size);
    return true;
}

bool PageMessageReader::f64(double& value) {
    return raw(&value, sizeof value) && std::isfinite(value);
}

bool PageMessageReader::bytes(std::string_view& value, std::size_t maxLength) {
    std::uint64_t length = 0;
    if (!u64(length) || length > maxLength || length > in_.size())
        return false;
    value = in_.substr(0, length);
    in_.remove_prefix(length);
    return true;
}

bool PageMessageReader::string(std::string& value, std::size_t maxLength) {
    std::string_view view;
    if (!bytes(view, maxLength))
        return false;
    value.assign(view);
    return true;
}

bool PageMessageReader::rect(Rect& value) {
    double x = 0, y = 0, width = 0, height = 0;
    if (!f64(x) || !f64(y) || !f64(width) || !f64(height) || width < 0 || height < 0)
        return false;
    value = Rect::make(x, y, width, height);
    return true;
}

bool PageMessageReader::count(std::uint64_t& value, std::size_t max, std::size_t minItemBytes) {
    return u64(value) && value <= max && value <= in_.size() / std::max<std::size_t>(1, minItemBytes);
}

std::size_t pageMessageBytes(const PageMessage& message) {
    return kHeaderBytes + message.payload.size() + (message.body ? message.body->size() : 0);
}

bool writePageMessage(int fd, const PageMessage& message, std::size_t from) {
    return sendMessage(fd, message, from, false).has_value();
}

std::optional<std::size_t> writePageMessageNow(int fd, const PageMessage& message) {
    return sendMessage(fd, message, 0, true);
}

std::optional<PageMessage> readPageMessage(int fd, std::size_t maxPayload) {
    char header[kHeaderBytes];
    if (!readAll(fd, header, sizeof header))
        return std::nullopt;
    Header fields{};
    std::memcpy(&fields.kind, header, 4);
    std::memcpy(&fields.serial, header + 4, 8);
    std::memcpy(&fields.length, header + 12, 8);
    if (fields.length > maxPayload)
        return std::nullopt;
    PageMessage message{static_cast<PageMessageKind>(fields.kind), fields.serial, {}, nullptr, nullptr};
    std::size_t read = 0;
    if (message.kind == PageMessageKind::tile && fields.length >= kTileFieldBytes) {
        // A tile's pixels go straight into a picture's words (warm ones from the pool where a
        // tile of its size was had before): no payload of megabytes first, no copy after.
        message.payload.resize(kTileFieldBytes);
        if (!readAll(fd, message.payload.data(), kTileFieldBytes))
            return std::nullopt;
        read = kTileFieldBytes;
        if (auto tile = PageTile::fields(message.payload); tile && fields.length == kTileFieldBytes + tile->bytes) {
            PixelBuffer pixels = PixelBuffer::uninitialized(tile->bytes / 4);
            if (pixels.empty() || !readAll(fd, reinterpret_cast<char*>(pixels.data()), tile->bytes))
                return std::nullopt;
            tile->tile.image = Image::adopt(int(tile->width), int(tile->height), std::move(pixels), tile->tile.scale);
            if (tile->tile.image)
                message.tile = std::make_shared<const PageTile>(std::move(tile->tile));
            message.payload.clear();
            return message;
        }
    }
    message.payload.resize(fields.length);
    if (!readAll(fd, message.payload.data() + read, message.payload.size() - read))
        return std::nullopt;
    return message;
}

// ---- a tile

std::string PageTile::encodedFields() const {
    PageMessageWriter out;
    out.u64(version).f64(scale).u64(static_cast<std::uint64_t>(row)).u64(static_cast<std::uint64_t>(column));
    out.u32(static_cast<std::uint32_t>(image->pixelWidth())).u32(static_cast<std::uint32_t>(image->pixelHeight()));
    return out.take();
}

std::string PageTile::encoded() const {
    std::string out = encodedFields();
    out.append(reinterpret_cast<const char*>(image->pixels()), std::size_t(image->pixelWidth()) * image->pixelHeight() * 4);
    return out;
}

std::optional<PageTile::Fields> PageTile::fields(std::string_view payload) {
    PageMessageReader in(payload);
    Fields found;
    std::uint64_t row = 0, column = 0;
    if (!in.u64(found.tile.version) || !in.f64(found.tile.scale) || !in.u64(row) || !in.u64(column) ||
        !in.u32(found.width) || !in.u32(found.height) || found.width == 0 || found.height == 0 ||
        found.width > PageBounds::kMaxTileSide || found.height > PageBounds::kMaxTileSide ||
        !(found.tile.scale > 0) || row > (1u << 30) || column > (1u << 30))
        return std::nullopt;
    found.tile.row = long(row), found.tile.column = long(column);
    found.bytes = std::size_t(found.width) * found.height * 4;
    return found;
}

std::optional<PageTile> PageTile::decoded(std::string_view payload) {
    auto found = fields(payload);
    // The pixels follow the fields to the end.
    if (!found || payload.size() != kTileFieldBytes + found->bytes)
        return std::nullopt;
    PixelBuffer pixels = PixelBuffer::uninitialized(found->bytes / 4);
    if (pixels.empty())
        return std::nullopt;
    std::memcpy(pixels.data(), payload.data() + kTileFieldBytes, found->bytes);
    found->tile.image = Image::adopt(int(found->width), int(found->height), std::move(pixels), found->tile.scale);
    if (!found->tile.image)
        return std::nullopt;
    return std::move(found->tile);
}

// ---- the layout

std::string PageLayout::encoded() const {
    PageMessageWriter out;
    out.u8(superseded).u64(version).f64(size.width).f64(size.height).string(title);
    out.u8(cut).u8(unshowable).u8(needsLayout).u8(canvasColor.has_value()).u32(canvasColor.value_or(0));
    out.u64(styleSheetUrls.size());
    for (const auto& url : styleSheetUrls)
        out.string(url);
    out.u64(imageUrls.size());
    for (const auto& url : imageUrls)
        out.string(url);
    out.u64(links.size());
    for (const auto& link : links)
        out.rect(link.frame).string(link.url);
    out.u64(anchors.size());
    for (const auto& anchor : anchors)
        out.string(anchor.name).f64(anchor.top);
    out.u64(videos.size());
    for (const auto& video : videos)
        out.string(video.url).rect(video.frame);
    return out.take();
}

std::optional<PageLayout> PageLayout::decoded(std::string_view payload) {
    using B = PageBounds;
    PageMessageReader in(payload);
    PageLayout layout;
    std::uint8_t superseded = 0, cut = 0, unshowable = 0, needsLayout = 0, hasCanvas = 0;
    std::uint32_t canvas = 0;
    if (!in.u8(superseded) || !in.u64(layout.version) || !in.f64(layout.size.width) ||
        !in.f64(layout.size.height) || !in.string(layout.title, B::kMaxText) || !in.u8(cut) ||
        !in.u8(unshowable) || !in.u8(needsLayout) || !in.u8(hasCanvas) || !in.u32(canvas) ||
        layout.size.width < 0 || layout.size.height < 0)
        return std::nullopt;
    // One way to write each answer: flags are 0 or 1, and no colour follows its absence.
    for (const std::uint8_t flag : {superseded, cut, unshowable, needsLayout, hasCanvas})
        if (flag > 1)
            return std::nullopt;
    if (!hasCanvas && canvas != 0)
        return std::nullopt;
    if (hasCanvas)
        layout.canvasColor = canvas;
    layout.superseded = superseded, layout.cut = cut, layout.unshowable = unshowable;
    layout.needsLayout = needsLayout;
    auto strings = [&](std::vector<std::string>& into, std::size_t max) {
        std::uint64_t n = 0;
        if (!in.count(n, max, 8))
            return false;
        into.resize(n);
        for (auto& url : into)
            if (!in.string(url, B::kMaxUrl))
                return false;
        return true;
    };
    if (!strings(layout.styleSheetUrls, B::kMaxStyleSheets) || !strings(layout.imageUrls, B::kMaxPictures))
        return std::nullopt;
    std::uint64_t n = 0;
    if (!in.count(n, B::kMaxLinks, 40))
        return std::nullopt;
    layout.links.resize(n);
    for (auto& link : layout.links)
        if (!in.rect(link.frame) || !in.string(link.url, B::kMaxUrl))
            return std::nullopt;
    if (!in.count(n, B::kMaxAnchors, 16))
        return std::nullopt;
    layout.anchors.resize(n);
    for (auto& anchor : layout.anchors)
        if (!in.string(anchor.name, B::kMaxUrl) || !in.f64(anchor.top))
            return std::nullopt;
    if (!in.count(n, B::kMaxVideos, 40))
        return std::nullopt;
    layout.videos.resize(n);
    for (auto& video : layout.videos)
        if (!in.string(video.url, B::kMaxUrl) || !in.rect(video.frame))
            return std::nullopt;
    if (!in.atEnd())
        return std::nullopt;
    return layout;
}

std::string PageLayout::linkAt(Point point) const {
    // Later boxes are drawn over earlier ones.
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        if (it->frame.contains(point))
            return it->url;
    return {};
}

std::optional<double> PageLayout::anchorTop(std::string_view name) const {
    if (name.empty())
        return std::nullopt;
    for (const auto& anchor : anchors)
        if (anchor.name == name)
            return anchor.top;
    return std::nullopt;
}

} // namespace platform
