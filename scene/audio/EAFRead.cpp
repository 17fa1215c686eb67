/*
 * Opens a sound file, has it delivered as 16-bit PCM at the caller's rate and channel count, and
 * splits the interleaved samples into one array per channel. openFileForRead comes first; both
 * read methods then go through readInterleaved, which fills a shared scratch buffer and sets the
 * end-of-file flag. Methods that open, read, measure or close the file take the lock, which must
 * be recursive because opening calls closeFile.
 */
#include "scene/audio/EAFRead.h"

#include "platform/audio/ExtAudioFile.h"

#include <algorithm>

EAFRead::EAFRead() = default;

EAFRead::~EAFRead() = default;

platform::OSStatus EAFRead::openFileForRead(const std::string& url, double rate, int channels) {
    std::lock_guard lock(lock_);
    // The previous file goes first, so a failed open leaves no file open and later reads answer
    // -1.
    closeFile();
    if (channels < 1 || !(rate > 0))
        return platform::kAudioParamError;
    std::unique_ptr<platform::ExtAudioFile> file;
    if (platform::OSStatus err = platform::ExtAudioFile::openURL(url, file))
        return err;
    platform::AudioStreamFormat fileFormat;
    if (platform::OSStatus err = file->fileDataFormat(fileFormat))
        return err;
    if (platform::OSStatus err =
            file->setClientDataFormat(platform::AudioStreamFormat::linearPcmInt(rate, std::uint32_t(channels), 16)))
        return err;
    // The new file is stored only once each step has succeeded. The ratio is, for example, 22,050
    // / 44,100 = 0.5.
    extAFRef_ = std::move(file);
    extAFNumChannels_ = channels;
    extAFRateRatio_ = rate / fileFormat.sampleRate;
    extAFReachedEOF_ = false;
    return platform::kAudioNoError;
}

// Expects the caller to hold the lock, and to keep it until the samples in interleaved_ have been
// spread.
int EAFRead::readInterleaved(int frames) {
    if (!extAFRef_)
        return -1;
    const std::size_t needed = std::size_t(std::max(frames, 0)) * std::size_t(extAFNumChannels_);
    if (needed > interleavedSize_) {
        interleaved_ = std::make_unique<std::int16_t[]>(needed);
        interleavedSize_ = needed;
    }
    std::uint32_t read = std::uint32_t(std::max(frames, 0));
    if (extAFRef_->read(read, interleaved_.get()) != platform::kAudioNoError)
        return -1;
    if (int(read) < frames)
        extAFReachedEOF_ = true;
    return int(read);
}

int EAFRead::readShortsConsecutive(int frames, std::int16_t* const* channels) {
    std::lock_guard lock(lock_);
    const int read = readInterleaved(frames);
    if (read < 0)
        return -1;
    for (int c = 0; c < extAFNumChannels_; ++c) {
        std::int16_t* out = channels ? channels[c] : nullptr;
        if (!out)
            continue;
        // With two channels, frame 3 of channel 1 is at index 3 * 2 + 1 = 7.
        for (int i = 0; i < read; ++i)
            out[i] = interleaved_[std::size_t(i) * std::size_t(extAFNumChannels_) + std::size_t(c)];
        std::fill(out + read, out + frames, std::int16_t(0));
    }
    return read;
}

int EAFRead::readFloatsConsecutive(int frames, float* const* channels) {
    std::lock_guard lock(lock_);
    const int read = readInterleaved(frames);
    if (read < 0)
        return -1;
    constexpr float scale = 1.0f / 32768.0f;
    for (int c = 0; c < extAFNumChannels_; ++c) {
        float* out = channels ? channels[c] : nullptr;
        if (!out)
            continue;
        for (int i = 0; i < read; ++i)
            out[i] = float(interleaved_[std::size_t(i) * std::size_t(extAFNumChannels_) + std::size_t(c)]) * scale;
        std::fill(out + read, out + frames, 0.0f);
    }
    return read;
}

std::int64_t EAFRead::fileNumFrames() {
    std::lock_guard lock(lock_);
    std::int64_t frames = -1;
    if (!extAFRef_ || extAFRef_->fileLengthFrames(frames) != platform::kAudioNoError)
        return -1;
    return frames;
}

// The channel count, rate ratio and end-of-file flag keep their last values after closing.
void EAFRead::closeFile() {
    std::lock_guard lock(lock_);
    if (extAFRef_)
        extAFRef_->dispose();
    extAFRef_.reset();
}
