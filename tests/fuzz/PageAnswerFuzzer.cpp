// A page helper's answer, as the program reads it: the helper runs the engine on outside input,
// so what it says is outside input too. The input is a layout answer; every field it decodes to
// must be within the program's bounds, and a decoded answer, written again, must read back as
// itself. The same bytes are read as a painted tile too, both from a payload and as the program
// reads a tile from its helper's socket (its pixels straight into the picture): the two must
// agree. And as a tile in shared memory, which is read from within the memory or not at all.

#include "FuzzSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/web/PageProtocol.h"
#include "platform/ui/web/PageTileRing.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include <sys/socket.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::PageBounds;
    using platform::PageLayout;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The same bytes as a painted tile: its sides within bounds, its pixels all there, and written
    // again, the same bytes.
    const auto tileMessage = platform::decodePage<platform::PageTileMessage>(input);
    std::shared_ptr<const platform::PageTile> tile;
    if (tileMessage) {
        const auto again = platform::encodePage(*tileMessage);
        if (tileMessage->header.width > PageBounds::kMaxTileSide || again.payload + *again.body != input)
            std::abort();
        tile = platform::PageTile::copied(tileMessage->header, tileMessage->pixels.bytes().data());
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        std::abort();
    std::thread helper([&] {
        (void)platform::writePageMessage(fds[1], {platform::PageMessageKind::tile, 1, std::string(input), {}, {}});
        ::close(fds[1]);
    });
    const auto message = platform::readPageMessage(fds[0]);
    ::close(fds[0]); // a writer the reader left mid-frame ends too
    helper.join();
    if (size <= platform::PageTileMessage::kMaxBytes && !message)
        std::abort();
    if (message) {
        // A tile either way, the same picture; otherwise the whole payload as it was sent.
        const auto read = message->tile ? message->tile->image : nullptr;
        if (bool(read) != bool(tile) || (!read && message->payload != input))
            std::abort();
        if (read && (read->pixelWidth() != tile->image->pixelWidth() || read->pixelHeight() != tile->image->pixelHeight() ||
                     std::memcmp(read->pixels(), tile->image->pixels(),
                                 std::size_t(read->pixelWidth()) * read->pixelHeight() * 4) != 0))
            std::abort();
    }
    static const auto ring = platform::PageTileRing::map(platform::PageTileRing::createFile());
    if (const auto shared = ring ? ring->tileOf(input) : nullptr;
        shared && (shared->image->pixelWidth() > PageBounds::kMaxTileSide ||
                   shared->image->pixelHeight() > PageBounds::kMaxTileSide))
        std::abort();
    const auto layout = platform::decodePage<PageLayout>(input);
    if (!layout)
        return 0;
    if (layout->links.size() > PageBounds::kMaxLinks || layout->anchors.size() > PageBounds::kMaxAnchors ||
        layout->videos.size() > PageBounds::kMaxVideos || layout->imageUrls.size() > PageBounds::kMaxPictures ||
        layout->styleSheetUrls.size() > PageBounds::kMaxStyleSheets || !std::isfinite(layout->size.height) ||
        layout->size.width < 0)
        std::abort();
    // Written again and read back, it is the same answer: nothing read changes its meaning on the
    // way (a rectangle's -0 width is written as 0, which is why the bytes may differ once).
    const std::string written = platform::encodePage(*layout).payload;
    const auto again = platform::decodePage<PageLayout>(written);
    if (!again || platform::encodePage(*again).payload != written)
        std::abort();
    (void)layout->linkAt({layout->size.width / 2, layout->size.height / 2});
    (void)layout->anchorTop(layout->anchors.empty() ? "top" : layout->anchors.front().name);
    return 0;
}
