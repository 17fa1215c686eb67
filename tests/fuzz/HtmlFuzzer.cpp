// A web page (the HTML news, the about pages, the grid's HTML screen): parsed, given its style
// sheets (the same bytes again, read as CSS) and pictures, laid out at a small width, drawn, and
// hit-tested, as a web view does. The page goes in whole: the document's own limits (its depth,
// its budget of boxes and table cells, the span attributes' clamps) bound what one costs.

#include "FuzzSupport.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/webengine/HtmlDocument.h"

#include <string>
#include <string_view>

namespace {

// A 2 x 2 picture for every other address a page names; the rest fail.
std::shared_ptr<platform::Image> pictureFor(std::size_t index) {
    if (index % 2 == 1)
        return nullptr;
    return platform::Image::filled(2, 2, platform::Color::rgba(0.2, 0.4, 0.6));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::home();
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!fuzz::survivesInChild([&] { (void)platform::detail::HtmlDocument::preparedHtml(text); }))
        return 0;
    platform::detail::HtmlDocument page(text, "file:///bundle/news/index.html",
                                        [&text](const std::string&) -> std::optional<std::string> { return text; });
    for (std::size_t i = 0; i < page.imageUrls().size(); ++i)
        page.setImage(page.imageUrls()[i], pictureFor(i));
    const auto laidOut = page.layout(96, 128);
    platform::Context context({96, 128}, 1);
    page.draw(context, platform::Rect::make(0, 0, 96, 128));
    for (double y : {0.0, 8.0, 64.0, laidOut.height / 2})
        (void)page.linkAt({8, y});
    (void)page.anchorTop("top");
    (void)page.title();
    return 0;
}
