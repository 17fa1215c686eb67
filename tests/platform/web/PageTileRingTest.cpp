// A page helper's tiles through shared memory: both ends map one file, as the program and its
// helper do. What the helper puts comes out whole, it never writes over a tile the program has not
// taken, and a payload that points outside the ring is refused without a read past it.

#include "platform/ui/web/PageTileRing.h"

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <unistd.h>

namespace {

using platform::Color;
using platform::Image;
using platform::PageFieldWriter;
using platform::PageSharedTile;
using platform::PageTileHeader;
using platform::PageTile;
using platform::PageTileRing;

struct Ends {
    int fd = PageTileRing::createFile();
    std::unique_ptr<PageTileRing> helper = PageTileRing::map(fd);
    std::unique_ptr<PageTileRing> program = PageTileRing::map(fd);
    ~Ends() { ::close(fd); }
};

PageTileHeader headerOf(const PageTile& tile) {
    return {tile.version, tile.scale, std::uint64_t(tile.row), std::uint64_t(tile.column),
            std::uint32_t(tile.image->pixelWidth()), std::uint32_t(tile.image->pixelHeight())};
}

// A tile's fields alone.
std::string fieldsOf(const PageTile& tile) {
    PageFieldWriter out;
    const PageTileHeader header = headerOf(tile);
    PageTileHeader::fields(out, header);
    return out.take();
}

// What the helper sends for a tile it put.
std::string payloadOf(const PageTile& tile, std::uint64_t offset, std::uint64_t end) {
    return platform::encodePage(PageSharedTile{headerOf(tile), offset, end}).payload;
}

// A tile of 512 x 512 pixels (1 MB), filled with one colour.
PageTile tileOf(double red, long row) {
    return PageTile{7, 2, row, 0, Image::filled(512, 512, Color::rgba(red, 0.5, 0.25), 2)};
}

constexpr std::size_t kTileBytes = 512 * 512 * 4;

TEST(PageTileRingTest, TilesComeOutAsTheyWerePutUntilTheRingIsFullAndAgainOnceTaken) {
    Ends ends;
    ASSERT_TRUE(ends.helper && ends.program);
    constexpr std::size_t fit = PageTileRing::kBytes / kTileBytes;
    std::vector<std::string> sent;
    for (std::size_t i = 0; i < fit; ++i) {
        const PageTile tile = tileOf(double(i) / fit, long(i));
        const auto slot = ends.helper->put(tile.image->pixels(), kTileBytes);
        ASSERT_TRUE(slot) << i;
        sent.push_back(payloadOf(tile, slot->offset, slot->end));
    }
    // Full: nothing more until the program takes one.
    const PageTile next = tileOf(1, 99);
    EXPECT_FALSE(ends.helper->put(next.image->pixels(), kTileBytes));
    for (std::size_t i = 0; i < fit; ++i) {
        const auto taken = ends.program->tileOf(sent[i]);
        ASSERT_TRUE(taken) << i;
        const PageTile expected = tileOf(double(i) / fit, long(i));
        EXPECT_EQ(taken->row, long(i));
        EXPECT_EQ(taken->version, 7u);
        ASSERT_EQ(taken->image->pixelWidth(), 512);
        EXPECT_EQ(std::memcmp(taken->image->pixels(), expected.image->pixels(), kTileBytes), 0) << i;
        if (i == 0) {
            // The first one's room is free again, and the next tile goes there, at the ring's start.
            const auto slot = ends.helper->put(next.image->pixels(), kTileBytes);
            ASSERT_TRUE(slot);
            EXPECT_EQ(slot->offset, 0u);
            EXPECT_FALSE(ends.helper->put(next.image->pixels(), kTileBytes));
            sent.push_back(payloadOf(next, slot->offset, slot->end));
        }
    }
    const auto wrapped = ends.program->tileOf(sent.back());
    ASSERT_TRUE(wrapped);
    EXPECT_EQ(std::memcmp(wrapped->image->pixels(), next.image->pixels(), kTileBytes), 0);
}

TEST(PageTileRingTest, ATileThatWouldRunPastTheEndStartsAtTheBeginning) {
    Ends ends;
    ASSERT_TRUE(ends.helper && ends.program);
    // Three quarters of the ring, not taken yet: a half fits neither before the end nor at the start.
    std::vector<std::uint32_t> big(PageTileRing::kBytes / 4 * 3 / 4, 0x11223344);
    const auto first = ends.helper->put(big.data(), big.size() * 4);
    ASSERT_TRUE(first);
    std::vector<std::uint32_t> half(PageTileRing::kBytes / 4 / 2, 0x55667788);
    EXPECT_FALSE(ends.helper->put(half.data(), half.size() * 4)) << "over what is not taken";
    // Taking the first frees it: the half goes at the start.
    const PageTile firstTile{1, 1, 0, 0, Image::filled(1024, PageTileRing::kBytes * 3 / 4 / 4096, Color::black(), 1)};
    ASSERT_TRUE(ends.program->tileOf(payloadOf(firstTile, first->offset, first->end)));
    const auto second = ends.helper->put(half.data(), half.size() * 4);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->offset, 0u);
}

TEST(PageTileRingTest, APayloadPointingOutsideTheRingIsRefused) {
    Ends ends;
    ASSERT_TRUE(ends.helper && ends.program);
    const PageTile tile = tileOf(0.5, 0);
    const std::uint64_t ring = PageTileRing::kBytes;
    PageFieldWriter extra;
    extra.u64(0) && extra.u64(kTileBytes) && extra.u8(1);
    const std::pair<const char*, std::string> refused[] = {
        {"past the end", payloadOf(tile, ring - kTileBytes + 4, ring + 4)},
        {"an offset past the ring", payloadOf(tile, ring + 1, ring + 1 + kTileBytes)},
        {"an offset that wraps", payloadOf(tile, ~std::uint64_t(0) - 8, kTileBytes)},
        {"no slot", fieldsOf(tile)},
        {"half a slot", fieldsOf(tile) + std::string(8, '\0')},
        {"bytes after the slot", fieldsOf(tile) + extra.take()},
        {"no fields", std::string(16, '\0')},
    };
    for (const auto& [name, payload] : refused)
        EXPECT_FALSE(ends.program->tileOf(payload)) << name;
    // At its very end, a tile is read.
    EXPECT_TRUE(ends.program->tileOf(payloadOf(tile, ring - kTileBytes, ring)));
}

TEST(PageTileRingTest, TheHelperCannotShrinkTheMemoryUnderTheProgram) {
    Ends ends;
    ASSERT_GE(ends.fd, 0);
    EXPECT_NE(::ftruncate(ends.fd, 4096), 0);
    EXPECT_NE(::ftruncate(ends.fd, 0), 0);
    EXPECT_FALSE(PageTileRing::map(-1));
}

} // namespace
