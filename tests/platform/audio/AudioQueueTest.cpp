/*
 * Runs audio queues on a virtual device under a clock moved by hand, and checks which callbacks
 * come, in what order and at which host time. A test builds a rig holding a queue and its buffers,
 * starts the queue, moves time on, then compares the rig's event log with an exact list. The
 * installed device is state shared through AudioSystem, so the fixture resets it before and after
 * a test. The last test does without the fixture and opens its own clock scopes.
 */
#include "QueueTestRig.h"

#include "platform/audio/AudioSystem.h"
#include "platform/audio/VirtualAudioDevice.h"
#include "platform/testing/ManualClockTest.h"
#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestAudioFiles.h"

#include <atomic>
#include <thread>

using namespace platform;
using namespace audiotest;
using platform::testing::ScratchFolder;

namespace {

constexpr std::uint64_t kMs = 1000000; // host time is in nanoseconds

// One frame is 2 bytes here, a single channel of 16 bits. The byte sizes and frame counts expected
// below rest on that: 64 bytes are 32 frames.
const AudioStreamFormat kMono44 = AudioStreamFormat::linearPcmInt(44100, 1, 16);
const AudioStreamFormat kMono22 = AudioStreamFormat::linearPcmInt(22050, 1, 16);

class AudioQueueTest : public ManualClockTest {
protected:
    // The base class goes first because the clock is read further down. The device is installed
    // only once it has opened, as the assertion leaves set-up on a failure.
    void SetUp() override {
        ManualClockTest::SetUp();
        AudioSystem::resetForTesting();
        VirtualAudioDevice::Options options;
        options.speakerPath = dir_.file("speaker.wav");
        ASSERT_EQ(VirtualAudioDevice::open(options, device_), kAudioNoError);
        AudioSystem::setDevice(device_);
        t0_ = clock().hostTime();
    }
    // Undoes SetUp in reverse: the device closes and AudioSystem forgets it before the base class
    // takes down its own part.
    void TearDown() override {
        device_->close();
        AudioSystem::resetForTesting();
        ManualClockTest::TearDown();
    }
    // Advances by whole nanoseconds, so boundaries are exact.
    void runForNanos(std::uint64_t ns) { runFor(double(ns) / 1e9); }
    std::uint64_t now() { return clock().hostTime(); }

    ScratchFolder dir_;
    std::shared_ptr<VirtualAudioDevice> device_;
    std::uint64_t t0_ = 0;
};

// 441 frames at 44,100 Hz: buffers of exactly 10 ms.
constexpr std::uint32_t k10msBytes = 441 * 2;

// Both directions must give the same log. In 25 ms the 10 ms buffers complete at 10 and 20 ms; the
// third is cut off by the immediate stop, so it has no event.
TEST_F(AudioQueueTest, RunningListenerFiresAfterStartAndAfterStop) {
    for (bool output : {true, false}) {
        SCOPED_TRACE(output ? "output" : "input");
        auto rig = output ? makeOutputRig(kMono44, 3, k10msBytes) : makeInputRig(kMono44, 3, k10msBytes);
        logRunningState(*rig->queue, rig->log);
        const std::uint64_t started = now();
        ASSERT_EQ(rig->queue->start(), kAudioNoError);
        runUntilIdle();
        EXPECT_EQ(isRunning(*rig->queue), 1u);
        runForNanos(25 * kMs);
        ASSERT_EQ(rig->queue->stop(true), kAudioNoError);
        // The property reads 0 as soon as stop(true) returns. The listener's "stopped" event is
        // looked for only after the loop has run.
        EXPECT_EQ(isRunning(*rig->queue), 0u);
        runUntilIdle();
        const std::uint64_t stopped = now();
        EXPECT_EQ(rig->log.events(), (std::vector<Event>{{"running", started},
                                                          {"buffer", started + 10 * kMs, 441},
                                                          {"buffer", started + 20 * kMs, 441},
                                                          {"stopped", stopped}}));
        // A stopped queue stays quiet, and a second stop changes nothing.
        EXPECT_EQ(rig->queue->stop(true), kAudioNoError);
        // A tenth of a second is ten buffer lengths, enough for a buffer still in play to show up
        // in the log.
        runFor(0.1);
        EXPECT_EQ(rig->log.events().size(), 4u);
    }
}

TEST_F(AudioQueueTest, DrainedStopReportsAfterTheLastQueuedBufferPlayed) {
    // The drain is asked before the queue begins, or from the first buffer's callback as a player
    // that ran out of sound does; either way the three queued buffers play out first.
    for (bool fromCallback : {false, true}) {
        SCOPED_TRACE(fromCallback ? "from the callback" : "before it began");
        auto rig = makeOutputRig(kMono44, 3, k10msBytes);
        rig->onBuffer = [fromCallback](AudioQueue& q, AudioQueueBuffer*) {
            // This asks again with each finished buffer, so the drain is requested more than once,
            // yet a single "stopped" is expected.
            if (fromCallback)
                q.stop(false);
            return false;
        };
        logRunningState(*rig->queue, rig->log);
        const std::uint64_t started = now();
        ASSERT_EQ(rig->queue->start(), kAudioNoError);
        if (!fromCallback) {
            ASSERT_EQ(rig->queue->stop(false), kAudioNoError);
        }
        // Three buffers of 10 ms end at 30 ms exactly. One nanosecond earlier the queue must still
        // count as running, with no "stopped" logged.
        runForNanos(30 * kMs - 1);
        EXPECT_EQ(isRunning(*rig->queue), 1u);
        EXPECT_EQ(rig->log.count("stopped"), 0u);
        runForNanos(1);
        // The last buffer and the stop carry the same time, so the order in the list matters: the
        // owner gets its buffer back before it hears that the queue stopped.
        EXPECT_EQ(rig->log.events(), (std::vector<Event>{{"running", started},
                                                          {"buffer", started + 10 * kMs, 441},
                                                          {"buffer", started + 20 * kMs, 441},
                                                          {"buffer", started + 30 * kMs, 441},
                                                          {"stopped", started + 30 * kMs}}));
        EXPECT_EQ(isRunning(*rig->queue), 0u);
    }
}

// Of 30 ms of queued sound only the first 10 ms play before the stop. The other two buffers must
// never reach the callback, not even after a restart.
TEST_F(AudioQueueTest, ImmediateStopDropsTheQueuedBuffers) {
    auto rig = makeOutputRig(kMono44, 3, k10msBytes);
    rig->onBuffer = [](AudioQueue&, AudioQueueBuffer*) { return false; };
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    runForNanos(10 * kMs);
    ASSERT_EQ(rig->log.count("buffer"), 1u);
    ASSERT_EQ(rig->queue->stop(true), kAudioNoError);
    runFor(0.1);
    EXPECT_EQ(rig->log.count("buffer"), 1u);

    // The dropped buffers are the owner's again: they can be enqueued, and a restart plays only them.
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    // A started queue with nothing to play makes no callbacks but still counts as running, so
    // buffers can be added later without another start.
    runFor(0.1);
    EXPECT_EQ(rig->log.count("buffer"), 1u);
    EXPECT_EQ(isRunning(*rig->queue), 1u);
    // The queue has been idle, so the buffer begins at the moment it is enqueued and ends 10 ms
    // later.
    const std::uint64_t at = now();
    ASSERT_EQ(rig->queue->enqueueBuffer(rig->buffers[1]), kAudioNoError);
    runForNanos(10 * kMs);
    EXPECT_EQ(rig->log.events().back(), (Event{"buffer", at + 10 * kMs, 441}));
}

TEST_F(AudioQueueTest, PauseHoldsTheQueuedBuffersUntilTheNextStart) {
    auto rig = makeOutputRig(kMono44, 3, k10msBytes);
    logRunningState(*rig->queue, rig->log);
    const std::uint64_t started = now();
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    // 15 ms falls in the middle of the second buffer, which runs from 10 to 20 ms. That one
    // finishes at 20 ms, and the third is held back.
    runForNanos(15 * kMs);
    ASSERT_EQ(rig->queue->pause(), kAudioNoError);
    // The buffer playing at the pause plays out; then nothing, and the queue still counts as running.
    runFor(0.2);
    EXPECT_EQ(rig->log.count("buffer"), 2u);
    EXPECT_EQ(isRunning(*rig->queue), 1u);
    // The clock stands at 215 ms after the first start, so the held buffer ends at 225 ms. No
    // second "running" event is expected, because the running state never left 1 during the pause.
    const std::uint64_t resumed = now();
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    runForNanos(10 * kMs);
    EXPECT_EQ(rig->log.events(), (std::vector<Event>{{"running", started},
                                                      {"buffer", started + 10 * kMs, 441},
                                                      {"buffer", started + 20 * kMs, 441},
                                                      {"buffer", resumed + 10 * kMs, 441}}));
}

TEST_F(AudioQueueTest, StartAtAHostTimeDelaysTheFirstCallbackToIt) {
    for (bool output : {true, false}) {
        SCOPED_TRACE(output ? "output" : "input");
        auto rig = output ? makeOutputRig(kMono44, 3, k10msBytes) : makeInputRig(kMono44, 3, k10msBytes);
        logRunningState(*rig->queue, rig->log);
        const std::uint64_t at = now() + 500 * kMs;
        ASSERT_EQ(rig->queue->start(at), kAudioNoError);
        // Stops one nanosecond short of the start time. Until then a scheduled queue does not
        // count as running and logs nothing, although start() has already succeeded.
        runForNanos(500 * kMs - 1);
        EXPECT_EQ(isRunning(*rig->queue), 0u);
        EXPECT_TRUE(rig->log.events().empty());
        runForNanos(1);
        EXPECT_EQ(rig->log.events(), (std::vector<Event>{{"running", at}}));
        // The first buffer takes its full 10 ms from the scheduled time, so its callback is due
        // 510 ms after the call to start, and not at the start time itself.
        runForNanos(10 * kMs - 1);
        EXPECT_EQ(rig->log.count("buffer"), 0u);
        runForNanos(1);
        EXPECT_EQ(rig->log.events().back(), (Event{"buffer", at + 10 * kMs, 441}));
        // An input buffer is stamped with the time its recording began, which is 10 ms before the
        // callback that delivers it.
        if (!output) {
            EXPECT_EQ(rig->stamps.at(0).hostTime, at);
        }
        rig->queue->dispose();
    }
    // A start time already past means now.
    auto rig = makeOutputRig(kMono44, 1, k10msBytes);
    const std::uint64_t started = now();
    // The two rounds above have moved the clock on by 510 ms each, so taking 300 ms from this
    // unsigned time cannot wrap below zero.
    ASSERT_EQ(rig->queue->start(started - 300 * kMs), kAudioNoError);
    runForNanos(10 * kMs);
    // No running listener was attached to this rig, so the buffer is the only event.
    EXPECT_EQ(rig->log.events(), (std::vector<Event>{{"buffer", started + 10 * kMs, 441}}));
}

TEST_F(AudioQueueTest, ACallbackMayDisposeItsQueueAndDropItsOwner) {
    auto rig = makeOutputRig(kMono44, 3, k10msBytes);
    std::shared_ptr<AudioQueue> owner = rig->queue;
    // Leaves owner as the one reference the test holds. Otherwise the reset inside the callback
    // would not give up the last one.
    rig->queue.reset();
    // The rig is captured as a plain pointer because this function is stored in the rig itself;
    // the rig lives until the test ends, after the last callback.
    rig->onBuffer = [&owner, r = rig.get()](AudioQueue& q, AudioQueueBuffer*) {
        // The rig logs a buffer before calling this function, so the count is 1 in the first
        // callback and 2 in the second, where the dispose happens.
        if (r->log.count("buffer") < 2)
            return true;
        EXPECT_EQ(q.dispose(), kAudioNoError);
        owner.reset(); // the last reference goes while the callback runs
        // The reference q must still be usable here: whatever runs the callback has to keep the
        // queue alive until it returns. The disposed state is reported ahead of the null buffer.
        EXPECT_EQ(q.enqueueBuffer(nullptr), kAudioQueueDisposedError);
        return false;
    };
    ASSERT_EQ(owner->start(), kAudioNoError);
    runFor(0.1);
    EXPECT_EQ(rig->log.count("buffer"), 2u);
    EXPECT_FALSE(owner);
}

TEST_F(AudioQueueTest, DisposeFromAnotherThreadWaitsForTheRunningCallback) {
    auto rig = makeOutputRig(kMono44, 3, k10msBytes);
    // callbackReturned is set as the callback's last act. The other thread copies it right after
    // dispose() returns, so a true copy means that dispose() did not come back while the callback
    // was still busy.
    std::atomic<bool> callbackReturned{false};
    std::atomic<bool> returnedBeforeDispose{false};
    std::thread disposer;
    rig->onBuffer = [&](AudioQueue& q, AudioQueueBuffer*) {
        // The thread holds its own reference to the queue. This callback may run only once, since
        // assigning to a std::thread that has not been joined ends the program.
        disposer = std::thread([&, queue = rig->queue] {
            queue->dispose();
            returnedBeforeDispose = callbackReturned.load();
        });
        // Stay in the callback until the dispose has begun (calls then answer "disposed").
        while (q.setParameter(kAudioQueueParamVolume, 1.0f) != kAudioQueueDisposedError)
            std::this_thread::yield();
        callbackReturned = true;
        return false;
    };
    ASSERT_EQ(rig->queue->start(), kAudioNoError);
    runForNanos(10 * kMs);
    // Joining comes before the flag is read, so that the copy has been made. A std::thread
    // destroyed without a join would also end the program.
    disposer.join();
    EXPECT_TRUE(returnedBeforeDispose);
    runFor(0.1);
    EXPECT_EQ(rig->log.count("buffer"), 1u);
}

TEST_F(AudioQueueTest, BuffersPropertiesAndParametersAnswerTheirStatuses) {
    auto rig = makeOutputRig(kMono44, 1, 64);
    auto other = makeOutputRig(kMono44, 1, 64);
    AudioQueue& q = *rig->queue;
    AudioQueueBuffer* fresh = nullptr;
    ASSERT_EQ(q.allocateBufferWithPacketDescriptions(64, 32, fresh), kAudioNoError);
    EXPECT_EQ(fresh->packetDescriptionCapacity, 32u);
    ASSERT_NE(fresh->packetDescriptions, nullptr);
    // Two packets of 2 bytes, at offsets 0 and 2, which together describe the 4 bytes of data
    // given to the fresh buffer in the table.
    AudioStreamPacketDescription descriptions[2] = {{0, 0, 2}, {2, 0, 2}};
    std::uint32_t u32 = 0, size = 0;
    float volume = 0;
    AudioStreamFormat format;

    // The cases run in order and lean on one another. The fresh buffer is first refused as empty,
    // then gets its 4 bytes in the case that passes 33 descriptions for 32 places. That refusal
    // must leave it out of the queue, or the valid enqueue after it would answer "enqueued twice".
    // Priming then finds both buffers queued.
    struct Case {
        const char* what;
        std::function<OSStatus()> call;
        OSStatus status;
    } cases[] = {
        {"another queue's buffer", [&] { return q.enqueueBuffer(other->buffers[0]); }, kAudioQueueInvalidBufferError},
        {"no buffer", [&] { return q.enqueueBuffer(nullptr); }, kAudioQueueInvalidBufferError},
        {"enqueued twice", [&] { return q.enqueueBuffer(rig->buffers[0]); }, kAudioQueueBufferEnqueuedTwiceError},
        {"empty output buffer", [&] { return q.enqueueBuffer(fresh); }, kAudioQueueBufferEmptyError},
        {"more descriptions than room",
         [&] { fresh->audioDataByteSize = 4; return q.enqueueBuffer(fresh, 33, descriptions); }, kAudioParamError},
        {"with descriptions", [&] { return q.enqueueBuffer(fresh, 2, descriptions); }, kAudioNoError},
        {"zero capacity", [&] { AudioQueueBuffer* b; return q.allocateBuffer(0, b); }, kAudioParamError},
        {"prime", [&] { return q.prime(0, &u32); }, kAudioNoError},
        {"volume", [&] { return q.setParameter(kAudioQueueParamVolume, 2.0f); }, kAudioNoError},
        {"unknown parameter", [&] { return q.setParameter(99, 1.0f); }, kAudioQueueInvalidParameterError},
        {"read volume", [&] { return q.getParameter(kAudioQueueParamVolume, volume); }, kAudioNoError},
        {"unknown property", [&] { return q.getPropertySize(fourCharCode("zzzz"), size); },
         kAudioQueueInvalidPropertyError},
        {"too small", [&] { size = 2; return q.getProperty(kAudioQueuePropertyIsRunning, &u32, size); },
         kAudioQueueInvalidPropertySizeError},
        {"format", [&] { size = sizeof format; return q.getProperty(kAudioQueuePropertyStreamDescription, &format, size); },
         kAudioNoError},
        {"cookie size", [&] { return q.getPropertySize(kAudioQueuePropertyMagicCookie, size); }, kAudioNoError},
        {"listener of a fixed property",
         [&] { return q.addPropertyListener(kAudioQueuePropertyStreamDescription, [](AudioQueue&, auto) {}); },
         kAudioQueueInvalidPropertyError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.status);
    }
    EXPECT_EQ(fresh->packetDescriptionCount, 2u);
    // The read refused for being too small was also aimed at u32, so this shows too that it wrote
    // nothing there.
    EXPECT_EQ(u32, 32u + 2u); // primed: the first buffer's 32 frames and the second's 2
    EXPECT_EQ(volume, 1.0f);  // limited to 0..1
    EXPECT_EQ(format, kMono44);
    // The cookie case was the last to write size: linear PCM has no cookie, so it is 0. It has to
    // be set again before the next read, which takes it as the room available.
    EXPECT_EQ(size, 0u);
    size = sizeof u32;
    EXPECT_EQ(q.getProperty(kAudioQueuePropertyMaximumOutputPacketSize, &u32, size), kAudioNoError);
    // A linear PCM packet is one frame, here 2 bytes.
    EXPECT_EQ(u32, 2u);

    // A refused creation must leave the out pointer empty. The first call fails on its compressed
    // format, the second on the missing callback.
    std::shared_ptr<AudioQueue> none;
    EXPECT_EQ(AudioQueue::newOutput(AudioStreamFormat::aac(44100, 1), [](AudioQueue&, AudioQueueBuffer*) {}, none),
              kAudioFormatUnsupportedDataFormatError);
    EXPECT_EQ(AudioQueue::newOutput(kMono44, nullptr, none), kAudioParamError);
    EXPECT_FALSE(none);

    ASSERT_EQ(q.dispose(), kAudioNoError);
    EXPECT_EQ(q.dispose(), kAudioQueueDisposedError);
    EXPECT_EQ(q.start(), kAudioQueueDisposedError);
    // This buffer would otherwise be refused as already enqueued; on a disposed queue the disposed
    // status comes first.
    EXPECT_EQ(q.enqueueBuffer(rig->buffers[0]), kAudioQueueDisposedError);
    EXPECT_EQ(q.getPropertySize(kAudioQueuePropertyIsRunning, size), kAudioQueueDisposedError);
}

TEST_F(AudioQueueTest, TheDeviceRefusesTheKthStart) {
    // The device counts starts across its queues, outputs and inputs alike. The second queue's
    // first attempt is number 2; its retry at the end is number 4 and goes through.
    device_->refuseStart(2);
    auto first = makeOutputRig(kMono44, 1, k10msBytes);
    auto second = makeOutputRig(kMono44, 1, k10msBytes);
    auto third = makeInputRig(kMono44, 1, k10msBytes);
    logRunningState(*second->queue, second->log);
    EXPECT_EQ(first->queue->start(), kAudioNoError);
    EXPECT_EQ(second->queue->start(), kAudioQueueCannotStartError);
    EXPECT_EQ(third->queue->start(), kAudioNoError);
    runFor(0.05);
    EXPECT_EQ(isRunning(*second->queue), 0u);
    // A refused start must not reach the listener: neither "running" nor "stopped" is logged.
    EXPECT_TRUE(second->log.events().empty());
    // The rig's one buffer is used over and over: 50 ms hold five lengths of 10 ms.
    EXPECT_EQ(first->log.count("buffer"), 5u);
    EXPECT_GE(third->log.count("buffer"), 4u);
    // Only the k-th: the refused queue starts when asked again.
    EXPECT_EQ(second->queue->start(), kAudioNoError);
}

TEST_F(AudioQueueTest, ADeviceWithoutMicrophoneRefusesInputQueues) {
    VirtualAudioDevice::Options options;
    options.hasInput = false;
    std::shared_ptr<VirtualAudioDevice> deaf;
    ASSERT_EQ(VirtualAudioDevice::open(options, deaf), kAudioNoError);
    // Replaces the fixture's device in AudioSystem only; device_ still holds the first one, which
    // TearDown closes.
    AudioSystem::setDevice(deaf);
    auto input = makeInputRig(kMono44, 1, k10msBytes);
    auto output = makeOutputRig(kMono44, 1, k10msBytes);
    // The queue itself can be made without a microphone; the refusal comes when it is started.
    // Output on the same device is unaffected.
    EXPECT_EQ(input->queue->start(), kAudioQueueNoDeviceError);
    EXPECT_EQ(output->queue->start(), kAudioNoError);
}

TEST(AudioSystemTest, TheDefaultDeviceFollowsTheManualClock) {
    AudioSystem::resetForTesting();
    {
        platform::ManualClockScope scope;
        auto device = std::dynamic_pointer_cast<VirtualAudioDevice>(AudioSystem::device());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->clock(), scope.clockPtr());
        // Asking again within one scope must give the same device and not a new one.
        EXPECT_EQ(AudioSystem::device(), device);
        auto rig = makeOutputRig(kMono44, 1, k10msBytes);
        EXPECT_EQ(rig->queue->start(), kAudioNoError);
        scope.clock().advance(0.01);
        EXPECT_EQ(rig->log.count("buffer"), 1u);
    }
    {
        // There is no reset between the scopes. The device made under the first clock must not be
        // handed out again, since that clock is gone.
        platform::ManualClockScope scope;
        auto device = std::dynamic_pointer_cast<VirtualAudioDevice>(AudioSystem::device());
        ASSERT_TRUE(device);
        EXPECT_EQ(device->clock(), scope.clockPtr());
    }
    // On the real clock nothing is made: starts answer "dev?".
    EXPECT_FALSE(AudioSystem::device());
    // A queue can be created with no device present; only its start reports the lack.
    auto rig = makeOutputRig(kMono44, 1, k10msBytes);
    EXPECT_EQ(rig->queue->start(), kAudioQueueNoDeviceError);
    AudioSystem::resetForTesting();
}

} // namespace
