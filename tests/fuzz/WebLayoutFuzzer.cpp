// A web page with its pictures, as a web view lays it out: the input is the page, then (after
// the first NUL byte) the bytes every picture the page names is served as. The pictures go
// through the page's decoding and budget; where they do not decode, each address gets a plain
// picture whose size comes from the bytes, so boxes sized by their pictures move the layout. The
// page is laid out at two widths, drawn through the tile cache while scrolled, and hit-tested.

#include "FuzzSupport.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/webengine/HtmlDocument.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using platform::detail::HtmlDocument;
    fuzz::home();
    const auto* split = static_cast<const std::uint8_t*>(std::memchr(data, 0, size));
    const std::size_t pageLength = split ? static_cast<std::size_t>(split - data) : size;
    const std::string_view html(reinterpret_cast<const char*>(data), pageLength);
    if (!fuzz::survivesInChild([&] { (void)HtmlDocument::preparedHtml(html); }))
        return 0;
    const platform::Data picture = split ? fuzz::bytesOf(split + 1, size - pageLength - 1) : platform::Data{};

    HtmlDocument page(html, "file:///bundle/about/index.html");
    std::size_t budget = 8 * 1024 * 1024; // small, so the fuzzer reaches past it
    const auto& urls = page.imageUrls();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto image = HtmlDocument::decodeImage(picture, budget);
        if (!image && i % 3 != 2) {
            const std::uint8_t w = picture.size() > i ? picture[i] : 7;
            const std::uint8_t h = picture.size() > i + 1 ? picture[i + 1] : 5;
            image = platform::Image::filled(1 + w % 64, 1 + h % 64, platform::Color::rgba(0.3, 0.5, 0.7));
        }
        if (page.setImage(urls[i], image))
            (void)page.layout(120, 160);
    }
    for (double width : {120.0, 37.0}) {
        const auto laidOut = page.layout(width, 160);
        platform::Context context({120, 160}, 1);
        const double scroll = std::clamp(laidOut.height / 2, 0.0, 4096.0);
        page.drawTiled(context, platform::Rect::make(0, 0, 120, 160));
        page.drawTiled(context, platform::Rect::make(0, scroll, 120, 160));
        for (double y : {4.0, 40.0, scroll + 10})
            (void)page.linkAt({10, y});
    }
    (void)page.anchorTop("top");
    (void)page.cut();
    return 0;
}
