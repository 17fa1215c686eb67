#pragma once

// ExtAudioFile: a sound file read or written as linear PCM in a client format that the caller
// chooses; the file's own format, rate and channel count are converted to and from it.
// WAV, CAF and AIFF linear PCM are read and written through libsndfile; AAC in m4a (MP4) or CAF
// is read and written through FFmpeg. Every call answers a status (AudioStatus.h).
//
// One object is used by one thread at a time. A file being written is created under a temporary
// name and takes its final name only when dispose() finishes it without error; one destroyed
// without dispose() (a conversion that failed half-way) is thrown away.

#include "platform/audio/AudioStatus.h"
#include "platform/audio/AudioStreamFormat.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

enum class AudioFileType { wave, aiff, caf, m4a };

class ExtAudioFile {
public:
    ~ExtAudioFile();
    ExtAudioFile(const ExtAudioFile&) = delete;
    ExtAudioFile& operator=(const ExtAudioFile&) = delete;

    // Opens a file for reading. "nof?" when nothing is at the path; "dta?" when it is not a sound
    // file this layer reads (text, empty, cut short in its header).
    static OSStatus openURL(const std::string& path, std::unique_ptr<ExtAudioFile>& file);
    // Creates (or replaces) a file of the given type: linear PCM in WAV, AIFF or CAF; AAC in CAF or
    // m4a (an AAC description is completed as AudioFormat::formatInfo does).
    static OSStatus createWithURL(const std::string& path, AudioFileType type, const AudioStreamFormat& fileFormat,
                                  std::unique_ptr<ExtAudioFile>& file);

    // The file's data format: linear PCM as libsndfile delivers it (16-bit integers, or 32-bit floats
    // for wider and float sources), or the compressed format ('aac ').
    OSStatus fileDataFormat(AudioStreamFormat& format) const;
    // Length in frames at the file's rate (an estimate for compressed files: encoder padding aside).
    OSStatus fileLengthFrames(std::int64_t& frames) const;

    // The format read() answers or write() takes: interleaved native-endian linear PCM of 16 or
    // 32-bit integers or 32-bit floats, any rate, 1 to 8 channels. Until set it is the file's own
    // rate and channels, as 16-bit integers (32-bit floats for float and compressed sources).
    OSStatus setClientDataFormat(const AudioStreamFormat& format);
    OSStatus clientDataFormat(AudioStreamFormat& format) const;

    // Reads up to ioFrames client frames into data; ioFrames answers the frames read, 0 at the end.
    OSStatus read(std::uint32_t& ioFrames, void* data);
    // Appends frames client frames from data to a file being written.
    OSStatus write(std::uint32_t frames, const void* data);

    // Finishes a written file (pending samples, encoder padding, trailer) and closes the file.
    // Later calls answer "cls?".
    OSStatus dispose();

private:
    struct Impl;
    explicit ExtAudioFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
