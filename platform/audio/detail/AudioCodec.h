#pragma once

// The decoders and encoders behind AudioFile and ExtAudioFile: libsndfile for WAV, CAF and AIFF
// linear PCM, FFmpeg for AAC in m4a or CAF. Private to the audio library.

#include "platform/audio/AudioStreamFormat.h"
#include "platform/audio/detail/SampleConverter.h"

#include <sndfile.h>

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
enum class AudioFileType;
}

namespace platform::detail {

class AudioEncoder;

struct SndfileCloser {
    void operator()(SNDFILE* f) const { sf_close(f); }
};
using SndfilePtr = std::unique_ptr<SNDFILE, SndfileCloser>;

// Opens a sound file libsndfile reads: "nof?" when nothing is at the path, "dta?" when it is no
// sound file libsndfile knows.
OSStatus openSndfile(const std::string& path, SndfilePtr& file, SF_INFO& info);
// libsndfile hands out 16-bit samples for sources of at most 16 bits and floats for the rest.
bool sndfileDeliversFloat(const SF_INFO& info);
// The data as this layer delivers it: native-endian 16-bit integers or 32-bit floats.
AudioStreamFormat sndfileDataFormat(const SF_INFO& info);
// "nof?" when nothing is at the path, else "dta?".
OSStatus missingOrInvalid(const std::string& path);

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    virtual AudioStreamFormat fileFormat() const = 0;
    virtual SampleLayout layout() const = 0;
    virtual std::int64_t lengthFrames() const = 0;
    // The next block of decoded frames in layout(): answers its frame count, 0 at the end, a
    // negative status on failure. The planes stay valid until the next call.
    virtual int next(const std::uint8_t* const*& planes) = 0;
};

OSStatus openSndfileDecoder(const std::string& path, std::unique_ptr<AudioDecoder>& decoder);
OSStatus createSndfileEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                              std::unique_ptr<AudioEncoder>& encoder);

// FFmpeg reports only errors (set once per process).
void quietFfmpegLog();

// AAC through FFmpeg's encoder, into an m4a through FFmpeg's muxer or into CAF through CafAacWriter.
OSStatus createAacEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                          std::unique_ptr<AudioEncoder>& encoder);

// Tries libsndfile, then FFmpeg (m4a, MP4, CAF and raw AAC only).
OSStatus openDecoder(const std::string& path, std::unique_ptr<AudioDecoder>& decoder);

class AudioEncoder {
public:
    virtual ~AudioEncoder() = default;
    virtual SampleLayout layout() const = 0;
    virtual OSStatus write(const std::uint8_t* const* planes, int frames) = 0;
    // Writes what is pending and closes the file.
    virtual OSStatus finish() = 0;
};

// Linear PCM into WAV, AIFF or CAF through libsndfile; AAC into m4a or CAF through FFmpeg.
OSStatus createEncoder(const std::string& path, AudioFileType type, const AudioStreamFormat& format,
                       std::unique_ptr<AudioEncoder>& encoder);

// The layout of an interleaved client format (see AudioStreamFormat::isUsableClientFormat).
SampleLayout clientLayout(const AudioStreamFormat& format);

} // namespace platform::detail
