// Processing a buffer allocates nothing: every buffer, SoundTouch's included, is sized when the
// processor is made. Counted by replacing the global allocation functions in this test program.

#include "scene/audio/SoundProcessing.h"

#include "VoiceTestSupport.h"
#include "platform/testing/media/TestSignals.h"
#include "scene/audio/AudioEngineSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
thread_local bool counting = false;
thread_local long allocations = 0;

void* countedMalloc(std::size_t size) {
    if (counting)
        ++allocations;
    return std::malloc(size ? size : 1);
}
} // namespace

// Every form that frees is replaced with those that allocate: a block must go back the way it came,
// which AddressSanitizer checks (libraries' static objects are made and destroyed through these too).
void* operator new(std::size_t size) {
    if (void* p = countedMalloc(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedMalloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedMalloc(size); }
// Not inlined: the compiler would otherwise see a free() of what operator new returned and warn.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

TEST(SoundProcessingAllocationTest, ProcessingBuffersAllocatesNothing) {
    SceneGlobals::resetForTesting();
    namespace ts = platform::testing;
    constexpr int kRate = 22050;
    auto processor = std::make_shared<SoundProcessing>(SoundProcessing::kTakeSeconds * kRate, SoundProcessing::kBlockSize);
    auto sink = std::make_shared<RecordingTalkSink>();
    processor->setTalkAnimation(sink);
    auto input = ts::noise(0.3, kRate, 50);
    ts::append(input, ts::speechLike(4.0, kRate, 12000));
    ts::append(input, ts::noise(1.0, kRate, 50));
    auto longInput = ts::speechLike(2.5, kRate, 12000, 3);
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        processor->SetVoiceMode(mode);
        processor->Reset(true);
        counting = true;
        allocations = 0;
        for (std::size_t off = 0; off + kRecorderBuffer <= input.size() && !processor->takeEnded(); off += kRecorderBuffer)
            processor->ProcessInputBuffer(input.data() + off, kRecorderBuffer);
        processor->ProcessInputBuffer(longInput.data(), int(longInput.size())); // in one-second pieces
        counting = false;
        EXPECT_TRUE(processor->talkStarted());
        EXPECT_EQ(allocations, 0);
    }
}
