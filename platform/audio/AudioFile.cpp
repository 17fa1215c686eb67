/*
 * Opens a sound file through libsndfile and hands out its frames as PCM packets from a chosen
 * start index. Opening settles the delivery format once; each read then uses it to pick the float
 * or the 16-bit call and to turn packets into bytes. One mutex covers the file handle and the
 * remembered position, so a seek and the read that relies on it cannot be split by another thread.
 */
#include "platform/audio/AudioFile.h"

#include "platform/audio/detail/AudioCodec.h"

#include <mutex>

namespace platform {

struct AudioFile::Impl {
    mutable std::mutex mutex;
    detail::SndfilePtr file;
    SF_INFO info{};
    AudioStreamFormat format;
    std::int64_t position = 0; // where the next sequential read starts, to skip needless seeks
};

AudioFile::AudioFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioFile::~AudioFile() = default;

OSStatus AudioFile::openURL(const std::string& path, std::unique_ptr<AudioFile>& file) {
    file.reset();
    auto impl = std::make_unique<Impl>();
    if (OSStatus err = detail::openSndfile(path, impl->file, impl->info))
        return err;
    impl->format = detail::sndfileDataFormat(impl->info);
    // The constructor is private, so std::make_unique cannot reach it.
    file.reset(new AudioFile(std::move(impl)));
    return kAudioNoError;
}

OSStatus AudioFile::dataFormat(AudioStreamFormat& format) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->file)
        return kAudioFileNotOpenError;
    format = impl_->format;
    return kAudioNoError;
}

OSStatus AudioFile::packetCount(std::int64_t& packets) const {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->file)
        return kAudioFileNotOpenError;
    packets = impl_->info.frames;
    return kAudioNoError;
}

OSStatus AudioFile::readPackets(std::int64_t startPacket, std::uint32_t& ioPackets, void* data,
                                std::uint32_t* outBytes) {
    const std::uint32_t wanted = ioPackets;
    // Zeroed before the checks, so a failed call reports nothing read; the request lives on in
    // wanted.
    ioPackets = 0;
    if (outBytes)
        *outBytes = 0;
    std::lock_guard lock(impl_->mutex);
    Impl& d = *impl_;
    if (!d.file)
        return kAudioFileNotOpenError;
    if (startPacket < 0 || (wanted > 0 && !data))
        return kAudioParamError;
    if (wanted == 0 || startPacket >= d.info.frames)
        return kAudioNoError;
    if (startPacket != d.position) {
        if (sf_seek(d.file.get(), startPacket, SEEK_SET) < 0)
            return kAudioFileIOError;
        d.position = startPacket;
    }
    const sf_count_t n = d.format.isFloat() ? sf_readf_float(d.file.get(), static_cast<float*>(data), wanted)
                                            : sf_readf_short(d.file.get(), static_cast<short*>(data), wanted);
    if (n < 0)
        return kAudioFileIOError;
    // In a file of 10,000 frames, asking for 4,096 packets at 9,000 gives n = 1,000: position
    // becomes 10,000, and at 4 bytes per packet outBytes is 4,000.
    d.position += n;
    ioPackets = std::uint32_t(n);
    if (outBytes)
        *outBytes = std::uint32_t(n) * d.format.bytesPerPacket;
    return kAudioNoError;
}

OSStatus AudioFile::close() {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->file)
        return kAudioFileNotOpenError;
    // impl_ and its mutex stay, so later calls can still lock and find the file gone.
    impl_->file.reset();
    return kAudioNoError;
}

} // namespace platform
