/*
 * Reads and writes sound files through libsndfile behind the AudioDecoder and AudioEncoder
 * interfaces. Opening a file for reading checks it and picks float or 16-bit samples by its
 * encoding, and the decoder then hands out interleaved blocks from one reused buffer. Creating an
 * encoder maps container and bit depth to a libsndfile format and to the sample type that write()
 * expects. An encoder must be closed with finish() to learn whether closing worked; after that it
 * holds no file and refuses further calls.
 */
#include "platform/audio/ExtAudioFile.h"
#include "platform/audio/detail/AudioCodec.h"

#include <sys/stat.h>

#include <vector>

namespace platform::detail {

// Picks the status for a file that could not be opened. Any failure of stat counts as not found,
// including a directory on the way that may not be searched.
OSStatus missingOrInvalid(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 ? kAudioFileNotFoundError : kAudioFileInvalidFileError;
}

OSStatus openSndfile(const std::string& path, SndfilePtr& file, SF_INFO& info) {
    file.reset();
    // libsndfile expects a zeroed format field when it opens a file for reading, except for raw
    // data.
    info = SF_INFO{};
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return kAudioFileNotFoundError;
    // Checked before sf_open, since opening a named pipe for reading could block until a writer
    // appears.
    if (!S_ISREG(st.st_mode))
        return kAudioFileInvalidFileError;
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    if (!f)
        return kAudioFileInvalidFileError;
    file.reset(f);
    // Later code sizes buffers by the channel count and describes formats by the rate, so callers
    // may rely on both being at least 1 after success.
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        file.reset();
        return kAudioFileInvalidFileError;
    }
    return kAudioNoError;
}

bool sndfileDeliversFloat(const SF_INFO& info) {
    // The mask strips the container and byte order, so a 24-bit WAV and a 24-bit AIFF take the
    // same branch. Float holds 24-bit values exactly, where 16-bit samples would lose the low 8
    // bits. Encodings not listed, such as 8-bit PCM or Vorbis, are read as 16-bit.
    switch (info.format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_DWVW_24:
    case SF_FORMAT_DPCM_16:
    case SF_FORMAT_ALAC_20:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_ALAC_32:
        return true;
    default:
        return false;
    }
}

AudioStreamFormat sndfileDataFormat(const SF_INFO& info) {
    // Describes the samples the decoder delivers, not those stored: a 24-bit file is reported as
    // float.
    return sndfileDeliversFloat(info) ? AudioStreamFormat::linearPcmFloat(info.samplerate, info.channels)
                                      : AudioStreamFormat::linearPcmInt(info.samplerate, info.channels, 16);
}

namespace {

constexpr int kBlockFrames = 4096;

class SndfileDecoder final : public AudioDecoder {
public:
    SndfileDecoder(SndfilePtr file, const SF_INFO& info)
        : file_(std::move(file)), info_(info), float_(sndfileDeliversFloat(info)),
          block_(std::size_t(kBlockFrames) * info.channels * (float_ ? sizeof(float) : sizeof(short))) {}

    AudioStreamFormat fileFormat() const override { return sndfileDataFormat(info_); }
    SampleLayout layout() const override {
        return {float_ ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16, info_.channels, info_.samplerate};
    }
    std::int64_t lengthFrames() const override { return info_.frames; }

    // Returns the frames read, 0 at the end of the file. The samples are interleaved, so there is
    // one plane whatever the channel count, and the next call overwrites it.
    int next(const std::uint8_t* const*& planes) override {
        sf_count_t n = float_ ? sf_readf_float(file_.get(), reinterpret_cast<float*>(block_.data()), kBlockFrames)
                              : sf_readf_short(file_.get(), reinterpret_cast<short*>(block_.data()), kBlockFrames);
        if (n < 0)
            return kAudioFileIOError;
        plane_ = block_.data();
        planes = &plane_;
        return int(n);
    }

private:
    SndfilePtr file_;
    SF_INFO info_;
    // Must stay declared before block_, whose size in the constructor depends on it: stereo float
    // takes 4096 * 2 * 4 = 32768 bytes.
    bool float_;
    std::vector<std::uint8_t> block_;
    // A member because next() hands out its address, which has to stay valid after the call
    // returns.
    std::uint8_t* plane_ = nullptr;
};

class SndfileEncoder final : public AudioEncoder {
public:
    SndfileEncoder(SndfilePtr file, SampleLayout layout) : file_(std::move(file)), layout_(layout) {}
    ~SndfileEncoder() override = default;

    SampleLayout layout() const override { return layout_; }

    OSStatus write(const std::uint8_t* const* planes, int frames) override {
        if (!file_)
            return kAudioFileNotOpenError;
        if (frames <= 0)
            return kAudioNoError;
        sf_count_t n = 0;
        switch (layout_.format) {
        case AV_SAMPLE_FMT_S16:
            n = sf_writef_short(file_.get(), reinterpret_cast<const short*>(planes[0]), frames);
            break;
        case AV_SAMPLE_FMT_S32:
            n = sf_writef_int(file_.get(), reinterpret_cast<const int*>(planes[0]), frames);
            break;
        default:
            n = sf_writef_float(file_.get(), reinterpret_cast<const float*>(planes[0]), frames);
            break;
        }
        // The sf_writef functions count frames, not single samples, so the result compares
        // directly with the request. A short write, as on a full disk, is an error.
        return n == frames ? kAudioNoError : kAudioFileIOError;
    }

    OSStatus finish() override {
        if (!file_)
            return kAudioFileNotOpenError;
        sf_write_sync(file_.get());
        // release() empties file_ before the close, so the handle is not closed a second time by
        // the destructor, and later calls answer that no file is open.
        const int err = sf_close(file_.release());
        return err == 0 ? kAudioNoError : kAudioFileIOError;
    }

private:
    SndfilePtr file_;
    SampleLayout layout_;
};

} // namespace

OSStatus openSndfileDecoder(const std::string& path, std::unique_ptr<AudioDecoder>& decoder) {
    SndfilePtr file;
    SF_INFO info;
    // On failure the caller's decoder is left as it was.
    if (OSStatus err = openSndfile(path, file, info))
        return err;
    decoder = std::make_unique<SndfileDecoder>(std::move(file), info);
    return kAudioNoError;
}

OSStatus createSndfileEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                              std::unique_ptr<AudioEncoder>& encoder) {
    SF_INFO info{};
    info.samplerate = int(format.sampleRate);
    info.channels = int(format.channelsPerFrame);
    switch (type) {
    case AudioFileType::wave: info.format = SF_FORMAT_WAV; break;
    case AudioFileType::aiff: info.format = SF_FORMAT_AIFF; break;
    case AudioFileType::caf: info.format = SF_FORMAT_CAF; break;
    default: return kAudioFileUnsupportedFileTypeError;
    }
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_FLT;
    if (format.isFloat()) {
        if (format.bitsPerChannel != 32)
            return kAudioFormatUnsupportedDataFormatError;
        info.format |= SF_FORMAT_FLOAT;
    } else {
        switch (format.bitsPerChannel) {
        // WAV stores 8-bit samples unsigned, while AIFF and CAF take them signed here. The caller
        // supplies 16-bit samples either way and libsndfile narrows them.
        case 8: info.format |= type == AudioFileType::wave ? SF_FORMAT_PCM_U8 : SF_FORMAT_PCM_S8; sampleFormat = AV_SAMPLE_FMT_S16; break;
        case 16: info.format |= SF_FORMAT_PCM_16; sampleFormat = AV_SAMPLE_FMT_S16; break;
        // The caller supplies 32-bit integers with the sample in the upper 24 bits: 0x12345600 is
        // stored as 0x123456.
        case 24: info.format |= SF_FORMAT_PCM_24; sampleFormat = AV_SAMPLE_FMT_S32; break;
        case 32: info.format |= SF_FORMAT_PCM_32; sampleFormat = AV_SAMPLE_FMT_S32; break;
        default: return kAudioFormatUnsupportedDataFormatError;
        }
    }
    // The container decides the byte order; the description's endian flag is not binding.
    if (!sf_format_check(&info))
        return kAudioFormatUnsupportedDataFormatError;
    // Opening for writing truncates an existing file, so the format checks come first and a
    // rejected format leaves that file untouched.
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f)
        return kAudioFileIOError;
    encoder = std::make_unique<SndfileEncoder>(SndfilePtr(f), SampleLayout{sampleFormat, info.channels, info.samplerate});
    return kAudioNoError;
}

} // namespace platform::detail
