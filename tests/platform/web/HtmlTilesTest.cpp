// A page drawn a screen at a time, directly or through the tile cache, gives the pixels of the same
// page drawn whole: the parts a draw leaves out for being out of view paint nothing in view, even
// where a box paints beyond its parent (positioned, floated, pulled up, padded inline backgrounds,
// list markers, big slanted text across a tile's edge).

#include "platform/webengine/HtmlDocument.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::Color;
using platform::Context;
using platform::Image;
using platform::Rect;
using platform::Size;
using platform::detail::HtmlDocument;

constexpr double kScale = 2;
constexpr Size kScreen{320, 480};

// lead opens the body.
std::string trickyPage(const std::string& lead = {}) {
    std::string html = "<html><head><style>"
                       "body{margin:10px;font-family:serif}"
                       ".pad{background:#fc0;padding:40px 4px;border:3px solid #c30}"
                       ".big{font-size:64px;font-style:italic;line-height:40px}"
                       ".up{margin-top:-300px;background:rgba(0,128,255,0.5);height:120px}"
                       ".far{position:absolute;top:1700px;left:30px;width:80px;height:60px;background:#0a0}"
                       ".rel{position:relative;top:420px;background:#a0a;color:white}"
                       ".float{float:right;width:60px;height:700px;background:#39c}"
                       ".clip{overflow:hidden;height:50px;border:1px dotted #000}"
                       "td{border:1px solid #999;padding:3px}"
                       "</style></head><body>" +
                       lead;
    for (int section = 0; section < 14; ++section) {
        html += "<h2>Section " + std::to_string(section) + "</h2>";
        html += "<p>Plain words, <a href='#x'>an underlined link</a>, <s>struck</s> and <u>under</u>, "
                "<span class='pad'>a padded inline run whose background reaches above and below its "
                "lines</span> and the rest of the paragraph.</p>";
        if (section % 3 == 0)
            html += "<div class='float'>float</div>";
        html += "<ul><li>one</li><li>two</li></ul><ol start='7'><li>seven</li><li>eight</li></ol>";
        if (section == 2)
            html += "<div><div class='far'></div>holder of an absolute box</div>";
        if (section == 4)
            html += "<div class='rel'>moved down by its offset</div>";
        html += "<p class='big'>Agjy Tall</p>";
        if (section % 4 == 1)
            html += "<div class='up'>pulled up</div>";
        html += "<div class='clip'>" + std::string(40, 'w') +
                " clipped lines of text that run on and on "
                "past the box's height, and more</div>";
        if (section == 6)
            html += "<table><tr><td>a</td><td>b</td></tr><tr><td colspan='2'>wide cell</td></tr></table>";
    }
    return html + "</body></html>";
}

// The screen's pixels that differ from the whole page's, with the screen's top at top points.
int differences(const Image& whole, const Image& screen, double top) {
    int count = 0;
    const int offset = static_cast<int>(top * kScale);
    for (int y = 0; y < screen.pixelHeight() && y + offset < whole.pixelHeight(); ++y)
        for (int x = 0; x < screen.pixelWidth(); ++x)
            count += screen.pixelAt(x, y) != whole.pixelAt(x, y + offset);
    return count;
}

// One screen of the page with its top at top points, drawn directly or through the tile cache.
std::shared_ptr<Image> screenOf(HtmlDocument& page, double top, bool tiled) {
    Context screen(kScreen, kScale);
    screen.translateBy(0, -top);
    const Rect visible = Rect::make(0, top, kScreen.width, kScreen.height);
    (page.*(tiled ? &HtmlDocument::drawTiled : &HtmlDocument::draw))(screen, visible);
    return screen.takeImage();
}

std::shared_ptr<Image> wholePage(HtmlDocument& page) {
    Context canvas(page.size(), kScale);
    page.draw(canvas, Rect{{0, 0}, page.size()});
    return canvas.takeImage();
}

TEST(HtmlTilesTest, ScreensDrawnDirectlyOrThroughTilesMatchThePageDrawnWhole) {
    HtmlDocument page(trickyPage(), "file:///bundle/");
    const Size size = page.layout(kScreen.width, kScreen.height);
    ASSERT_GT(size.height, 4 * HtmlDocument::kTileHeight);
    const auto whole = wholePage(page);
    for (const bool tiled : {false, true})
        for (double top = 0; top + kScreen.height <= size.height; top += 113)
            EXPECT_EQ(differences(*whole, *screenOf(page, top, tiled), top), 0)
                << (tiled ? "through tiles" : "drawn directly") << ", screen at " << top;
}

TEST(HtmlTilesTest, TilesRedrawnAfterAPictureMovesThePageMatchTheNewPage) {
    HtmlDocument page(trickyPage("<p>Above</p><p><img src='a.png'> beside</p>"), "file:///bundle/");
    const double before = page.layout(kScreen.width, kScreen.height).height;
    screenOf(page, 0, true);
    screenOf(page, 600, true);
    ASSERT_TRUE(page.setImage(page.imageUrls().front(), Image::filled(50, 300, Color::rgba(1, 0, 0))));
    EXPECT_GE(page.layout(kScreen.width, kScreen.height).height, before + 280);
    // Asked again with nothing new, the layout stays as it is.
    EXPECT_EQ(page.layout(kScreen.width, kScreen.height).height, page.size().height);
    const auto whole = wholePage(page);
    for (const double top : {0.0, 600.0, 1400.0})
        EXPECT_EQ(differences(*whole, *screenOf(page, top, true), top), 0) << "screen at " << top;
}

} // namespace
