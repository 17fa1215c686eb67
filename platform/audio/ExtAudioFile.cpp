/*
 * Reads and writes sound files by placing a sample converter between the caller's client format
 * and a decoder or an encoder. An object holds one or the other, which decides whether read() or
 * write() is accepted. Reading pulls decoded blocks through the converter into a byte buffer and
 * copies from there; writing converts the caller's frames and passes them straight to the encoder.
 * The converter is made at setClientDataFormat() or at the first read or write. Written data goes
 * to a temporary path that dispose() renames once all has succeeded.
 */
#include "platform/audio/ExtAudioFile.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/detail/AudioCodec.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

using detail::SampleConverter;
using detail::SampleLayout;

struct ExtAudioFile::Impl {
    std::unique_ptr<detail::AudioDecoder> decoder;
    std::unique_ptr<detail::AudioEncoder> encoder;
    AudioStreamFormat fileFormat;
    AudioStreamFormat clientFormat;
    std::unique_ptr<SampleConverter> converter;
    std::vector<std::uint8_t> pending; // converted client frames not yet handed out
    std::size_t pendingOffset = 0;
    bool ended = false;
    bool open = true;
    std::string path;
    std::string tempPath;

    // The direction follows the mode: decoder layout to client when reading, client to encoder
    // layout when writing. One of the two must already be set.
    OSStatus makeConverter() {
        const SampleLayout client = detail::clientLayout(clientFormat);
        return decoder ? SampleConverter::create(decoder->layout(), client, converter)
                       : SampleConverter::create(client, encoder->layout(), converter);
    }

    // Decodes and converts the next block into `pending`; sets `ended` after the last one.
    OSStatus refill() {
        pending.clear();
        pendingOffset = 0;
        const std::uint8_t* const* planes = nullptr;
        const int frames = decoder->next(planes);
        if (frames < 0)
            return frames;
        // Zero frames from the decoder means the end of the file. The converter is then called
        // without input to flush the samples it still holds, so this last round can yield frames
        // as well.
        const int produced = frames == 0 ? converter->convert(nullptr, 0) : converter->convert(planes, frames);
        if (produced < 0)
            return produced;
        if (frames == 0)
            ended = true;
        const std::size_t bytes = std::size_t(produced) * clientFormat.bytesPerFrame;
        // Client formats are interleaved, so plane 0 holds all channels: 1,024 frames of 16-bit
        // stereo are 1,024 * 4 = 4,096 bytes.
        pending.assign(converter->planes()[0], converter->planes()[0] + bytes);
        return kAudioNoError;
    }
};

ExtAudioFile::ExtAudioFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ExtAudioFile::~ExtAudioFile() {
    // Reached with an encoder still open only when dispose() was not called. The encoder is
    // finished and released before its temporary file is removed, and nothing appears at the final
    // path.
    if (impl_ && impl_->open && impl_->encoder) {
        impl_->encoder->finish();
        impl_->encoder.reset();
        std::remove(impl_->tempPath.c_str());
    }
}

// Picks the client format used until the caller sets one. Usable PCM is kept as it is; other
// integer PCM, such as 24-bit, becomes 16-bit integers; everything else, such as AAC, becomes
// 32-bit float. Rate and channels carry over.
static AudioStreamFormat defaultClientFormat(const AudioStreamFormat& file) {
    if (file.isLinearPcm() && file.isUsableClientFormat())
        return file;
    if (file.isLinearPcm() && !file.isFloat())
        return AudioStreamFormat::linearPcmInt(file.sampleRate, file.channelsPerFrame, 16);
    return AudioStreamFormat::linearPcmFloat(file.sampleRate, file.channelsPerFrame);
}

OSStatus ExtAudioFile::openURL(const std::string& path, std::unique_ptr<ExtAudioFile>& file) {
    file.reset();
    auto impl = std::make_unique<Impl>();
    if (OSStatus err = detail::openDecoder(path, impl->decoder))
        return err;
    impl->fileFormat = impl->decoder->fileFormat();
    impl->clientFormat = defaultClientFormat(impl->fileFormat);
    impl->path = path;
    file.reset(new ExtAudioFile(std::move(impl)));
    return kAudioNoError;
}

OSStatus ExtAudioFile::createWithURL(const std::string& path, AudioFileType type, const AudioStreamFormat& fileFormat,
                                     std::unique_ptr<ExtAudioFile>& file) {
    file.reset();
    // A copy, so that formatInfo completes the description without changing the caller's.
    AudioStreamFormat format = fileFormat;
    if (OSStatus err = AudioFormat::formatInfo(format))
        return err;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    // The suffix is appended to the full path, so the temporary file sits in the same directory
    // and the later rename stays within it.
    impl->tempPath = path + ".partial";
    if (OSStatus err = detail::createEncoder(impl->tempPath, type, format, impl->encoder)) {
        std::remove(impl->tempPath.c_str());
        return err;
    }
    impl->fileFormat = format;
    impl->clientFormat = defaultClientFormat(format);
    file.reset(new ExtAudioFile(std::move(impl)));
    return kAudioNoError;
}

OSStatus ExtAudioFile::fileDataFormat(AudioStreamFormat& format) const {
    if (!impl_->open)
        return kAudioFileNotOpenError;
    format = impl_->fileFormat;
    return kAudioNoError;
}

OSStatus ExtAudioFile::fileLengthFrames(std::int64_t& frames) const {
    if (!impl_->open)
        return kAudioFileNotOpenError;
    if (!impl_->decoder)
        return kAudioFileOperationNotSupportedError;
    frames = impl_->decoder->lengthFrames();
    return kAudioNoError;
}

OSStatus ExtAudioFile::setClientDataFormat(const AudioStreamFormat& format) {
    if (!impl_->open)
        return kAudioFileNotOpenError;
    if (!format.isUsableClientFormat())
        return kAudioFormatUnsupportedDataFormatError;
    impl_->clientFormat = format;
    // The old converter and any frames already converted belong to the previous format. When
    // reading, buffered frames not yet handed out are dropped, not converted again.
    impl_->converter.reset();
    impl_->pending.clear();
    impl_->pendingOffset = 0;
    return impl_->makeConverter();
}

OSStatus ExtAudioFile::clientDataFormat(AudioStreamFormat& format) const {
    if (!impl_->open)
        return kAudioFileNotOpenError;
    format = impl_->clientFormat;
    return kAudioNoError;
}

// Fills the caller's buffer across as many decoded blocks as it takes. With 1,000 frames wanted
// and 600 buffered, it copies 600, refills, then copies 400 and leaves the rest for the next call.
OSStatus ExtAudioFile::read(std::uint32_t& ioFrames, void* data) {
    const std::uint32_t wanted = ioFrames;
    // Cleared before the checks so that an early error reports no frames; after a failed refill it
    // holds the count already copied.
    ioFrames = 0;
    Impl& d = *impl_;
    if (!d.open)
        return kAudioFileNotOpenError;
    if (!d.decoder)
        return kAudioFileOperationNotSupportedError;
    if (wanted > 0 && !data)
        return kAudioParamError;
    if (!d.converter)
        if (OSStatus err = d.makeConverter())
            return err;
    const std::size_t frameBytes = d.clientFormat.bytesPerFrame;
    auto* out = static_cast<std::uint8_t*>(data);
    while (ioFrames < wanted) {
        const std::size_t available = (d.pending.size() - d.pendingOffset) / frameBytes;
        if (available == 0) {
            // Tested only once the buffer is empty, so the flushed tail is delivered before the
            // end is reported.
            if (d.ended)
                break;
            if (OSStatus err = d.refill())
                return err;
            // A refill may produce no frames without being the last, so the loop looks again
            // instead of assuming data.
            continue;
        }
        const std::size_t n = std::min<std::size_t>(available, wanted - ioFrames);
        std::memcpy(out + std::size_t(ioFrames) * frameBytes, d.pending.data() + d.pendingOffset, n * frameBytes);
        d.pendingOffset += n * frameBytes;
        ioFrames += std::uint32_t(n);
    }
    return kAudioNoError;
}

OSStatus ExtAudioFile::write(std::uint32_t frames, const void* data) {
    Impl& d = *impl_;
    if (!d.open)
        return kAudioFileNotOpenError;
    if (!d.encoder)
        return kAudioFileOperationNotSupportedError;
    if (frames == 0)
        return kAudioNoError;
    if (!data)
        return kAudioParamError;
    if (!d.converter)
        if (OSStatus err = d.makeConverter())
            return err;
    const auto* in = static_cast<const std::uint8_t*>(data);
    const int produced = d.converter->convert(&in, int(frames));
    if (produced < 0)
        return produced;
    return d.encoder->write(d.converter->planes(), produced);
}

OSStatus ExtAudioFile::dispose() {
    if (!impl_ || !impl_->open)
        return kAudioFileNotOpenError;
    Impl& d = *impl_;
    // Marked closed first, so that even a failed dispose() is final and the destructor leaves the
    // file alone.
    d.open = false;
    OSStatus err = kAudioNoError;
    if (d.encoder) {
        // Without a converter no frames were written, so there is nothing to flush.
        if (d.converter) {
            const int produced = d.converter->convert(nullptr, 0);
            err = produced < 0 ? produced : d.encoder->write(d.converter->planes(), produced);
        }
        // Finishes the encoder even if the flush failed; the earlier error is the one kept.
        const OSStatus finished = d.encoder->finish();
        if (!err)
            err = finished;
        // The encoder is released before the rename, so the file is no longer in its hands when it
        // takes its final name.
        d.encoder.reset();
        if (!err && std::rename(d.tempPath.c_str(), d.path.c_str()) != 0)
            err = kAudioFileIOError;
        if (err)
            std::remove(d.tempPath.c_str());
    }
    d.decoder.reset();
    d.converter.reset();
    d.pending.clear();
    return err;
}

} // namespace platform
