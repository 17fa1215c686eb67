/*
 * Gives each message kind its payload limit, builds a painted tile from a header and its pixels,
 * and answers point and name lookups on a layout. Both ways of building a tile end in the same
 * size check, so a tile exists only with as many pixels as its header describes. The lookups scan
 * the layout's lists and change nothing.
 */
#include "platform/ui/web/PageProtocol.h"

#include "platform/graphics/Image.h"

#include <cstring>

namespace platform {

std::size_t pageMessageLimit(PageMessageKind kind) {
    switch (kind) {
    case PageMessageKind::hello:
        return PageHello::kMaxBytes;
    case PageMessageKind::open:
        return PageOpen::kMaxBytes;
    case PageMessageKind::styleSheet:
        return PageStyleSheet::kMaxBytes;
    case PageMessageKind::picture:
        return PagePicture::kMaxBytes;
    case PageMessageKind::layout:
        return PageLayoutRequest::kMaxBytes;
    case PageMessageKind::paint:
        return PagePaint::kMaxBytes;
    case PageMessageKind::laidOut:
        return PageLayout::kMaxBytes;
    case PageMessageKind::pictureSet:
        return PagePictureSet::kMaxBytes;
    case PageMessageKind::tile:
        return PageTileMessage::kMaxBytes;
    case PageMessageKind::tilesDone:
        return PageTilesDone::kMaxBytes;
    case PageMessageKind::log:
        return PageLog::kMaxBytes;
    case PageMessageKind::sharedTile:
        return PageSharedTile::kMaxBytes;
    }
    // Reached only by a value that is none of the kinds above; its limit is zero bytes.
    return 0;
}

std::shared_ptr<const PageTile> PageTile::adopted(const PageTileHeader& header, PixelBuffer pixels) {
    // The buffer counts pixels and the header bytes, four to a pixel: 512 x 256 is 131072 pixels,
    // 524288 bytes. This must come before the buffer is moved from.
    if (pixels.size() * 4 != header.pixelBytes())
        return nullptr;
    auto image = Image::adopt(int(header.width), int(header.height), std::move(pixels), header.scale);
    if (!image)
        return nullptr;
    return std::make_shared<const PageTile>(
        PageTile{header.version, header.scale, long(header.row), long(header.column), std::move(image)});
}

std::shared_ptr<const PageTile> PageTile::copied(const PageTileHeader& header, const void* pixels) {
    PixelBuffer buffer = PixelBuffer::uninitialized(header.pixelBytes() / 4);
    // Stops before the copy when there is no room to write to.
    if (buffer.empty())
        return nullptr;
    std::memcpy(buffer.data(), pixels, header.pixelBytes());
    return adopted(header, std::move(buffer));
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
    // The first of several anchors with one name wins.
    for (const auto& anchor : anchors)
        if (anchor.name == name)
            return anchor.top;
    return std::nullopt;
}

} // namespace platform
