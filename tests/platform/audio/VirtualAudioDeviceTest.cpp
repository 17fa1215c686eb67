/*
 * Drives a virtual audio device from a manual clock, so that what a queue hears or plays can be
 * checked to the sample and the nanosecond. The fixture opens the device and hands it to
 * AudioSystem; queues from the test rig then start on it, and advancing the clock with runFor is
 * what moves their buffers. Microphone checks compare the rig's log, stamps and samples with the
 * source file. Speaker checks close the device and then read back the WAV it wrote. The remaining
 * tests cover files and clocks that the device refuses.
 */
#include "QueueTestRig.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/testing/media/AudioAnalysis.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"
#include "platform/testing/media/TestSignals.h"

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace platform;
using namespace audiotest;
using platform::testing::ScratchFolder;
namespace signals = platform::testing;

namespace {

// Host times count nanoseconds, so 100 * kMs is the length of a 0.1 s buffer.
constexpr std::uint64_t kMs = 1000000;

class VirtualAudioDeviceTest : public ManualClockTest {
protected:
    void SetUp() override {
        ManualClockTest::SetUp();
        AudioSystem::resetForTesting();
    }
    // Undoes SetUp in reverse: the device is closed before AudioSystem is reset, and the base
    // fixture goes last. A test that closed the device itself has it closed again here, so close()
    // has to accept a repeated call.
    void TearDown() override {
        if (device_)
            device_->close();
        AudioSystem::resetForTesting();
        ManualClockTest::TearDown();
    }
    void runForNanos(std::uint64_t ns) { runFor(double(ns) / 1e9); }
    // Installs the device only once it has opened: a failed ASSERT leaves this helper before
    // setDevice.
    void open(VirtualAudioDevice::Options options) {
        ASSERT_EQ(VirtualAudioDevice::open(options, device_), kAudioNoError);
        AudioSystem::setDevice(device_);
    }

    ScratchFolder dir_;
    std::shared_ptr<VirtualAudioDevice> device_;
};

TEST_F(VirtualAudioDeviceTest, TheMicrophonePlaysTheFileInBufferStepsOfClockTime) {
    const auto voice = signals::noise(1.0, 22050, 8000);
    ASSERT_EQ(signals::writeWav16(dir_.file("mic.wav"), voice, 22050), kAudioNoError);
    VirtualAudioDevice::Options options;
    options.micPath = dir_.file("mic.wav");
    open(options);
    const std::uint64_t origin = device_->originHostTime();

    // A queue started a quarter second after the device opened hears the file from there on.
    runFor(0.25);
    // The clock stands still between runFor calls, so both queues start at exactly this time and
    // the expected times can be counted from it.
    const std::uint64_t started = clock().hostTime();
    auto atRate = makeInputRig(AudioStreamFormat::linearPcmInt(22050, 1, 16), 3, 2205 * 2); // 0.1 s buffers
    // 4410 samples at 44,100 Hz also last 0.1 s, so the two queues fill their buffers in step.
    auto converted = makeInputRig(AudioStreamFormat::linearPcmInt(44100, 1, 16), 3, 4410 * 2);
    ASSERT_EQ(atRate->queue->start(), kAudioNoError);
    ASSERT_EQ(converted->queue->start(), kAudioNoError);
    // One nanosecond before the first buffer is full, nothing may have been delivered.
    runForNanos(100 * kMs - 1);
    EXPECT_EQ(atRate->log.count("buffer"), 0u);
    // Brings the total to 1.1 s less 2 ns: the tenth buffer, due at 1.0 s, is in and the eleventh,
    // due at 1.1 s, is not.
    runFor(1.0 - 1e-9);

    const auto events = atRate->log.events();
    ASSERT_EQ(events.size(), 10u);
    for (std::size_t k = 0; k < events.size(); ++k) {
        SCOPED_TRACE(k);
        // A buffer is delivered when its last sample is in, but stamped with its start. For k = 1
        // that means logged at started + 200 ms, stamped started + 100 ms, at sample 5513 + 2205 =
        // 7718.
        EXPECT_EQ(events[k], (Event{"buffer", started + (k + 1) * 100 * kMs, 2205}));
        EXPECT_EQ(atRate->stamps[k].hostTime, started + k * 100 * kMs);
        EXPECT_EQ(atRate->stamps[k].sampleTime, 5513.0 + 2205.0 * double(k)); // ceil(0.25 * 22050) = 5513
    }
    // The file from 0.25 s, then silence after its end.
    std::vector<std::int16_t> expected(voice.begin() + 5513, voice.end());
    // The file has 22050 - 5513 = 16537 samples left; the other 5513 in the ten buffers must be
    // zeros.
    expected.resize(22050, 0);
    EXPECT_EQ(atRate->recorded, expected);

    // At another rate the queue hears the file converted, from the same moment.
    signals::MonoSound at44;
    ASSERT_EQ(signals::readMono16(dir_.file("mic.wav"), at44, 44100), kAudioNoError);
    // At this rate 0.25 s is exactly 11025 samples, so nothing is rounded up.
    std::vector<std::int16_t> expected44(at44.samples.begin() + 11025, at44.samples.end());
    expected44.resize(44100, 0);
    EXPECT_EQ(converted->recorded, expected44);
    EXPECT_GT(origin, 0u);
}

TEST_F(VirtualAudioDeviceTest, TheSpeakerFileHoldsWhatPlayedAtItsClockTime) {
    VirtualAudioDevice::Options options;
    options.speakerPath = dir_.file("speaker.wav");
    open(options);
    // The clock has not moved since the device opened, so this is sample 0 of the speaker file:
    // 250 ms later is sample 11025, and 500 ms later is 22050.
    const std::uint64_t origin = clock().hostTime();

    // 1 kHz in 0.1 s buffers from 0.25 s; the second callback asks for a drain, so four buffers play.
    const auto high = signals::tone(1000, 0.5, 44100, 10000);
    auto first = makeOutputRig(AudioStreamFormat::linearPcmInt(44100, 1, 16), 3, 4410 * 2, high);
    // The rig logs a buffer before it asks here, so the first callback already counts 1 and
    // refills its buffer. The second counts 2 and drains. The three buffers queued at first and
    // the one refill play from 0.25 s to 0.65 s.
    first->onBuffer = [r = first.get()](AudioQueue& q, AudioQueueBuffer*) {
        if (r->log.count("buffer") < 2)
            return true;
        q.stop(false);
        return false;
    };
    ASSERT_EQ(first->queue->start(origin + 250 * kMs), kAudioNoError);
    // 300 Hz at 22,050 Hz and half volume, one 0.2 s buffer from 0.5 s.
    const auto low = signals::tone(300, 0.2, 22050, 8000);
    auto second = makeOutputRig(AudioStreamFormat::linearPcmInt(22050, 1, 16), 1, 4410 * 2, low);
    second->onBuffer = [](AudioQueue&, AudioQueueBuffer*) { return false; };
    ASSERT_EQ(second->queue->setParameter(kAudioQueueParamVolume, 0.5f), kAudioNoError);
    ASSERT_EQ(second->queue->start(origin + 500 * kMs), kAudioNoError);
    // The start time is still ahead, yet a draining stop leaves the queued buffer to play, from
    // 0.5 s to 0.7 s.
    ASSERT_EQ(second->queue->stop(false), kAudioNoError);
    runFor(1.0);
    ASSERT_EQ(device_->close(), kAudioNoError);
    EXPECT_EQ(first->log.count("buffer"), 4u);

    signals::MonoSound speaker;
    ASSERT_EQ(signals::readMono16(dir_.file("speaker.wav"), speaker), kAudioNoError);
    EXPECT_EQ(speaker.rate, 44100);
    const auto& s = speaker.samples;
    ASSERT_EQ(s.size(), 44100u); // up to the close, one second in
    auto allZero = [&](std::size_t from, std::size_t to) {
        return std::all_of(s.begin() + std::ptrdiff_t(from), s.begin() + std::ptrdiff_t(to), [](auto v) { return v == 0; });
    };
    EXPECT_TRUE(allZero(0, 11025));
    // Until sample 22050 the first queue plays alone, so its samples must arrive unchanged.
    EXPECT_TRUE(std::equal(s.begin() + 11025, s.begin() + 22050, high.begin()));
    EXPECT_TRUE(allZero(30870, 44100));

    // Where both play, the speaker is their sum: take the first away and the second is left, at half level.
    std::vector<std::int16_t> rest;
    // Speaker position i holds sample i - 11025 of the first tone. The range begins 100 samples
    // after the second queue joins and ends at 28665 (0.65 s), where the first one runs out.
    for (std::size_t i = 22050 + 100; i < 28665; ++i)
        rest.push_back(std::int16_t(s[i] - high[(i - 11025) % high.size()]));
    EXPECT_NEAR(signals::medianF0(rest.data(), rest.size(), 44100), 300.0, 6.0);
    // Peak 8000 at volume 0.5 gives 4000.
    EXPECT_NEAR(signals::peakMagnitude(rest.data(), rest.size()), 4000, 200);
    // From 28665 to 30870 the second queue plays alone, so no subtraction is needed.
    EXPECT_NEAR(signals::peakMagnitude(s.data() + 28665, 30870 - 28665), 4000, 200);
}

TEST_F(VirtualAudioDeviceTest, AnImmediateStopCutsTheBufferThatIsPlaying) {
    VirtualAudioDevice::Options options;
    options.speakerPath = dir_.file("speaker.wav");
    open(options);
    auto rig = makeOutputRig(AudioStreamFormat::linearPcmInt(44100, 1, 16), 3, 4410 * 2,
                             std::vector<std::int16_t>(4410 * 3, 5000));
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    runFor(0.15);
    // This falls halfway through the second 0.1 s buffer, with more buffers still queued.
    ASSERT_EQ(rig->queue->stop(true), kAudioNoError);
    // The clock runs on to 0.25 s, which makes the file 11025 samples long. Anything played after
    // the stop would push the count below past 6615.
    runFor(0.1);
    ASSERT_EQ(device_->close(), kAudioNoError);
    signals::MonoSound speaker;
    ASSERT_EQ(signals::readMono16(dir_.file("speaker.wav"), speaker), kAudioNoError);
    ASSERT_EQ(speaker.samples.size(), 11025u);
    const auto loud = std::count(speaker.samples.begin(), speaker.samples.end(), std::int16_t(5000));
    EXPECT_EQ(loud, 6615); // 0.15 s
}

TEST_F(VirtualAudioDeviceTest, OpeningReportsUnreadableFiles) {
    {
        std::FILE* f = std::fopen(dir_.file("text.wav").c_str(), "w");
        std::fputs("not a sound", f);
        // Closing the file puts the text on disk before the device tries to read it.
        std::fclose(f);
    }
    struct Case {
        const char* what;
        VirtualAudioDevice::Options options;
        OSStatus status;
    } cases[] = {
        {"missing microphone file", {dir_.file("none.wav"), "", true}, kAudioFileNotFoundError},
        {"text microphone file", {dir_.file("text.wav"), "", true}, kAudioFileInvalidFileError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<VirtualAudioDevice> device;
        EXPECT_EQ(VirtualAudioDevice::open(c.options, device), c.status);
        EXPECT_FALSE(device);
    }
    std::shared_ptr<VirtualAudioDevice> device;
    // Any error will do here; FilesItCannotUseAreNamedWithTheReason checks the exact status for
    // such a path.
    EXPECT_NE(VirtualAudioDevice::open({"", dir_.file("no/such/dir/out.wav"), true}, device), kAudioNoError);
    EXPECT_FALSE(device);
}

// A plain TEST, without the fixture that brings the manual clock, so even default options are
// refused.
TEST(VirtualAudioDeviceClockTest, NeedsAManualClock) {
    std::shared_ptr<VirtualAudioDevice> device;
    EXPECT_EQ(VirtualAudioDevice::open({}, device), kAudioDeviceUnavailableError);
    EXPECT_FALSE(device);
}

} // namespace

// A file the device cannot use is named in the problem, with the reason in words rather than a
// status code; a microphone file at a rate no microphone records at is refused before it is read.
TEST_F(VirtualAudioDeviceTest, FilesItCannotUseAreNamedWithTheReason) {
    ASSERT_EQ(signals::writeWav16(dir_.file("slow.wav"), std::vector<std::int16_t>(16000, 0), 1),
              kAudioNoError);
    // A usable microphone file at the lowest accepted rate, so the last case can fail on its
    // speaker path alone.
    ASSERT_EQ(signals::writeWav16(dir_.file("fine.wav"), std::vector<std::int16_t>(800, 0), 8000),
              kAudioNoError);
    std::ofstream(dir_.file("words.wav")) << "just some words\n";
    struct Case {
        std::string mic;
        std::string speaker;
        OSStatus status;
        std::string problem;
    };
    const Case cases[] = {
        {dir_.file("missing.wav"), "", kAudioFileNotFoundError,
         "cannot read microphone file '" + dir_.file("missing.wav") + "': no such file"},
        {dir_.file("words.wav"), "", kAudioFileInvalidFileError,
         "cannot read microphone file '" + dir_.file("words.wav") + "': not a sound file this program reads"},
        {dir_.file("slow.wav"), "", kAudioFormatUnsupportedDataFormatError,
         "cannot read microphone file '" + dir_.file("slow.wav") +
             "': its sample rate, 1 Hz, is not a microphone's (8000 to 192000 Hz)"},
        {dir_.file("fine.wav"), dir_.file("no/folder/out.wav"), kAudioFileIOError,
         "cannot write speaker file '" + dir_.file("no/folder/out.wav") + "': reading or writing it failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        VirtualAudioDevice::Options options;
        options.micPath = c.mic;
        options.speakerPath = c.speaker;
        std::string problem;
        EXPECT_EQ(VirtualAudioDevice::open(options, device_, nullptr, &problem), c.status);
        // A failed open must leave the pointer null, which is also what makes TearDown skip the
        // close.
        EXPECT_EQ(device_, nullptr);
        EXPECT_EQ(problem, c.problem);
    }
}
