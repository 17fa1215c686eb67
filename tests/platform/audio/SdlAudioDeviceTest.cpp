// The SDL device runs in real time: these tests wait (with a generous limit) for what SDL's own
// threads deliver. SDL's disk driver stands in for the hardware, faster than real time.

#include "platform/audio/AudioQueue.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestSignals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

using namespace platform;
using platform::testing::ScratchFolder;
namespace signals = platform::testing;

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// What the queues' threads report, for the test's thread to wait on.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    int played = 0;
    bool stopped = false;
    std::vector<std::int16_t> recorded;

    template <class Predicate> bool waitFor(Predicate predicate) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(30), predicate);
    }
    template <class Change> void update(Change change) {
        std::lock_guard lock(mutex);
        change();
        changed.notify_all();
    }
};

std::shared_ptr<AudioQueue> toneQueue(Shared& shared, int buffersToPlay) {
    auto phase = std::make_shared<double>(0.0);
    auto fill = [phase](AudioQueueBuffer* b) {
        auto* out = static_cast<std::int16_t*>(b->audioData);
        const std::uint32_t n = b->audioDataBytesCapacity / 2;
        for (std::uint32_t i = 0; i < n; ++i, *phase += 1)
            out[i] = std::int16_t(12000 * std::sin(2 * 3.14159265358979 * 1000 * *phase / 44100));
        b->audioDataByteSize = n * 2;
    };
    std::shared_ptr<AudioQueue> queue;
    EXPECT_EQ(AudioQueue::newOutput(
                  AudioStreamFormat::linearPcmInt(44100, 1, 16),
                  [&shared, fill, buffersToPlay](AudioQueue& q, AudioQueueBuffer* b) {
                      int played = 0;
                      shared.update([&] { played = ++shared.played; });
                      if (played < buffersToPlay) {
                          fill(b);
                          q.enqueueBuffer(b);
                      } else if (played == buffersToPlay) {
                          q.stop(false);
                      }
                  },
                  queue),
              kAudioNoError);
    EXPECT_EQ(queue->addPropertyListener(kAudioQueuePropertyIsRunning,
                                         [&shared](AudioQueue& q, AudioQueuePropertyId) {
                                             std::uint32_t running = 1, size = sizeof running;
                                             q.getProperty(kAudioQueuePropertyIsRunning, &running, size);
                                             if (!running)
                                                 shared.update([&] { shared.stopped = true; });
                                         }),
              kAudioNoError);
    for (int i = 0; i < 3; ++i) {
        AudioQueueBuffer* b = nullptr;
        EXPECT_EQ(queue->allocateBuffer(2048 * 2, b), kAudioNoError);
        fill(b);
        EXPECT_EQ(queue->enqueueBuffer(b), kAudioNoError);
    }
    return queue;
}

std::shared_ptr<AudioQueue> recordingQueue(Shared& shared) {
    std::shared_ptr<AudioQueue> queue;
    EXPECT_EQ(AudioQueue::newInput(AudioStreamFormat::linearPcmInt(44100, 1, 16),
                                   [&shared](AudioQueue& q, AudioQueueBuffer* b, const AudioTimeStamp&,
                                             std::uint32_t packets, const AudioStreamPacketDescription*) {
                                       const auto* in = static_cast<const std::int16_t*>(b->audioData);
                                       shared.update([&] { shared.recorded.insert(shared.recorded.end(), in, in + packets); });
                                       q.enqueueBuffer(b);
                                   },
                                   queue),
              kAudioNoError);
    for (int i = 0; i < 3; ++i) {
        AudioQueueBuffer* b = nullptr;
        EXPECT_EQ(queue->allocateBuffer(4410 * 2, b), kAudioNoError);
        EXPECT_EQ(queue->enqueueBuffer(b), kAudioNoError);
    }
    return queue;
}

class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { AudioSystem::resetForTesting(); }
    void TearDown() override { AudioSystem::resetForTesting(); }
    ScratchFolder dir_;
};

TEST_F(SdlAudioDeviceTest, ThroughTheDiskDriverAToneIsPlayedAndTheCaptureFileRecorded) {
    const auto heard = signals::noise(3.0, 44100, 10000);
    std::ofstream(dir_.file("in.raw"), std::ios::binary)
        .write(reinterpret_cast<const char*>(heard.data()), std::streamsize(heard.size() * 2));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", dir_.file("out.raw"));
    ScopedEnv in("SDL_DISKAUDIOFILEIN", dir_.file("in.raw"));
    ScopedEnv delay("SDL_DISKAUDIODELAY", "5"); // ms per 1,024 samples: about four times real time

    auto device = std::make_shared<SdlAudioDevice>();
    ASSERT_EQ(device->open(), kAudioNoError) << device->openError();
    EXPECT_EQ(device->name(), "disk");
    EXPECT_TRUE(device->hasInput());
    AudioSystem::setDevice(device);

    Shared shared;
    auto player = toneQueue(shared, 20);
    auto recorder = recordingQueue(shared);
    ASSERT_EQ(recorder->start(), kAudioNoError);
    ASSERT_EQ(player->start(), kAudioNoError);
    EXPECT_TRUE(shared.waitFor([&] { return shared.stopped; }));
    EXPECT_TRUE(shared.waitFor([&] { return shared.recorded.size() >= 44100; }));
    EXPECT_EQ(recorder->stop(true), kAudioNoError);
    player->dispose();
    recorder->dispose();
    device->close();

    // The tone reached the output file (20 buffers of 2,048 samples; silence around them).
    std::ifstream file(dir_.file("out.raw"), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> played(bytes.size() / 2);
    std::memcpy(played.data(), bytes.data(), played.size() * 2);
    const auto loud = std::count_if(played.begin(), played.end(), [](auto v) { return std::abs(v) > 6000; });
    EXPECT_GT(loud, 20 * 2048 / 2); // a sine is above half its peak two thirds of the time
    EXPECT_NEAR(signals::medianF0(played.data(), played.size(), 44100), 1000.0, 20.0);
    EXPECT_NEAR(signals::peakMagnitude(played.data(), played.size()), 12000, 100);

    // The input queue got the capture file's samples, in order, from wherever it joined.
    std::lock_guard lock(shared.mutex);
    const auto& got = shared.recorded;
    ASSERT_GE(got.size(), 44100u);
    auto at = std::search(heard.begin(), heard.end(), got.begin(), got.begin() + 64);
    ASSERT_NE(at, heard.end()) << "the first recorded samples are not in the capture file";
    const auto offset = std::size_t(at - heard.begin());
    const std::size_t n = std::min(got.size(), heard.size() - offset);
    std::size_t same = 0;
    while (same < n && got[same] == heard[offset + same])
        ++same;
    EXPECT_GE(same, std::min<std::size_t>(n, 22050));
}

// The bytes SDL's disk driver has written so far.
std::vector<std::int16_t> diskOutput(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // Nothing written yet is an empty file, whose bytes have no address to copy from.
    if (!samples.empty())
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Waits (in real time, with a generous limit) until what the disk driver has written so far
// satisfies the predicate.
template <class Predicate> bool waitForOutput(const std::string& path, Predicate predicate) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < limit) {
        if (std::filesystem::exists(path) && predicate(diskOutput(path)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A run of `value` exactly `length` samples long, followed by something else.
bool hasRun(const std::vector<std::int16_t>& samples, std::int16_t value, std::size_t length) {
    const auto start = std::find(samples.begin(), samples.end(), value);
    const auto end = std::find_if(start, samples.end(), [value](auto v) { return v != value; });
    return start != samples.end() && end != samples.end() && std::size_t(end - start) == length;
}

// The effects are constant levels, so what is heard is exact whichever callback each one starts
// in: SDL's thread may run between the two calls, all the more on a loaded machine.
TEST_F(SdlAudioDeviceTest, SoundEffectsAreMixedIntoTheOutputAndStopCutsThemOff) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", dir_.file("out.raw"));
    ScopedEnv in("SDL_DISKAUDIOFILEIN", dir_.file("in.raw"));
    ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
    std::ofstream(dir_.file("in.raw"), std::ios::binary).put(0);
    auto device = std::make_shared<SdlAudioDevice>();
    ASSERT_EQ(device->open(), kAudioNoError) << device->openError();

    auto level = [](std::int16_t value, double seconds) {
        return std::make_shared<const std::vector<std::int16_t>>(std::size_t(seconds * 44100), value);
    };
    // A long effect, and a short one that starts while it plays: where both play the output is
    // their sum, for exactly the short one's length; then the long one goes on alone.
    const std::size_t shortLength = 11025;
    device->playEffect(level(3000, 30.0));
    device->playEffect(level(6000, 0.25));
    const std::string path = dir_.file("out.raw");
    ASSERT_TRUE(waitForOutput(path, [&](const auto& s) { return hasRun(s, 9000, shortLength); }))
        << "the two effects are summed while both play";
    device->stopEffects();
    const std::size_t stopped = diskOutput(path).size();
    // Whatever SDL had mixed before the stop still reaches the file; a second of output is far
    // more than its buffers hold.
    ASSERT_TRUE(waitForOutput(path, [&](const auto& s) { return s.size() >= stopped + 2 * 44100; }));
    device->close();

    const auto played = diskOutput(path);
    EXPECT_TRUE(std::all_of(played.begin(), played.end(), [](auto v) { return v == 0 || v == 3000 || v == 9000; }))
        << "nothing but the effects and their sum";
    const auto lastHeard = std::find_if(played.rbegin(), played.rend(), [](auto v) { return v != 0; });
    ASSERT_NE(lastHeard, played.rend());
    const std::size_t end = played.size() - std::size_t(lastHeard - played.rbegin());
    EXPECT_LT(end, stopped + 44100) << "the long effect is cut off by the stop";
    EXPECT_LT(std::count(played.begin(), played.end(), std::int16_t(3000)), std::ptrdiff_t(20 * 44100));
}

TEST_F(SdlAudioDeviceTest, WithoutADeviceOpeningFailsCleanlyAndOutputGoesNowhere) {
    for (const char* name : {"dummy", "no-such-driver"}) {
        SCOPED_TRACE(name);
        ScopedEnv driver("SDL_AUDIODRIVER", name);
        auto device = std::make_shared<SdlAudioDevice>();
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(device->open(), kAudioDeviceUnavailableError);
        const std::string written = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(device->openError().find("no audio device"), std::string::npos) << device->openError();
        EXPECT_NE(written.find("audio: " + device->openError()), std::string::npos) << written;
        EXPECT_FALSE(device->hasInput());

        AudioSystem::setDevice(device);
        bool input = true;
        EXPECT_EQ(AudioSession::shared().audioInputAvailable(input), kAudioNoError);
        EXPECT_FALSE(input);
        Shared shared;
        auto recorder = recordingQueue(shared);
        EXPECT_EQ(recorder->start(), kAudioQueueNoDeviceError);
        // Output still plays, into nothing, at the speaker's pace.
        auto player = toneQueue(shared, 3);
        ASSERT_EQ(player->start(), kAudioNoError);
        // The third callback asks for a drain; the two buffers queued by then still play.
        EXPECT_TRUE(shared.waitFor([&] { return shared.stopped && shared.played == 5; }));
        player->dispose();
        device->close();
        AudioSystem::resetForTesting();
    }
}

} // namespace
