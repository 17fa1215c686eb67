#pragma once

// AssetWriter: writes an MP4 file with one H.264 video input and one AAC audio input, fed with
// frames and samples that carry presentation times, as the platform's asset writer does.
// FFmpeg does the work (libx264 baseline, the native AAC encoder, the MP4 muxer); the output
// goes through the file system's output stream, so its fault hook can fail a write or fill the
// disk. One thread at a time.
//
// The video input answers "not ready" while the audio written lags the video by more than half
// a second and audio is still expected, so a feeding loop that waits for the video input's
// readiness interleaves the two streams.
//
//   auto writer = AssetWriter::create(path);
//   writer->setShouldOptimizeForNetworkUse(true);      // moov before mdat
//   writer->addVideoInput({320, 512});
//   writer->addAudioInput({44100});
//   writer->startWriting(); writer->startSessionAtSourceTime(0);
//   writer->appendPixelBuffer(bgr0, 320 * 4, 0.0); ... writer->appendAudioSamples(s, n);
//   writer->markVideoFinished(); writer->markAudioFinished();
//   writer->endSessionAtSourceTime(8.0); bool ok = writer->finishWriting();

#include "platform/core/Error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

class AssetWriter {
public:
    // Chosen by measuring 45-s recordings (video_bench): the default preset's encode time halved
    // for a small loss of PSNR at the same size.
    static constexpr const char* kDefaultPreset = "veryfast";
    struct VideoSettings {
        int width = 0;
        int height = 0;
        int averageBitRate = 1024000; // bits per second
        int framesPerSecond = 10;     // the time base is 1 / this
        // libx264's speed preset (its size and quality at the bit rate above follow from it).
        std::string preset = kDefaultPreset;
    };
    struct AudioSettings {
        int sampleRate = 44100;
        int channels = 1;
        int bitRatePerChannel = 0; // 0: 32,000 below 40 kHz, else 128,000
    };
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    // A writer for an MP4 at path (UTF-8); the file is created by startWriting.
    static std::unique_ptr<AssetWriter> create(const std::string& path);
    ~AssetWriter();
    AssetWriter(const AssetWriter&) = delete;
    AssetWriter& operator=(const AssetWriter&) = delete;

    void setShouldOptimizeForNetworkUse(bool optimize);
    bool addVideoInput(const VideoSettings& settings);
    bool addAudioInput(const AudioSettings& settings);
    // Opens the file, the encoders and writes the container's header.
    bool startWriting();
    void startSessionAtSourceTime(double seconds);
    void endSessionAtSourceTime(double seconds);

    bool isVideoReadyForMoreMediaData() const;
    bool isAudioReadyForMoreMediaData() const;
    // One frame of 32-bit BGR0 pixels (cairo's RGB24 layout), `stride` bytes per row.
    bool appendPixelBuffer(const std::uint8_t* bgr0, int stride, double presentationSeconds);
    // Interleaved signed 16-bit samples, following the ones before.
    bool appendAudioSamples(const std::int16_t* samples, int frames);
    void markVideoFinished();
    void markAudioFinished();
    // Flushes both encoders, writes the trailer and closes the file; true when it is whole.
    bool finishWriting();
    // Stops without finishing; the partial file stays for the caller to remove.
    void cancelWriting();

    Status status() const;
    const Error& error() const;

private:
    struct Impl;
    explicit AssetWriter(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace platform
