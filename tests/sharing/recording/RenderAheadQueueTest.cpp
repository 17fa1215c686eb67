// The export composes frames on a thread of its own while it encodes: in order, a bounded number
// ahead, at the conversion's low priority, and stopping when the encoder stops taking.

#include "sharing/recording/RenderAheadQueue.h"

#include "platform/graphics/Image.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace {

id_t threadId() {
    return static_cast<id_t>(::syscall(SYS_gettid));
}

// A one-pixel picture naming its index.
std::shared_ptr<platform::Image> pictureOf(std::size_t index) {
    return platform::Image::create(1, 1, {std::uint32_t(index)});
}

TEST(RenderAheadQueueTest, PicturesComeInOrderAtMostDepthAhead) {
    constexpr std::size_t kCount = 200, kDepth = 3;
    std::atomic<std::size_t> taken{0};
    std::atomic<std::size_t> mostAhead{0};
    std::atomic<int> failures{0};
    RenderAheadQueue ahead(kCount, kDepth, [&](std::size_t index) {
        const std::size_t lead = index - taken.load();
        mostAhead = std::max(mostAhead.load(), lead);
        // One that cannot be composed travels as a null picture, in its place.
        return index % 7 == 3 ? nullptr : pictureOf(index);
    });
    for (std::size_t i = 0; i < kCount; ++i) {
        const auto picture = ahead.take();
        ASSERT_TRUE(picture.has_value());
        if (i % 7 == 3)
            failures += *picture == nullptr;
        else
            ASSERT_EQ((*picture)->pixelAt(0, 0), std::uint32_t(i));
        taken = i + 1;
    }
    EXPECT_FALSE(ahead.take().has_value());
    EXPECT_FALSE(ahead.take().has_value());
    EXPECT_EQ(failures, int(kCount / 7 + 1));
    EXPECT_LE(mostAhead.load(), kDepth);
}

TEST(RenderAheadQueueTest, AnEncoderThatStopsEarlyStopsTheRendering) {
    constexpr std::size_t kDepth = 4;
    std::atomic<std::size_t> rendered{0};
    {
        RenderAheadQueue ahead(1000, kDepth, [&](std::size_t index) {
            ++rendered;
            return pictureOf(index);
        });
        ASSERT_TRUE(ahead.take());
        ASSERT_TRUE(ahead.take());
    } // waits for the thread
    EXPECT_LE(rendered.load(), 2 + kDepth + 1);
    // Nothing taken at all, and nothing to render.
    {
        RenderAheadQueue idle(1000, kDepth, [](std::size_t index) { return pictureOf(index); });
    }
    RenderAheadQueue none(0, kDepth, [](std::size_t index) { return pictureOf(index); });
    EXPECT_FALSE(none.take().has_value());
}

TEST(RenderAheadQueueTest, TheRenderingRunsAtTheMakersPriority) {
    // A conversion lowers its own thread; its frames must not be composed at full priority.
    int rendererNiceness = -100;
    std::thread conversion([&] {
        ::setpriority(PRIO_PROCESS, threadId(), 7);
        RenderAheadQueue ahead(1, 1, [&](std::size_t index) {
            rendererNiceness = ::getpriority(PRIO_PROCESS, threadId());
            return pictureOf(index);
        });
        ahead.take();
    });
    conversion.join();
    EXPECT_EQ(rendererNiceness, 7);
}

} // namespace
