/*
 * Creates audio queues and forwards their calls to a shared AudioQueueCore, which does the work.
 * Both factories go through makeQueue, which checks the callback and format, builds the core,
 * wraps it in an AudioQueue and then tells the core about that handle. The handle holds no state
 * besides its pointer to the core, and its destruction disposes the core.
 */
#include "platform/audio/AudioQueue.h"

#include "platform/audio/detail/AudioQueueCore.h"

namespace platform {

// A key for the public constructor, which has to be public for std::make_shared. The header only
// declares this type, so code that sees just the header cannot create one and must use newOutput
// or newInput.
struct AudioQueue::Private {};

namespace {

OSStatus makeQueue(detail::AudioQueueCore::Direction direction, const AudioStreamFormat& format,
                   AudioQueue::OutputCallback output, AudioQueue::InputCallback input,
                   std::shared_ptr<AudioQueue>& queue, const AudioQueue::Private& key) {
    // Clearing first means a failed call leaves the caller with null, not with an earlier queue.
    // If that was the last reference to the earlier queue, its destructor runs here and disposes
    // it.
    queue.reset();
    if (!output && !input)
        return kAudioParamError;
    if (!format.isLinearPcm() || !format.isUsableClientFormat())
        return kAudioFormatUnsupportedDataFormatError;
    auto core = std::make_shared<detail::AudioQueueCore>(direction, format, std::move(output), std::move(input));
    queue = std::make_shared<AudioQueue>(key, core);
    // This has to follow construction: the AudioQueue takes the core as an argument, so the core
    // exists before there is a handle to give it.
    core->setHandle(queue);
    return kAudioNoError;
}

} // namespace

AudioQueue::AudioQueue(const Private&, std::shared_ptr<detail::AudioQueueCore> core) : core_(std::move(core)) {}

AudioQueue::~AudioQueue() {
    // The core is shared and may outlive this object, so it is ended explicitly instead of relying
    // on the release of core_.
    core_->dispose();
}

OSStatus AudioQueue::newOutput(const AudioStreamFormat& format, OutputCallback callback,
                               std::shared_ptr<AudioQueue>& queue) {
    if (!callback) {
        // This exit comes before makeQueue, so it clears the result itself to keep the same rule:
        // null on failure.
        queue.reset();
        return kAudioParamError;
    }
    return makeQueue(detail::AudioQueueCore::Direction::output, format, std::move(callback), nullptr, queue,
                     Private{});
}

OSStatus AudioQueue::newInput(const AudioStreamFormat& format, InputCallback callback,
                              std::shared_ptr<AudioQueue>& queue) {
    if (!callback) {
        queue.reset();
        return kAudioParamError;
    }
    return makeQueue(detail::AudioQueueCore::Direction::input, format, nullptr, std::move(callback), queue,
                     Private{});
}

OSStatus AudioQueue::allocateBuffer(std::uint32_t byteCapacity, AudioQueueBuffer*& buffer) {
    // Zero means a buffer without room for packet descriptions, which linear PCM does not need.
    return core_->allocateBuffer(byteCapacity, 0, buffer);
}

OSStatus AudioQueue::allocateBufferWithPacketDescriptions(std::uint32_t byteCapacity,
                                                          std::uint32_t packetDescriptions,
                                                          AudioQueueBuffer*& buffer) {
    return core_->allocateBuffer(byteCapacity, packetDescriptions, buffer);
}

OSStatus AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer, std::uint32_t packetDescriptionCount,
                                   const AudioStreamPacketDescription* packetDescriptions) {
    return core_->enqueueBuffer(buffer, packetDescriptionCount, packetDescriptions);
}

// The requested frame count is ignored; the core reports through framesPrepared how much is
// queued.
OSStatus AudioQueue::prime(std::uint32_t, std::uint32_t* framesPrepared) {
    return core_->prime(framesPrepared);
}

OSStatus AudioQueue::start(std::optional<std::uint64_t> startHostTime) {
    return core_->start(startHostTime);
}

OSStatus AudioQueue::pause() {
    return core_->pause();
}

OSStatus AudioQueue::stop(bool immediate) {
    return core_->stop(immediate);
}

OSStatus AudioQueue::dispose() {
    return core_->dispose();
}

OSStatus AudioQueue::setParameter(AudioQueueParameterId parameter, float value) {
    return core_->setParameter(parameter, value);
}

OSStatus AudioQueue::getParameter(AudioQueueParameterId parameter, float& value) const {
    return core_->getParameter(parameter, value);
}

OSStatus AudioQueue::getPropertySize(AudioQueuePropertyId property, std::uint32_t& size) const {
    return core_->getPropertySize(property, size);
}

OSStatus AudioQueue::getProperty(AudioQueuePropertyId property, void* data, std::uint32_t& ioSize) const {
    return core_->getProperty(property, data, ioSize);
}

OSStatus AudioQueue::addPropertyListener(AudioQueuePropertyId property, PropertyListener listener) {
    return core_->addPropertyListener(property, std::move(listener));
}

} // namespace platform
