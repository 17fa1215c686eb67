#include "platform/audio/VirtualAudioDevice.h"

#include "platform/audio/AudioQueue.h"
#include "platform/audio/ExtAudioFile.h"
#include "platform/audio/detail/AudioCodec.h"
#include "platform/audio/detail/AudioQueueCore.h"
#include "platform/audio/detail/SpeakerMix.h"
#include "platform/core/Format.h"
#include "platform/foundation/time/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace platform {

namespace {

using detail::AudioQueueCore;

// ceil(frames * 1e9 / rate): the nanoseconds a run of frames lasts, rounded up so that a buffer's
// end alarm never comes before its last frame.
std::uint64_t framesToNanos(std::int64_t frames, std::int64_t rate) {
    const auto n = static_cast<unsigned __int128>(frames) * 1000000000u;
    return static_cast<std::uint64_t>((n + static_cast<unsigned __int128>(rate) - 1) / static_cast<unsigned __int128>(rate));
}

// ceil(nanos * rate / 1e9): the index of the first frame at or after a time.
std::int64_t nanosToFrames(std::uint64_t nanos, std::int64_t rate) {
    const auto n = static_cast<unsigned __int128>(nanos) * static_cast<unsigned __int128>(rate);
    return static_cast<std::int64_t>((n + 999999999u) / 1000000000u);
}

} // namespace

struct VirtualAudioDevice::Impl : std::enable_shared_from_this<Impl> {
    // One started queue, from attach until it stops or is detached.
    struct Entry {
        std::shared_ptr<AudioQueueCore> core;
        std::uint64_t generation = 0;
        bool output = true;
        std::uint32_t bytesPerFrame = 0;
        std::int64_t rate = 0;
        ManualClock::AlarmId alarm = 0;
        bool inStep = false; // an alarm is handing a buffer over, with the lock released
        bool begun = false;
        // The run of contiguous buffers: false after an underrun, when the next buffer starts afresh.
        bool contiguous = false;
        std::uint64_t runStartHost = 0;
        std::int64_t runFrames = 0;
        AudioQueueBuffer* current = nullptr;
        std::uint32_t currentFrames = 0;
        std::uint64_t currentStartHost = 0;
        // Output: the current buffer at the speaker's rate, to be mixed in at pendingAt.
        std::unique_ptr<detail::SampleConverter> toSpeaker;
        std::vector<std::int16_t> pending;
        std::int64_t pendingAt = 0;
        std::int64_t speakerCursor = 0;
        // Input: the microphone file in the queue's format, and the frame the current buffer starts at.
        std::shared_ptr<const std::vector<std::uint8_t>> mic;
        std::int64_t micFrame = 0;
    };

    std::shared_ptr<ManualClock> clock;
    std::uint64_t origin = 0;
    Options options;

    std::mutex mutex; // guards the fields below; taken before a queue's
    bool closed = false;
    unsigned refuseCountdown = 0;
    std::unique_ptr<detail::SpeakerMix> speaker;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> micByFormat;
    // Why the microphone file was refused, where its status alone does not say.
    std::string micProblem;
    std::map<std::uint64_t, Entry> entries;
    std::uint64_t lastEntryId = 0;
    // Effects added to the speaker, by the index they start at, until they have played out.
    std::vector<std::pair<std::int64_t, std::shared_ptr<const std::vector<std::int16_t>>>> effects;

    std::int64_t speakerIndex(std::uint64_t host) const {
        return host <= origin ? 0 : nanosToFrames(host - origin, kDeviceRate);
    }

    OSStatus micFor(const AudioStreamFormat& format, std::shared_ptr<const std::vector<std::uint8_t>>& mic);
    void scheduleLocked(std::uint64_t id, Entry& entry, std::uint64_t at);
    std::map<std::uint64_t, Entry>::iterator findLocked(const AudioQueueCore& core);
    void startBufferLocked(Entry& entry, AudioQueueBuffer* buffer, std::uint64_t now);
    void fillInputLocked(Entry& entry, AudioQueueBuffer* buffer);
    // Converts output frames (none: what the conversion still holds) into pending, at the queue's volume.
    void convertLocked(Entry& entry, const std::uint8_t* data, std::uint32_t frames);
    // Mixes the current output buffer in, only as far as the speaker got by `until` when given.
    void mixCurrentLocked(Entry& entry, std::optional<std::uint64_t> until);
    void flushSpeakerLocked(std::uint64_t now);
    // The last samples a rate conversion still holds, after the last buffer of a drained queue.
    void drainConverterLocked(Entry& entry);
    void step(std::uint64_t id);
};

OSStatus VirtualAudioDevice::Impl::micFor(const AudioStreamFormat& format,
                                          std::shared_ptr<const std::vector<std::uint8_t>>& mic) {
    mic.reset();
    if (options.micPath.empty())
        return kAudioNoError;
    const std::string key = format.describe() + "/" + std::to_string(format.formatFlags);
    if (auto found = micByFormat.find(key); found != micByFormat.end()) {
        mic = found->second;
        return kAudioNoError;
    }
    std::unique_ptr<ExtAudioFile> file;
    if (OSStatus status = ExtAudioFile::openURL(options.micPath, file))
        return status;
    AudioStreamFormat fileFormat;
    if (OSStatus status = file->fileDataFormat(fileFormat))
        return status;
    if (!(fileFormat.sampleRate >= kMinMicRate && fileFormat.sampleRate <= kMaxMicRate)) {
        micProblem = platform::format("its sample rate, %g Hz, is not a microphone's (%g to %g Hz)",
                                      fileFormat.sampleRate, kMinMicRate, kMaxMicRate);
        return kAudioFormatUnsupportedDataFormatError;
    }
    if (OSStatus status = file->setClientDataFormat(format))
        return status;
    auto data = std::make_shared<std::vector<std::uint8_t>>();
    std::vector<std::uint8_t> block(std::size_t(4096) * format.bytesPerFrame);
    for (;;) {
        std::uint32_t frames = 4096;
        if (OSStatus status = file->read(frames, block.data()))
            return status;
        if (frames == 0)
            break;
        data->insert(data->end(), block.begin(), block.begin() + std::ptrdiff_t(frames * format.bytesPerFrame));
    }
    micByFormat.emplace(key, data);
    mic = std::move(data);
    return kAudioNoError;
}

void VirtualAudioDevice::Impl::scheduleLocked(std::uint64_t id, Entry& entry, std::uint64_t at) {
    entry.alarm = clock->addAlarm(Clock::hostTimeToSeconds(at), [weak = weak_from_this(), id] {
        if (auto self = weak.lock())
            self->step(id);
    });
}

std::map<std::uint64_t, VirtualAudioDevice::Impl::Entry>::iterator
VirtualAudioDevice::Impl::findLocked(const AudioQueueCore& core) {
    // The newest: a queue restarted from its stop listener briefly has its ended run's entry too.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->second.core.get() == &core)
            return std::prev(it.base());
    return entries.end();
}

void VirtualAudioDevice::Impl::startBufferLocked(Entry& entry, AudioQueueBuffer* buffer, std::uint64_t now) {
    const std::uint32_t bytes = entry.output ? buffer->audioDataByteSize : buffer->audioDataBytesCapacity;
    const std::uint32_t frames = bytes / entry.bytesPerFrame;
    if (!entry.contiguous) {
        entry.contiguous = true;
        entry.runStartHost = now;
        entry.runFrames = 0;
        entry.speakerCursor = std::max(entry.speakerCursor, speakerIndex(now));
        entry.micFrame = now <= origin ? 0 : nanosToFrames(now - origin, entry.rate);
    }
    entry.current = buffer;
    entry.currentFrames = frames;
    entry.currentStartHost = entry.runStartHost + framesToNanos(entry.runFrames, entry.rate);
    entry.runFrames += frames;
    if (entry.output && speaker) {
        convertLocked(entry, static_cast<const std::uint8_t*>(buffer->audioData), frames);
        entry.pendingAt = entry.speakerCursor;
        entry.speakerCursor += std::int64_t(entry.pending.size());
    }
}

void VirtualAudioDevice::Impl::convertLocked(Entry& entry, const std::uint8_t* data, std::uint32_t frames) {
    const std::uint8_t* planes[1] = {data};
    const int produced = entry.toSpeaker->convert(data ? planes : nullptr, int(frames));
    entry.pending.clear();
    if (produced <= 0)
        return;
    const auto* out = reinterpret_cast<const std::int16_t*>(entry.toSpeaker->planes()[0]);
    const float volume = entry.core->volume();
    entry.pending.resize(std::size_t(produced));
    for (int i = 0; i < produced; ++i)
        entry.pending[std::size_t(i)] = std::int16_t(std::lround(float(out[i]) * volume));
}

void VirtualAudioDevice::Impl::fillInputLocked(Entry& entry, AudioQueueBuffer* buffer) {
    const std::size_t bytes = std::size_t(entry.currentFrames) * entry.bytesPerFrame;
    auto* out = static_cast<std::uint8_t*>(buffer->audioData);
    std::size_t copied = 0;
    const std::size_t from = std::size_t(entry.micFrame) * entry.bytesPerFrame;
    if (entry.mic && from < entry.mic->size()) {
        copied = std::min(bytes, entry.mic->size() - from);
        std::memcpy(out, entry.mic->data() + from, copied);
    }
    std::memset(out + copied, 0, bytes - copied); // silence after the file, in every sample format
    buffer->audioDataByteSize = std::uint32_t(bytes);
    buffer->packetDescriptionCount = 0;
}

void VirtualAudioDevice::Impl::mixCurrentLocked(Entry& entry, std::optional<std::uint64_t> until) {
    if (!entry.output || !entry.current || !speaker)
        return;
    std::size_t n = entry.pending.size();
    if (until)
        n = std::size_t(std::clamp<std::int64_t>(speakerIndex(*until) - entry.pendingAt, 0, std::int64_t(n)));
    speaker->add(entry.pendingAt, entry.pending.data(), n);
}

void VirtualAudioDevice::Impl::drainConverterLocked(Entry& entry) {
    if (!entry.output || !speaker || !entry.toSpeaker)
        return;
    convertLocked(entry, nullptr, 0);
    speaker->add(entry.speakerCursor, entry.pending.data(), entry.pending.size());
}

void VirtualAudioDevice::Impl::flushSpeakerLocked(std::uint64_t now) {
    if (!speaker)
        return;
    // Buffers still playing are mixed in when they end: the samples before them are final.
    std::int64_t final = speakerIndex(now);
    for (const auto& [id, entry] : entries)
        if (entry.output && entry.current)
            final = std::min(final, entry.pendingAt);
    speaker->writeUpTo(final, 16384);
}

// An alarm at a buffer boundary: hands the finished buffer to its callback, reports the start,
// and starts the next buffer, or stops a drained queue, or idles until a buffer comes.
void VirtualAudioDevice::Impl::step(std::uint64_t id) {
    std::shared_ptr<AudioQueueCore> core; // outlives the lock: it may be the queue's last owner
    std::unique_lock lock(mutex);
    auto it = entries.find(id);
    if (closed || it == entries.end())
        return;
    core = it->second.core;
    const std::uint64_t generation = it->second.generation;
    it->second.alarm = 0;
    it->second.inStep = true;
    auto relock = [&] {
        lock.lock();
        it = entries.find(id);
        return !closed && it != entries.end();
    };

    if (AudioQueueBuffer* done = it->second.current) {
        Entry& entry = it->second;
        if (entry.output) {
            mixCurrentLocked(entry, std::nullopt);
            entry.current = nullptr;
            lock.unlock();
            core->deliverOutput(generation, done);
        } else {
            fillInputLocked(entry, done);
            entry.current = nullptr;
            const AudioTimeStamp stamp{double(entry.micFrame), entry.currentStartHost};
            const std::uint32_t frames = entry.currentFrames;
            entry.micFrame += frames;
            lock.unlock();
            core->deliverInput(generation, done, frames, stamp);
        }
        if (!relock())
            return;
    }
    if (!it->second.begun) {
        it->second.begun = true;
        lock.unlock();
        core->began(generation);
        if (!relock())
            return;
    }
    for (;;) {
        const std::uint64_t now = clock->hostTime();
        if (AudioQueueBuffer* next = core->takeBuffer(generation)) {
            Entry& entry = it->second;
            startBufferLocked(entry, next, now);
            entry.inStep = false;
            scheduleLocked(id, entry, entry.runStartHost + framesToNanos(entry.runFrames, entry.rate));
            flushSpeakerLocked(now);
            return;
        }
        if (!core->isDraining(generation)) {
            // Underrun (or paused): the next enqueue or resume starts a new run.
            it->second.inStep = false;
            it->second.contiguous = false;
            flushSpeakerLocked(now);
            return;
        }
        lock.unlock();
        if (core->finishDrain(generation)) {
            lock.lock();
            if (it = entries.find(id); it != entries.end()) {
                drainConverterLocked(it->second);
                entries.erase(it);
            }
            return;
        }
        if (!relock()) // a buffer came in meanwhile: play it
            return;
    }
}

VirtualAudioDevice::VirtualAudioDevice(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

VirtualAudioDevice::~VirtualAudioDevice() {
    close();
}

OSStatus VirtualAudioDevice::open(const Options& options, std::shared_ptr<VirtualAudioDevice>& device,
                                  std::shared_ptr<ManualClock> clock, std::string* problem) {
    device.reset();
    if (!clock)
        clock = std::dynamic_pointer_cast<ManualClock>(Clock::sharedPtr());
    if (!clock)
        return kAudioDeviceUnavailableError;
    auto impl = std::make_shared<Impl>();
    impl->clock = std::move(clock);
    impl->origin = impl->clock->hostTime();
    impl->options = options;
    if (!options.micPath.empty()) {
        // Read once here, so a missing or broken file is reported now rather than at the first start.
        std::shared_ptr<const std::vector<std::uint8_t>> mic;
        if (OSStatus status = impl->micFor(AudioStreamFormat::linearPcmInt(kDeviceRate, 1, 16), mic)) {
            if (problem)
                *problem = "cannot read microphone file '" + options.micPath + "': " +
                           (impl->micProblem.empty() ? describeAudioFileStatus(status) : impl->micProblem);
            return status;
        }
    }
    if (!options.speakerPath.empty())
        if (OSStatus status = detail::SpeakerMix::create(options.speakerPath, kDeviceRate, impl->speaker)) {
            if (problem)
                *problem = "cannot write speaker file '" + options.speakerPath +
                           "': " + describeAudioFileStatus(status);
            return status;
        }
    device = std::make_shared<VirtualAudioDevice>(std::move(impl));
    return kAudioNoError;
}

void VirtualAudioDevice::playEffect(std::shared_ptr<const std::vector<std::int16_t>> samples) {
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed || !impl_->speaker || !samples || samples->empty())
        return;
    const std::int64_t at = impl_->speakerIndex(impl_->clock->hostTime());
    std::erase_if(impl_->effects, [at](const auto& e) { return e.first + std::int64_t(e.second->size()) <= at; });
    impl_->speaker->add(at, samples->data(), samples->size());
    impl_->effects.emplace_back(at, std::move(samples));
}

void VirtualAudioDevice::stopEffects() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed || !impl_->speaker)
        return;
    // What has not played yet is taken out again: the mix sums until it writes.
    const std::int64_t now = impl_->speakerIndex(impl_->clock->hostTime());
    for (const auto& [start, samples] : impl_->effects) {
        const std::int64_t played = std::max<std::int64_t>(0, now - start);
        if (played >= std::int64_t(samples->size()))
            continue;
        std::vector<std::int16_t> negated(samples->begin() + played, samples->end());
        for (auto& sample : negated)
            sample = std::int16_t(-std::max<int>(sample, -32767));
        impl_->speaker->add(start + played, negated.data(), negated.size());
    }
    impl_->effects.clear();
}

OSStatus VirtualAudioDevice::close() {
    std::map<std::uint64_t, Impl::Entry> entries; // dropped after the lock: they hold queues
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed)
        return kAudioNoError;
    impl_->closed = true;
    const std::uint64_t now = impl_->clock->hostTime();
    for (auto& [id, entry] : impl_->entries) {
        if (entry.alarm)
            impl_->clock->cancelAlarm(entry.alarm);
        impl_->mixCurrentLocked(entry, now);
    }
    entries.swap(impl_->entries);
    if (!impl_->speaker)
        return kAudioNoError;
    OSStatus status = impl_->speaker->finish(impl_->speakerIndex(now));
    impl_->speaker.reset();
    return status;
}

void VirtualAudioDevice::refuseStart(unsigned k) {
    std::lock_guard lock(impl_->mutex);
    impl_->refuseCountdown = k;
}

const std::shared_ptr<ManualClock>& VirtualAudioDevice::clock() const {
    return impl_->clock;
}

std::uint64_t VirtualAudioDevice::originHostTime() const {
    return impl_->origin;
}

bool VirtualAudioDevice::hasInput() const {
    return impl_->options.hasInput;
}

OSStatus VirtualAudioDevice::attach(const std::shared_ptr<detail::AudioQueueCore>& queue, std::uint64_t generation,
                                    std::optional<std::uint64_t> startHostTime) {
    const AudioStreamFormat& format = queue->format();
    std::lock_guard lock(impl_->mutex);
    if (impl_->closed)
        return kAudioQueueNoDeviceError;
    if (impl_->refuseCountdown > 0 && --impl_->refuseCountdown == 0)
        return kAudioQueueCannotStartError;
    const bool output = queue->direction() == AudioQueueCore::Direction::output;
    if (!output && !impl_->options.hasInput)
        return kAudioQueueNoDeviceError;
    const auto rate = std::int64_t(std::llround(format.sampleRate));
    if (rate < 1 || format.bytesPerFrame == 0)
        return kAudioFormatUnsupportedDataFormatError;

    Impl::Entry entry;
    entry.core = queue;
    entry.generation = generation;
    entry.output = output;
    entry.bytesPerFrame = format.bytesPerFrame;
    entry.rate = rate;
    if (output && impl_->speaker) {
        if (OSStatus status = detail::SampleConverter::create(detail::clientLayout(format),
                                                              {AV_SAMPLE_FMT_S16, 1, kDeviceRate}, entry.toSpeaker))
            return status;
    } else if (!output) {
        if (OSStatus status = impl_->micFor(format, entry.mic))
            return status;
    }
    const std::uint64_t id = ++impl_->lastEntryId;
    Impl::Entry& placed = impl_->entries.emplace(id, std::move(entry)).first->second;
    const std::uint64_t now = impl_->clock->hostTime();
    impl_->scheduleLocked(id, placed, std::max(now, startHostTime.value_or(now)));
    return kAudioNoError;
}

void VirtualAudioDevice::detach(detail::AudioQueueCore& queue) {
    std::optional<Impl::Entry> removed; // dropped after the lock: it holds the queue
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->findLocked(queue);
    if (it == impl_->entries.end())
        return;
    const std::uint64_t now = impl_->clock->hostTime();
    if (it->second.alarm)
        impl_->clock->cancelAlarm(it->second.alarm);
    // Stopped at once: the speaker played the current buffer only up to now.
    impl_->mixCurrentLocked(it->second, now);
    removed = std::move(it->second);
    impl_->entries.erase(it);
    impl_->flushSpeakerLocked(now);
}

void VirtualAudioDevice::queueChanged(detail::AudioQueueCore& queue) {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->findLocked(queue);
    if (it == impl_->entries.end())
        return;
    Impl::Entry& entry = it->second;
    if (!entry.inStep && !entry.current && entry.alarm == 0)
        impl_->scheduleLocked(it->first, entry, impl_->clock->hostTime());
}

} // namespace platform
