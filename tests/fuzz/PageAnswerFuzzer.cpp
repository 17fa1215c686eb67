// A page helper's answer, as the program reads it: the helper runs the engine on outside input,
// so what it says is outside input too. The input is a layout answer; every field it decodes to
// must be within the program's bounds, and a decoded answer must encode to the same bytes. The
// same bytes are read as a painted tile too.

#include "FuzzSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/web/PageMessage.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::PageBounds;
    using platform::PageLayout;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The same bytes as a painted tile: its sides within bounds, its pixels all there.
    if (const auto tile = platform::PageTile::decoded(input);
        tile && (tile->image->pixelWidth() > PageBounds::kMaxTileSide || tile->encoded() != input))
        std::abort();
    const auto layout = PageLayout::decoded(input);
    if (!layout)
        return 0;
    if (layout->links.size() > PageBounds::kMaxLinks || layout->anchors.size() > PageBounds::kMaxAnchors ||
        layout->videos.size() > PageBounds::kMaxVideos || layout->imageUrls.size() > PageBounds::kMaxPictures ||
        layout->styleSheetUrls.size() > PageBounds::kMaxStyleSheets || !std::isfinite(layout->size.height) ||
        layout->size.width < 0)
        std::abort();
    if (layout->encoded() != input)
        std::abort();
    (void)layout->linkAt({layout->size.width / 2, layout->size.height / 2});
    (void)layout->anchorTop(layout->anchors.empty() ? "top" : layout->anchors.front().name);
    return 0;
}
