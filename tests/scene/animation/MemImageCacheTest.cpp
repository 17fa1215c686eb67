/*
 * Checks the byte accounting and eviction of an image cache with a fixed budget, using plain
 * filled squares whose size is easy to work out. An added image is entered first and older ones
 * are then dropped until the total plus the new image's size once more fits the budget, or until
 * the new one stands alone. keys() lists the newest image first, and eviction takes from the other
 * end. The expected numbers below follow from these rules, at 40,000 bytes for a square of 100
 * points.
 */
#include "scene/animation/MemImageCache.h"

#include "platform/core/Log.h"
#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <deque>

using platform::Image;

namespace {

// The size is given in points and multiplied by the scale to get pixels: 100 points at scale 2
// make 200 by 200 pixels, yet still count 100 * 100 * 4 bytes.
std::shared_ptr<Image> square(double points, double scale = 1) {
    const int pixels = static_cast<int>(points * scale);
    return Image::filled(pixels, pixels, platform::Color{1, 0, 0, 1}, scale);
}

std::deque<std::string> keys(std::initializer_list<const char*> names) {
    return std::deque<std::string>(names.begin(), names.end());
}

} // namespace

TEST(MemImageCacheTest, AnImageCountsFourBytesPerPointWhateverItsScale) {
    EXPECT_EQ(MemImageCache::getImageMemBytes(square(100).get()), 40'000);
    EXPECT_EQ(MemImageCache::getImageMemBytes(square(100, 2).get()), 40'000);
    EXPECT_EQ(MemImageCache::getImageMemBytes(nullptr), 0);
    // Held in 64 bits: a budget past 2 GiB neither wraps nor refuses.
    MemImageCache big(std::int64_t{3} << 30);
    big.addImage(square(100), "a");
    EXPECT_EQ(big.currentBytes(), 40'000);
}

// With 100,000 bytes, A and B together take 80,000, but the new image's 40,000 is counted again,
// which makes 120,000, so A goes. A budget of exactly 120,000 keeps both, so reaching the limit is
// allowed.
TEST(MemImageCacheTest, AddingCountsTheNewImageBeforeMakingRoom) {
    struct Case {
        std::int64_t budget;
        std::deque<std::string> kept;
    } cases[] = {{100'000, keys({"B"})}, {120'000, keys({"B", "A"})}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.budget);
        MemImageCache cache(c.budget);
        auto a = square(100);
        auto b = square(100);
        cache.addImage(a, "A");
        cache.addImage(b, "B");
        EXPECT_EQ(cache.keys(), c.kept);
        EXPECT_EQ(cache.currentBytes(), 40'000 * static_cast<std::int64_t>(c.kept.size()));
        EXPECT_EQ(cache.getImage("B"), b);
    }
}

TEST(MemImageCacheTest, TheFirstImageUnderAKeyStays) {
    MemImageCache cache(1'000'000);
    auto first = square(100);
    cache.addImage(first, "A");
    // This square would count 10,000 bytes. The total of 40,000 below shows that it was neither
    // stored nor added to the sum.
    cache.addImage(square(50), "A");
    EXPECT_EQ(cache.getImage("A"), first);
    EXPECT_EQ(cache.currentBytes(), 40'000);
    EXPECT_EQ(cache.count(), 1u);
}

TEST(MemImageCacheTest, EvictionOrderFirstInOrLeastRecentlyUsed) {
    for (bool lru : {false, true}) {
        SCOPED_TRACE(lru);
        MemImageCache cache(160'000); // room for three images and a fourth being added
        cache.setUseLRU(lru);
        cache.addImage(square(100), "A");
        cache.addImage(square(100), "B");
        cache.addImage(square(100), "C");
        // This read is what separates the two modes. Under LRU it makes A the most recent, so D
        // pushes out B. Otherwise A stays the oldest and goes.
        EXPECT_TRUE(cache.getImage("A"));
        cache.addImage(square(100), "D");
        EXPECT_EQ(cache.count(), 3u);
        EXPECT_EQ(static_cast<bool>(cache.getImage("A")), lru);
        EXPECT_EQ(static_cast<bool>(cache.getImage("B")), !lru);
    }
}

TEST(MemImageCacheTest, AnImageOverHalfTheBudgetEmptiesTheCacheAndIsStored) {
    MemImageCache cache(100'000);
    cache.addImage(square(50), "small1");
    cache.addImage(square(50), "small2");
    // The small squares take 10,000 bytes apiece. Twice 67,600 is already over the budget, so
    // dropping both of them still doesn't make room, and the big one is kept regardless.
    cache.addImage(square(130), "big"); // 67,600 bytes
    EXPECT_EQ(cache.keys(), keys({"big"}));
    EXPECT_EQ(cache.currentBytes(), 67'600);
}

TEST(MemImageCacheTest, NoImageIsStoredNothingAndLogged) {
    std::vector<std::string> said;
    const auto sink = platform::Log::addSink([&](platform::LogLevel, const std::string& text) { said.push_back(text); });
    MemImageCache cache(100'000);
    cache.addImage(nullptr, "wave0001.png");
    // Removed before the checks, because the sink refers to the local vector and a failing ASSERT
    // would leave the function early.
    platform::Log::removeSink(sink);
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.currentBytes(), 0);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("wave0001.png"), std::string::npos);
}

TEST(MemImageCacheTest, MemoryBarrierAndClearAll) {
    MemImageCache cache(1'000'000);
    cache.addImage(square(100), "A");
    cache.addImage(square(100), "B");
    // Drops the oldest image, A, and lowers the budget to the 40,000 bytes still held by B. From
    // then on an added image of that size replaces what is there.
    cache.removeLastObjectAndSetMemoryBarrier();
    EXPECT_EQ(cache.keys(), keys({"B"}));
    EXPECT_EQ(cache.maxBytesLimit(), 40'000);
    cache.addImage(square(100), "C"); // the barrier: C pushes B out
    EXPECT_EQ(cache.keys(), keys({"C"}));
    cache.clearAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.currentBytes(), 0);
}
