// Hostile pages go through parsing, layout, drawing and hit tests without a crash or a hang. This
// suite is built with AddressSanitizer, so a stray read or write fails it too.

#include "platform/ui/detail/HtmlDocument.h"

#include "platform/foundation/Url.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Font and text libraries keep process-wide caches that are never freed; only our own leaks count.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libglib\nleak:libgobject\nleak:libcairo\nleak:libharfbuzz\n";
}

namespace {

using platform::Context;
using platform::Data;
using platform::Rect;
using platform::detail::HtmlDocument;

const std::filesystem::path kCorpus = TUFTIN_WEB_CORPUS_DIR;

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

Data bytes(std::string_view text) {
    return Data(text.begin(), text.end());
}

// A PNG signature and header claiming a size, followed by nothing that decodes.
Data pngHeader(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((v >> shift) & 0xFF);
    png += std::string("\x08\x06\0\0\0", 5);
    return bytes(png);
}

// The pictures the corpus names, as a server might send them.
Data pictureFor(const std::string& url) {
    const std::string name = url.substr(url.find_last_of('/') + 1);
    if (name == "not-an-image.png")
        return bytes("GIF89a this is not what it says");
    if (name == "zero.png")
        return pngHeader(0, 0);
    if (name == "gigantic.png")
        return pngHeader(100000, 100000);
    return {};
}

// Everything a web view does with a page, at a phone's width and at a degenerate one.
void exercise(const std::string& html, const std::string& name) {
    SCOPED_TRACE(name);

    const std::string base = platform::Url::fileUrl(kCorpus.string() + "/").absoluteString();
    HtmlDocument page(html, base, [](const std::string& url) -> std::optional<std::string> {
        const auto parsed = platform::Url::parse(url);
        if (!parsed || !parsed->isFileUrl() || parsed->path().rfind(kCorpus.string(), 0) != 0)
            return std::string();
        return readFile(parsed->path());
    });
    EXPECT_LE(page.styleSheetUrls().size(), static_cast<std::size_t>(HtmlDocument::kMaxStyleSheets));
    for (const auto& url : page.imageUrls())
        page.setImage(url, HtmlDocument::decodeImage(pictureFor(url)));

    for (double width : {320.0, 1.0}) {
        const auto size = page.layout(width, 480);

        EXPECT_GE(size.height, 0);
        Context context({320, 480}, 1);
        page.draw(context, Rect::make(0, 0, 320, 480));
        page.draw(context, Rect::make(-50, size.height - 100, 400, 200));
        for (double y : {0.0, 10.0, 200.0, size.height / 2})
            (void)page.linkAt({10, y});
        (void)page.anchorTop("");
        (void)page.anchorTop("#");
    }
}

TEST(HostilePageTest, TheCorpusParsesLaysOutAndDraws) {
    int pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kCorpus)) {
        if (entry.path().extension() != ".html")
            continue;
        exercise(readFile(entry.path()), entry.path().filename().string());
        ++pages;
    }
    EXPECT_GE(pages, 5);
}

TEST(HostilePageTest, GeneratedExtremes) {
    const struct {
        const char* name;
        std::string html;
    } cases[] = {
        {"10,000 nested divs", repeated("<div>", 10000) + "deep"},
        {"10,000 nested closed spans and tables",
         repeated("<span><table><tr><td>", 2500) + "x" + repeated("</td></tr></table></span>", 2500)},
        {"tables made of styled divs, 40 deep",
         repeated("<div style='display:table !important'><div style='display:table-cell'>", 40) + "cell"},
        {"10,000 unclosed formatting tags", repeated("<b><i>", 5000) + "bold"},
        {"huge attribute", "<a href=\"" + std::string(2 * 1024 * 1024, 'a') + "\" title=\"" +
                               std::string(100000, '"') + "\">link</a><img src=\"" + std::string(500000, '/') + "\">"},
        {"broken UTF-8", std::string("<p>\xff\xfe\xc3 \xe2\x82 \xf0\x9f\x98 \xc0\xaf \xed\xa0\x80 ok</p><title>\xff\x80</title>")},
        {"NUL bytes", std::string("<p>before\0after</p><b>\0</b>", 26)},
        {"empty", ""},
        {"only text", std::string(200000, 'w')},
        {"many words", "<p>" + repeated("word ", 20000)},
    };
    for (const auto& c : cases)
        exercise(c.html, c.name);
}

TEST(HostilePageTest, DeepTreesAreFlattenedIntoTheirText) {
    std::string html = "<title>Deep</title><p id=top>start</p>";
    for (int i = 0; i < 10000; ++i)
        html += "<div>";
    html += "bottom &lt;text&gt;";
    const std::string flat = HtmlDocument::flattenedHtml(html);
    EXPECT_NE(flat.find("bottom &lt;text&gt;"), std::string::npos);
    EXPECT_LT(flat.size(), html.size() / 5);
    EXPECT_EQ(HtmlDocument::flattenedHtml("<p>shallow</p>"), "<p>shallow</p>");

    HtmlDocument page(html, "file:///");
    EXPECT_EQ(page.title(), "Deep");
    EXPECT_GT(page.layout(320, 480).height, 20);
    EXPECT_TRUE(page.anchorTop("top").has_value());
}

TEST(HostilePageTest, PicturesBeyondTheLimitOrNotPicturesAreRefused) {
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(4097, 1)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(1, 100000)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(pngHeader(0, 0)), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage(bytes("<html>")), nullptr);
    EXPECT_EQ(HtmlDocument::decodeImage({}), nullptr);
    const auto fine = platform::Image::filled(4096, 1, platform::Color::white())->encodePng();
    EXPECT_NE(HtmlDocument::decodeImage(fine), nullptr);
    const auto jpeg = platform::Image::filled(5000, 2, platform::Color::white())->encodeJpeg(0.5);
    EXPECT_EQ(HtmlDocument::decodeImage(jpeg), nullptr);
}

} // namespace
