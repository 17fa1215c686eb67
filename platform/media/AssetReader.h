#pragma once

// AssetReader: the first track of a sound file (WAVE, CAF, ...) handed out as buffers of
// interleaved signed 16-bit little-endian samples, in order, until the file is read. One thread
// at a time.
//
//   AssetReader reader(path);
//   if (!reader.startReading()) ... reader.error();
//   while (auto buffer = reader.copyNextSampleBuffer()) writer.appendAudioSamples(...);

#include "platform/core/Error.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ExtAudioFile;

class AssetReader {
public:
    struct SampleBuffer {
        std::vector<std::int16_t> samples; // interleaved
        int channels = 1;
        int sampleRate = 0;
        std::int64_t firstFrame = 0;
        int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
    };
    enum class Status { Unknown, Reading, Completed, Failed };

    explicit AssetReader(std::string path, int framesPerBuffer = 8192);
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    // False (status Failed, error set) when the file cannot be opened as sound.
    bool startReading();
    // The next buffer; none once the file is read (Completed) or after a read error (Failed).
    std::optional<SampleBuffer> copyNextSampleBuffer();

    Status status() const { return status_; }
    const Error& error() const { return error_; }

private:
    std::string path_;
    int framesPerBuffer_;
    Status status_ = Status::Unknown;
    Error error_;
    std::unique_ptr<ExtAudioFile> file_;
    int channels_ = 1;
    int sampleRate_ = 0;
    std::int64_t position_ = 0;
};

} // namespace platform
