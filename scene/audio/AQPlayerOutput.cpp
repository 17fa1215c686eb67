// AQPlayer's queue side: filling a buffer from the sources, the release fade with its echo, and
// the running-state listener.

#include "scene/audio/AQPlayer.h"

#include "scene/audio/AQPlayerSource.h"
#include "scene/audio/AQRecorder.h"
#include "scene/audio/AudioEngineSettings.h"
#include "scene/SceneConstants.h"
#include "scene/SceneGlobals.h"
#include "scene/voice/SceneRecorder.h"
#include "scene/audio/SoundProcessing.h"
#include "scene/detail/AudioEngineState.h"
#include "scene/detail/LoopedRead.h"

#include "platform/audio/AudioFile.h"
#include "platform/audio/AudioQueue.h"
#include "platform/core/ValueObject.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>
#include <cstdio>

using platform::AudioQueue;
using platform::AudioQueueBuffer;

namespace {

// Each of the first `count` samples becomes `factor` samples, in place, from the last backwards.
void repeatSamples(std::int16_t* samples, int count, int factor) {
    if (factor <= 1)
        return;
    // Going backwards keeps unread samples intact: with factor 2, samples a, b fill slots 3 and 2
    // from b, then 1 and 0 from a. The array must have room for count * factor samples.
    for (int i = count - 1; i >= 0; --i) {
        const std::int16_t s = samples[i];
        for (int j = factor - 1; j >= 0; --j)
            samples[i * factor + j] = s;
    }
}

std::int16_t echoOf(std::int16_t sample) {
    return std::int16_t(AQPlayer::kEchoGain * float(sample));
}

} // namespace

void AQPlayer::OutputCallback(AudioQueue& queue, AudioQueueBuffer* buffer) {
    FillBuffer(queue, buffer);
}

// Builds one buffer in a fixed order: silence, main source, mixed sources, fade, recording,
// enqueue. Nothing is enqueued for a null buffer, once done_ is set, or when no source gave a
// sample.
bool AQPlayer::FillBuffer(AudioQueue& queue, AudioQueueBuffer* buffer) {
    if (done_ || !buffer)
        return false;
    auto* out = static_cast<std::int16_t*>(buffer->audioData);
    const int n = int(std::min<std::uint32_t>(samplesPerBuffer_, buffer->audioDataBytesCapacity / 2));
    // The sources mix into what is already there, so samples the main source does not reach must
    // start at zero.
    std::fill_n(out, n, std::int16_t(0));
    const int factor = std::max(UpsampleFactor(), 1);

    int count = ReadMainSource(out, n, factor);
    count = MixFileSources(out, n, count);
    if (count <= 0) {
        done_ = true;
        queue.stop(false); // the queued buffers play out
        return false;
    }
    // After the mix, so the fade lowers the file sources too, and before the recording, which gets
    // the same samples as the queue.
    ApplyReleaseFade(out, count);
    if (auto recording = SceneRecorder::sharedIfMade())
        recording->addAudio(out, count);
    buffer->audioDataByteSize = std::uint32_t(count) * 2u;
    buffer->packetDescriptionCount = buffer->packetDescriptionCapacity > 0 ? std::uint32_t(count) : 0u;
    queue.enqueueBuffer(buffer);
    return true;
}

// Reads at most one main source: an open sound file goes before the recording, and the recording
// before the voice. Expired weak references are passed over; with none left, only the mixed
// sources can keep the queue going.
int AQPlayer::ReadMainSource(std::int16_t* out, int n, int factor) {
    if (soundFile_)
        return ReadSoundFile(out, n, factor);
    if (auto recording = recording_.lock()) {
        const int count = recording->readAudioFromBuffer(out, position_, n);
        position_ += count;
        return count;
    }
    if (auto voice = voice_.lock()) {
        // Here position_ counts output samples: at factor 2, position 1,000 reads from voice
        // sample 500, and 512 samples read become 1,024.
        const int read = voice->ReadProcessedSamplesFrom(out, int(position_ / factor), n / factor);
        repeatSamples(out, read, factor);
        const int count = read * factor;
        position_ += count;
        return count;
    }
    return 0;
}

int AQPlayer::ReadSoundFile(std::int16_t* out, int n, int factor) {
    const int packets = n / factor;
    const std::int64_t loopStart = loopStart_;
    const std::int64_t loopEnd = loopEnd_;
    // Goes to the reader undivided, unlike the voice position, and is stored back once the read is
    // over.
    std::int64_t position = position_;
    LoopedRead read(*soundFile_, position, out);
    bool wrapped = false;
    if (loopOn_)
        read.acrossLoopEnd(packets, loopStart, loopEnd, wrapped);
    else if (loopStart >= 1 && position < loopStart)
        read.skippingLoop(packets, loopStart, loopEnd);
    else
        read.plain(packets);
    if (read.status() != platform::kAudioNoError)
        std::fprintf(stderr, "AudioFileReadPackets failed: %d\n", int(read.status()));
    position_ = position;
    repeatSamples(out, read.count(), factor);
    return read.count() * factor;
}

// The longest source sets the length: a main count of 300 and a source that answers 800 give 800.
int AQPlayer::MixFileSources(std::int16_t* out, int n, int count) {
    std::lock_guard lock(fileSourcesLock_);
    for (auto& source : fileSources_)
        count = std::max(count, source->readSamples(out, n));
    if (count == 0) {
        // From the back, because an erase shifts the later entries down and a forward index would
        // skip one.
        for (auto i = fileSources_.size(); i-- > 0;)
            if (fileSources_[i]->isDone())
                fileSources_.erase(fileSources_.begin() + std::ptrdiff_t(i));
    }
    return count;
}

// The release fade of a loop sound let go: 22,050 output samples down to silence, then the main
// file ends; a 400-sample feedback echo at 0.3 rings over it.
void AQPlayer::ApplyReleaseFade(std::int16_t* out, int count) {
    // Arms the fade once looping is off with a loop end set; a fade under way keeps its length.
    if (!loopOn_ && loopEnd_ >= 1 && fadeRemaining_ <= 0)
        fadeLength_ = RecordSampleRate();
    if (fadeLength_ == 0)
        return;
    int r = fadeRemaining_ != 0 ? fadeRemaining_ : fadeLength_;
    for (int i = 0; i < count; ++i) {
        // With a length of 22,050, a sample of 1,000 at r = 11,025 becomes 500. Once r is 0, the
        // rest of the buffer is multiplied by zero.
        out[i] = std::int16_t(float(out[i]) * (float(r) / float(fadeLength_)));
        if (r > 0 && --r == 0)
            position_ = kPastEndPosition;
    }
    // The first kEchoDelay samples echo the previous buffer, so their source is the end of
    // echoMemory_.
    const int head = std::min(count, kEchoDelay);
    const std::int16_t* echoTail = echoMemory_.data() + (echoLength_ - kEchoDelay);
    for (int j = 0; j < head; ++j)
        out[j] = MixSamples(out[j], echoOf(echoTail[j]));
    // Must run forwards: it reads samples that already carry echo, so at a gain of 0.3 a peak
    // returns at 0.3 and then 0.09 of its level.
    for (int j = kEchoDelay; j < count; ++j)
        out[j] = MixSamples(out[j], echoOf(out[j - kEchoDelay]));
    fadeRemaining_ = r;
    const int kept = std::min({count, echoLength_, kEchoDelay});
    std::copy_n(out + (count - kept), kept, echoMemory_.data() + (echoLength_ - kept));
}

void AQPlayer::IsRunningListener(AudioQueue& queue) {
    std::uint32_t running = 0;
    std::uint32_t size = sizeof running;
    if (queue.getProperty(platform::kAudioQueuePropertyIsRunning, &running, size) != platform::kAudioNoError)
        return;
    isRunning_ = running;
    starting_ = false;
    if (running) {
        platform::NotificationCenter::defaultCenter().post(
            kPlaybackQueueStartedNotification,
            platform::ValueObject::make(platform::Date{platform::Clock::shared().now()}));
        return;
    }
    ReportStopped();
}

// Starts the recorder's countdown and posts the stop on the calling thread, then leaves the
// restart check to the main run loop.
void AQPlayer::ReportStopped() {
    if (auto recorder = recorder_.lock())
        recorder->ResumeListeningAfterBuffers();
    platform::NotificationCenter::defaultCenter().post(kPlaybackQueueStoppedNotification);
    // The player may be gone by the time the main thread gets to it.
    platform::RunLoop::main().post([id = liveId_] {
        // Held for the restart, so an observer that lets the player go cannot pull it away.
        if (auto player = SceneGlobals::shared().audioEngine().livePlayers.find(id))
            player->RestartIfSourcesQueued();
    });
}
