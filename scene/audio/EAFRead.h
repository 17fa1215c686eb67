#pragma once

// EAFRead: reads any sound file as 16-bit (or float) samples at a chosen rate and channel count,
// one array per channel. The talk animations from files use it to compute mouth levels.
// Calls are serialised by the object's own lock.

#include "platform/audio/AudioStatus.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform {
class ExtAudioFile;
}

class EAFRead : public platform::Object {
public:
    static std::shared_ptr<EAFRead> create() { return std::make_shared<EAFRead>(); }
    EAFRead();
    ~EAFRead() override;

    // Opens the file, reads its format, keeps rate / file rate, and sets the client format to
    // packed signed 16-bit PCM with `channels` at `rate`. Answers the first failing status, else 0.
    platform::OSStatus openFileForRead(const std::string& url, double rate, int channels);

    // Reads up to `frames` frames and spreads them into one array per channel (a null array is
    // skipped); entries past what was read, up to `frames`, are 0. Answers the frames read, and -1
    // when no file is open or the read fails (a failure is never taken for a frame count).
    // Sets reachedEOF() when fewer frames came than asked.
    int readShortsConsecutive(int frames, std::int16_t* const* channels);
    // The same as values times 1 / 32,768.
    int readFloatsConsecutive(int frames, float* const* channels);

    // Frames in the file at its own rate; -1 when no file is open.
    std::int64_t fileNumFrames();
    void closeFile();

    int numChannels() const { return extAFNumChannels_; }
    double rateRatio() const { return extAFRateRatio_; }
    bool reachedEOF() const { return extAFReachedEOF_; }

private:
    // Reads interleaved frames into interleaved_; answers the frames read or -1.
    int readInterleaved(int frames);

    std::recursive_mutex lock_;
    std::unique_ptr<platform::ExtAudioFile> extAFRef_;
    int extAFNumChannels_ = 0;
    double extAFRateRatio_ = 1.0;
    bool extAFReachedEOF_ = false;
    std::unique_ptr<std::int16_t[]> interleaved_;
    std::size_t interleavedSize_ = 0;
};
