// Canvases and pictures take their words from a pool of freed buffers: a reused buffer must
// start as a new one would, and handing a canvas over must not copy it or let it change.

#include "GraphicsTestSupport.h"

#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PixelBuffer.h"

#include <cairo.h>

#include <cstring>
#include <numbers>
#include <thread>

namespace {

using graphics_test::argb;
using graphics_test::gridImage;
using platform::Color;
using platform::Context;
using platform::Image;
using platform::PixelBuffer;
using platform::Rect;

constexpr std::size_t kLarge = 512 * 512; // 1 MB: pooled

class PixelBufferTest : public testing::Test {
protected:
    void SetUp() override { PixelBuffer::drainPool(); }
    void TearDown() override { PixelBuffer::drainPool(); }
};

TEST_F(PixelBufferTest, AFreedBufferServesTheNextOfItsSizeOnly) {
    const std::uint32_t* first = nullptr;
    {
        auto buffer = PixelBuffer::uninitialized(kLarge);
        ASSERT_FALSE(buffer.empty());
        first = buffer.data();
        std::fill_n(buffer.data(), kLarge, 0xdeadbeefu);
    }
    EXPECT_EQ(PixelBuffer::pooledBytes(), kLarge * 4);
    // Far smaller requests do not take it: it would waste most of its pages.
    EXPECT_NE(PixelBuffer::uninitialized(kLarge / 2).data(), first);
    auto again = PixelBuffer::zeroed(kLarge);
    EXPECT_EQ(again.data(), first);
    EXPECT_EQ(PixelBuffer::pooledBytes(), kLarge / 2 * 4); // the half-size one, freed above
    for (std::size_t i = 0; i < kLarge; i += 4099)
        ASSERT_EQ(again.data()[i], 0u) << i;
    // Moved, it is given back once.
    PixelBuffer moved = std::move(again);
    EXPECT_TRUE(again.empty());
    moved = PixelBuffer();
    EXPECT_EQ(PixelBuffer::pooledBytes(), (kLarge + kLarge / 2) * 4);
}

TEST_F(PixelBufferTest, NearlyEqualSizesShareFreedBuffers) {
    // Jigsaw pieces differ by their tabs: a 200 x 200 picture takes the words of a 196 x 204 one.
    const std::uint32_t* first = nullptr;
    {
        auto piece = PixelBuffer::uninitialized(196 * 204);
        std::fill_n(piece.data(), piece.size(), 0xdeadbeefu);
        first = piece.data();
    }
    auto next = PixelBuffer::zeroed(200 * 200);
    EXPECT_EQ(next.data(), first);
    EXPECT_EQ(next.size(), 200u * 200u);
    for (std::size_t i = 0; i < next.size(); i += 211)
        ASSERT_EQ(next.data()[i], 0u) << i;
}

TEST_F(PixelBufferTest, ThePoolKeepsItsBoundsAndTakesBuffersFromAnyThread) {
    // Small buffers and ones larger than the whole pool are never kept.
    { auto small = PixelBuffer::uninitialized(1000); }
    EXPECT_EQ(PixelBuffer::pooledBytes(), 0u);
    { auto huge = PixelBuffer::uninitialized(PixelBuffer::kPoolCapacityBytes / 4 + 1); }
    EXPECT_EQ(PixelBuffer::pooledBytes(), 0u);
    // Many freed at once: the oldest go first, the pool stays within its capacity.
    {
        std::vector<PixelBuffer> many;
        for (int i = 0; i < 20; ++i)
            many.push_back(PixelBuffer::uninitialized(1024 * 1024)); // 4 MB each
        std::thread elsewhere([&many] { many.clear(); });
        elsewhere.join();
    }
    EXPECT_EQ(PixelBuffer::pooledBytes(), PixelBuffer::kPoolCapacityBytes);
    EXPECT_TRUE(PixelBuffer::uninitialized(0).empty());
}

TEST_F(PixelBufferTest, ACanvasOnReusedWordsStartsTransparent) {
    for (int round = 0; round < 2; ++round) {
        Context cg({300, 300}, 2);
        ASSERT_EQ(cg.pixelWidth(), 600);
        const std::uint32_t* pixels = cg.pixels();
        for (std::size_t i = 0; i < 600u * 600u; i += 997)
            ASSERT_EQ(pixels[i], 0u) << "round " << round << " pixel " << i;
        cg.setFillColor(Color::rgb255(200, 10, 30));
        cg.fillRect(Rect::make(0, 0, 300, 300));
        auto image = cg.makeImage(); // a copy: gone at the end of the round, as the canvas is
    }
    EXPECT_GT(PixelBuffer::pooledBytes(), 0u);
}

// Drawn with cairo directly onto a surface cairo made itself: what a canvas must come out as.
std::vector<std::uint32_t> drawnByCairo(int size, const Image& picture) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0.2, 0.6, 0.9, 0.7);
    cairo_new_sub_path(cr);
    cairo_translate(cr, 20.3, 21.6);
    cairo_scale(cr, 15.2, 15.2);
    cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
    cairo_identity_matrix(cr);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_surface_t* source = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.pixels())), CAIRO_FORMAT_ARGB32,
        picture.pixelWidth(), picture.pixelHeight(), picture.pixelWidth() * 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, picture.pixelWidth() / 13.5, picture.pixelHeight() / 9.25);
    cairo_matrix_translate(&m, -12.25, -5.75);
    cairo_pattern_set_matrix(pattern, &m);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_set_source(cr, pattern);
    cairo_rectangle(cr, 12.25, 5.75, 13.5, 9.25);
    cairo_fill(cr);
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface));
    std::vector<std::uint32_t> out(data, data + std::size_t(size) * size);
    cairo_surface_destroy(surface);
    return out;
}

TEST_F(PixelBufferTest, FirstStrokesOnAPooledCanvasComeOutAsOnCairosOwn) {
    // Antialiased edges drawn onto a new canvas: cairo takes a shortcut on surfaces it knows to
    // be clear, and its rounding differs from the general one by a step here and there.
    const auto picture = gridImage(9, 7);
    const auto expected = drawnByCairo(40, *picture);
    for (int round = 0; round < 2; ++round) { // fresh words, then reused ones
        Context cg({40, 40}, 1);
        cg.setFillColor(Color::rgba(0.2, 0.6, 0.9, 0.7));
        cg.fillEllipse(Rect::make(20.3 - 15.2, 21.6 - 15.2, 30.4, 30.4));
        cg.drawImage(*picture, Rect::make(12.25, 5.75, 13.5, 9.25));
        const auto image = cg.takeImage();
        EXPECT_EQ(std::memcmp(image->pixels(), expected.data(), expected.size() * 4), 0) << "round " << round;
    }
}

TEST_F(PixelBufferTest, TakingTheImageHandsTheCanvasOverWithoutACopy) {
    Context cg({256, 256}, 2);
    cg.setFillColor(Color::white());
    cg.fillRect(Rect::make(10, 10, 100, 50));
    const std::uint32_t* canvas = cg.pixels();
    const auto copy = cg.makeImage();
    const auto taken = cg.takeImage();
    ASSERT_TRUE(copy && taken);
    EXPECT_EQ(taken->pixels(), canvas);
    EXPECT_NE(copy->pixels(), canvas);
    EXPECT_EQ(taken->scale(), 2);
    EXPECT_EQ(std::memcmp(taken->pixels(), copy->pixels(), 512u * 512u * 4), 0);
    // The context is spent: empty, and what it is asked to draw goes nowhere.
    EXPECT_EQ(cg.pixelWidth(), 0);
    EXPECT_EQ(cg.pixelHeight(), 0);
    cg.fillRect(Rect::make(0, 0, 256, 256));
    EXPECT_EQ(taken->pixelAt(0, 0), 0u);
    EXPECT_EQ(taken->pixelAt(30, 30), argb(255, 255, 255, 255));
    const auto empty = cg.takeImage();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->pixelWidth(), 0);
    // While the image lives its words are not handed to anyone else.
    Context next({256, 256}, 2);
    EXPECT_NE(next.pixels(), taken->pixels());
}

TEST_F(PixelBufferTest, TakingFromACanvasWithAnOpenMaskClipFlattensIt) {
    const auto mask = Image::create(2, 1, {argb(255, 255, 255, 255), 0});
    Context cg({2, 1}, 1);
    cg.setFillColor(Color::rgb255(0, 0, 255));
    cg.fillRect(Rect::make(0, 0, 2, 1));
    cg.save();
    cg.clipToMask(*mask, Rect::make(0, 0, 2, 1));
    cg.setFillColor(Color::rgb255(255, 0, 0));
    cg.fillRect(Rect::make(0, 0, 2, 1));
    const auto expected = cg.makeImage();
    const auto taken = cg.takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelAt(0, 0), expected->pixelAt(0, 0));
    EXPECT_EQ(taken->pixelAt(1, 0), expected->pixelAt(1, 0));
    EXPECT_NE(taken->pixelAt(0, 0), taken->pixelAt(1, 0));
    cg.restore(); // nothing left to restore: harmless
}

TEST_F(PixelBufferTest, AdoptedWordsMustMatchTheSize) {
    EXPECT_FALSE(Image::adopt(4, 4, PixelBuffer::uninitialized(15)));
    EXPECT_FALSE(Image::adopt(-1, 4, PixelBuffer::uninitialized(4)));
    auto words = PixelBuffer::uninitialized(kLarge);
    std::fill_n(words.data(), kLarge, argb(255, 1, 2, 3));
    const std::uint32_t* at = words.data();
    const auto image = Image::adopt(512, 512, std::move(words), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels(), at);
    EXPECT_EQ(image->size().width, 256);
    // Shared by a rescaled copy, given back only when the last one ends.
    auto rescaled = image->withScale(1);
    EXPECT_EQ(PixelBuffer::pooledBytes(), 0u);
    EXPECT_EQ(rescaled->pixelAt(511, 511), argb(255, 1, 2, 3));
}

} // namespace
