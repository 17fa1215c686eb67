/*
 * Tracks one audio queue's buffers and runs, and moves the buffers in a circle between owner,
 * device and callback. enqueueBuffer appends to queued_, the device takes from the front with
 * takeBuffer, and deliverOutput or deliverInput returns the buffer on the queue's thread, where
 * the callback may enqueue it again. start opens a run by raising generation_; endRunLocked raises
 * it once more, which turns late device calls into no-ops. The public calls change state under
 * mutex_, copy device_ to a local, and talk to the device after unlocking. After dispose the queue
 * cannot be started again.
 */
#include "platform/audio/detail/AudioQueueCore.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {

namespace {

const char* threadName(AudioQueueCore::Direction direction) {
    return direction == AudioQueueCore::Direction::output ? "audio-out" : "audio-in";
}

} // namespace

AudioQueueCore::AudioQueueCore(Direction direction, const AudioStreamFormat& format,
                               AudioQueue::OutputCallback output, AudioQueue::InputCallback input)
    : direction_(direction), format_(format), output_(std::move(output)), input_(std::move(input)),
      thread_(threadName(direction)) {}

// After an explicit dispose this second call returns kAudioQueueDisposedError at once, which is
// ignored here.
AudioQueueCore::~AudioQueueCore() {
    dispose();
}

// The caller holds mutex_. The pointer is compared by address and not dereferenced, so a foreign
// or stale pointer simply yields null.
AudioQueueCore::BufferRecord* AudioQueueCore::findLocked(const AudioQueueBuffer* buffer) {
    for (auto& record : buffers_)
        if (&record->buffer == buffer)
            return record.get();
    return nullptr;
}

OSStatus AudioQueueCore::allocateBuffer(std::uint32_t byteCapacity, std::uint32_t packetDescriptions,
                                        AudioQueueBuffer*& buffer) {
    // Cleared before the first check, so the caller sees null on each failure path.
    buffer = nullptr;
    if (byteCapacity == 0)
        return kAudioParamError;
    // Allocation and zeroing happen before the lock is taken, so a large buffer does not hold up
    // the device's calls on mutex_.
    auto record = std::make_unique<BufferRecord>();
    record->data.reset(new std::byte[byteCapacity]());
    if (packetDescriptions > 0)
        record->descriptions.reset(new AudioStreamPacketDescription[packetDescriptions]());
    record->buffer.audioDataBytesCapacity = byteCapacity;
    record->buffer.audioData = record->data.get();
    record->buffer.packetDescriptionCapacity = packetDescriptions;
    record->buffer.packetDescriptions = record->descriptions.get();
    std::lock_guard lock(mutex_);
    if (disposed_)
        return kAudioQueueDisposedError;
    // The address stays valid after the move and when buffers_ grows, because the vector holds
    // unique_ptrs and the record itself does not move.
    buffer = &record->buffer;
    buffers_.push_back(std::move(record));
    return kAudioNoError;
}

OSStatus AudioQueueCore::enqueueBuffer(AudioQueueBuffer* buffer, std::uint32_t descriptionCount,
                                       const AudioStreamPacketDescription* descriptions) {
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        // The lookup comes before any read through buffer, so a pointer this queue did not
        // allocate is rejected without being touched.
        BufferRecord* record = buffer ? findLocked(buffer) : nullptr;
        if (!record)
            return kAudioQueueInvalidBufferError;
        // Keeps a buffer in queued_ at most once and away from the owner's queueing while the
        // device has it. releaseFromDevice clears inDevice before the callback runs, so a callback
        // can enqueue its own buffer.
        if (record->queued || record->inDevice)
            return kAudioQueueBufferEnqueuedTwiceError;
        if (buffer->audioDataByteSize > buffer->audioDataBytesCapacity)
            return kAudioParamError;
        if (descriptionCount > 0) {
            if (!descriptions || descriptionCount > buffer->packetDescriptionCapacity)
                return kAudioParamError;
            std::copy_n(descriptions, descriptionCount, buffer->packetDescriptions);
            buffer->packetDescriptionCount = descriptionCount;
        }
        // Output needs at least one whole frame of data: with 4-byte frames, 3 bytes are refused.
        // Input is judged by capacity instead, since the device has yet to fill it.
        if (direction_ == Direction::output && buffer->audioDataByteSize < format_.bytesPerFrame)
            return kAudioQueueBufferEmptyError;
        if (direction_ == Direction::input && buffer->audioDataBytesCapacity < format_.bytesPerFrame)
            return kAudioQueueBufferEmptyError;
        record->queued = true;
        queued_.push_back(buffer);
        // Null while no run is attached; the buffer then waits in queued_ for the next start.
        device = device_;
    }
    if (device)
        device->queueChanged(*this);
    return kAudioNoError;
}

OSStatus AudioQueueCore::prime(std::uint32_t* framesPrepared) {
    std::lock_guard lock(mutex_);
    if (disposed_)
        return kAudioQueueDisposedError;
    if (direction_ != Direction::output)
        return kAudioParamError;
    std::uint32_t frames = 0;
    // Each buffer is rounded down to whole frames: with 4-byte frames, buffers of 4096 and 1026
    // bytes give 1024 + 256 = 1280. Buffers already taken by the device are not counted.
    for (const AudioQueueBuffer* buffer : queued_)
        frames += buffer->audioDataByteSize / format_.bytesPerFrame;
    if (framesPrepared)
        *framesPrepared = frames;
    return kAudioNoError;
}

OSStatus AudioQueueCore::start(std::optional<std::uint64_t> startHostTime) {
    std::shared_ptr<AudioDevice> device;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        if (state_ != State::stopped) {
            // Already started: a start resumes after a pause.
            paused_ = false;
            device = device_;
        }
    }
    if (device) {
        device->queueChanged(*this);
        return kAudioNoError;
    }
    // Looked up without mutex_, so the state may change meanwhile; the block below therefore
    // checks disposed_ and state_ again before claiming the run.
    device = AudioSystem::device();
    if (!device || (direction_ == Direction::input && !device->hasInput()))
        return kAudioQueueNoDeviceError;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        if (state_ != State::stopped)
            return kAudioNoError; // another thread started it meanwhile
        state_ = State::starting;
        paused_ = false;
        draining_ = false;
        // The new generation, state and device_ are in place before attach, so calls the device
        // makes before attach returns already match the run.
        generation = ++generation_;
        device_ = device;
    }
    OSStatus status = device->attach(shared_from_this(), generation, startHostTime);
    if (status != kAudioNoError) {
        std::lock_guard lock(mutex_);
        // If stop or dispose came in during attach, generation_ has moved on and the run is
        // already closed, perhaps replaced by a newer one that must not be undone. queued_ is left
        // alone, so a later start still finds its buffers.
        if (generation_ == generation) {
            state_ = State::stopped;
            ++generation_;
            device_.reset();
        }
    }
    return status;
}

OSStatus AudioQueueCore::pause() {
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        // Pausing a stopped queue succeeds without setting paused_, so it has no effect on the
        // next start.
        if (state_ == State::stopped)
            return kAudioNoError;
        paused_ = true;
        device = device_;
    }
    if (device)
        device->queueChanged(*this);
    return kAudioNoError;
}

std::shared_ptr<AudioDevice> AudioQueueCore::endRunLocked() {
    state_ = State::stopped;
    // Buffers the device still holds also become free to enqueue below. The raised number is what
    // keeps their late return from calling back or clearing a flag that a newer run has set.
    ++generation_;
    paused_ = false;
    draining_ = false;
    for (auto& record : buffers_) {
        record->queued = false;
        record->inDevice = false;
    }
    queued_.clear();
    // The explicit move is needed because device_ is a member: it empties the field and passes the
    // reference to the caller, who can detach after unlocking.
    return std::move(device_);
}

OSStatus AudioQueueCore::stop(bool immediate) {
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        if (state_ == State::stopped)
            return kAudioNoError;
        if (!immediate) {
            // Marks the run as ending without closing it: state_ stays as it is, and so does the
            // running property, until the device calls finishDrain.
            draining_ = true;
            device = device_;
        } else {
            device = endRunLocked();
        }
    }
    if (!immediate) {
        if (device)
            device->queueChanged(*this);
        return kAudioNoError;
    }
    if (device)
        device->detach(*this);
    // Posted without waiting, so stop may return before the listeners have run.
    notifyRunningChanged(false);
    return kAudioNoError;
}

OSStatus AudioQueueCore::dispose() {
    std::shared_ptr<AudioDevice> device;
    {
        std::lock_guard lock(mutex_);
        if (disposed_)
            return kAudioQueueDisposedError;
        // Set in the same locked step that ends the run, so no start can slip in between; a start
        // waiting to take the lock finds disposed_ and gives up.
        disposed_ = true;
        device = endRunLocked();
    }
    if (device)
        device->detach(*this);
    const bool fromCallback = thread_.isCurrent();
    thread_.shutdown();
    // What the callbacks captured goes now, unless one of them is running this very dispose: it
    // goes with the queue then.
    if (!fromCallback) {
        // The delivery tasks read output_ and input_ on the queue's thread without mutex_, so
        // these are cleared after the thread's shutdown and not before.
        std::lock_guard lock(mutex_);
        output_ = nullptr;
        input_ = nullptr;
        listeners_.clear();
    }
    return kAudioNoError;
}

OSStatus AudioQueueCore::setParameter(AudioQueueParameterId parameter, float value) {
    if (parameter != kAudioQueueParamVolume)
        return kAudioQueueInvalidParameterError;
    std::lock_guard lock(mutex_);
    if (disposed_)
        return kAudioQueueDisposedError;
    // Out-of-range values are clamped, not refused: 1.5 is stored as 1.0. The atomic lets volume()
    // read without mutex_, and relaxed order suffices because no other data depends on it.
    volume_.store(std::clamp(value, 0.0f, 1.0f), std::memory_order_relaxed);
    return kAudioNoError;
}

OSStatus AudioQueueCore::getParameter(AudioQueueParameterId parameter, float& value) const {
    if (parameter != kAudioQueueParamVolume)
        return kAudioQueueInvalidParameterError;
    std::lock_guard lock(mutex_);
    if (disposed_)
        return kAudioQueueDisposedError;
    value = volume_.load(std::memory_order_relaxed);
    return kAudioNoError;
}

OSStatus AudioQueueCore::getPropertySize(AudioQueuePropertyId property, std::uint32_t& size) const {
    switch (property) {
    case kAudioQueuePropertyIsRunning:
    case kAudioQueuePropertyMaximumOutputPacketSize: size = sizeof(std::uint32_t); break;
    case kAudioQueuePropertyStreamDescription: size = sizeof(AudioStreamFormat); break;
    // A known property with no content: getProperty then succeeds with size 0, even when data is
    // null.
    case kAudioQueuePropertyMagicCookie: size = 0; break;
    default: return kAudioQueueInvalidPropertyError;
    }
    std::lock_guard lock(mutex_);
    return disposed_ ? kAudioQueueDisposedError : kAudioNoError;
}

OSStatus AudioQueueCore::getProperty(AudioQueuePropertyId property, void* data, std::uint32_t& ioSize) const {
    std::uint32_t size = 0;
    // getPropertySize takes and releases mutex_ itself. The mutex is not recursive, so this call
    // must finish before the lock below. It also supplies the unknown-property and disposed
    // checks.
    if (OSStatus status = getPropertySize(property, size))
        return status;
    if (size == 0) {
        ioSize = 0;
        return kAudioNoError;
    }
    // A larger buffer is accepted, and ioSize is then cut to the bytes written: 16 passed in for a
    // 4-byte property comes back as 4.
    if (!data || ioSize < size)
        return kAudioQueueInvalidPropertySizeError;
    std::lock_guard lock(mutex_);
    if (property == kAudioQueuePropertyStreamDescription) {
        std::memcpy(data, &format_, sizeof format_);
    } else {
        // A queue that is still starting reports 0; the value becomes 1 once the device has called
        // began.
        const std::uint32_t value = property == kAudioQueuePropertyIsRunning ? std::uint32_t(state_ == State::running)
                                                                             : format_.bytesPerPacket;
        std::memcpy(data, &value, sizeof value);
    }
    ioSize = size;
    return kAudioNoError;
}

OSStatus AudioQueueCore::addPropertyListener(AudioQueuePropertyId property, AudioQueue::PropertyListener listener) {
    if (!listener)
        return kAudioParamError;
    if (property != kAudioQueuePropertyIsRunning)
        return kAudioQueueInvalidPropertyError;
    std::lock_guard lock(mutex_);
    if (disposed_)
        return kAudioQueueDisposedError;
    // Shared ownership lets notifyRunningChanged copy the list cheaply and keeps a listener alive
    // during its call even if listeners_ is cleared.
    listeners_.push_back(std::make_shared<AudioQueue::PropertyListener>(std::move(listener)));
    return kAudioNoError;
}

void AudioQueueCore::notifyRunningChanged(bool wait) {
    // The weak reference means a waiting task does not prolong the queue's life. Listeners are
    // copied under the lock but called outside it, so they can call getProperty without deadlock.
    auto task = [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        std::vector<std::shared_ptr<AudioQueue::PropertyListener>> listeners;
        {
            std::lock_guard lock(self->mutex_);
            if (self->disposed_)
                return;
            listeners = self->listeners_;
        }
        auto handle = self->handle_.lock();
        if (!handle)
            return;
        for (auto& listener : listeners)
            (*listener)(*handle, kAudioQueuePropertyIsRunning);
    };
    if (wait)
        thread_.postAndWait(std::move(task));
    else
        thread_.post(std::move(task));
}

// ---- the device's side ----

AudioQueueBuffer* AudioQueueCore::takeBuffer(std::uint64_t generation) {
    std::lock_guard lock(mutex_);
    // The starting state is let through, so the device can fetch buffers before it reports began.
    if (generation != generation_ || state_ == State::stopped || paused_ || queued_.empty())
        return nullptr;
    // A draining input gets no further buffers, while a draining output keeps going until queued_
    // is empty.
    if (direction_ == Direction::input && draining_)
        return nullptr;
    AudioQueueBuffer* buffer = queued_.front();
    queued_.pop_front();
    // Found in each case: queued_ holds pointers that passed findLocked, and records are not
    // removed from buffers_.
    BufferRecord* record = findLocked(buffer);
    record->queued = false;
    record->inDevice = true;
    return buffer;
}

void AudioQueueCore::began(std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        // Limits the report to one per run, since a repeated call finds the state already running.
        if (generation != generation_ || state_ != State::starting)
            return;
        state_ = State::running;
    }
    // This waits for the listener task, which locks mutex_ itself, so the lock above must be gone
    // by now or both would hang.
    notifyRunningChanged(true);
}

bool AudioQueueCore::isDraining(std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return generation == generation_ && draining_;
}

bool AudioQueueCore::isPaused(std::uint64_t generation) const {
    std::lock_guard lock(mutex_);
    return generation == generation_ && paused_;
}

bool AudioQueueCore::finishDrain(std::uint64_t generation) {
    {
        std::lock_guard lock(mutex_);
        if (generation != generation_ || !draining_)
            return false;
        if (direction_ == Direction::output && !queued_.empty())
            return false;
        // The returned device reference is dropped without a detach, because the caller is the
        // device and removes the queue itself on true.
        endRunLocked();
    }
    notifyRunningChanged(true);
    return true;
}

// The buffer is the owner's again; current tells whether the run it was taken in still goes on.
void AudioQueueCore::releaseFromDevice(std::uint64_t generation, AudioQueueBuffer* buffer, bool& current) {
    std::lock_guard lock(mutex_);
    current = generation == generation_ && !disposed_;
    // A stale return leaves the flag alone: the same buffer may already be with the device again
    // in a newer run, and clearing it would let the owner enqueue it twice.
    if (BufferRecord* record = findLocked(buffer); record && current)
        record->inDevice = false;
}

void AudioQueueCore::deliverOutput(std::uint64_t generation, AudioQueueBuffer* buffer) {
    // Capturing this is sound because the call blocks until the task has run. The generation is
    // checked inside the task, so a stop that lands before it runs suppresses the callback.
    thread_.postAndWait([this, generation, buffer] {
        bool current = false;
        releaseFromDevice(generation, buffer, current);
        auto handle = handle_.lock();
        if (current && handle && output_)
            output_(*handle, buffer);
    });
}

void AudioQueueCore::deliverInput(std::uint64_t generation, AudioQueueBuffer* buffer, std::uint32_t packets,
                                  const AudioTimeStamp& startTime) {
    thread_.postAndWait([this, generation, buffer, packets, startTime] {
        bool current = false;
        releaseFromDevice(generation, buffer, current);
        auto handle = handle_.lock();
        if (current && handle && input_)
            input_(*handle, buffer, startTime, packets, nullptr);
    });
}

} // namespace platform::detail
