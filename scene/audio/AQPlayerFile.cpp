#include "scene/audio/AQPlayerFile.h"

#include "scene/audio/AudioEngineSettings.h"
#include "scene/detail/LoopedRead.h"

#include "platform/audio/AudioFile.h"

#include <algorithm>

namespace {

constexpr int kOutputRate = 44100;
constexpr double kLowestUpsampledRate = 500;
// Room for the player's largest buffer (6,144 bytes) at any factor, so reads never grow it.
constexpr std::size_t kReadBufferPackets = 4096;
constexpr int kReduceLoudnessShift = 2;
constexpr int kMaxShift = 15;

// The packets are mixed as 16-bit mono samples; anything else would be misread (and a wider
// frame would overrun the read buffer).
bool isMixable(const platform::AudioStreamFormat& f) {
    return f.isLinearPcm() && !f.isFloat() && f.bitsPerChannel == 16 && f.channelsPerFrame == 1 &&
           f.bytesPerPacket == 2;
}

} // namespace

std::shared_ptr<AQPlayerFile> AQPlayerFile::create(const std::string& path) {
    auto file = std::make_shared<AQPlayerFile>();
    file->openFilePath(path);
    return file;
}

AQPlayerFile::AQPlayerFile() = default;

AQPlayerFile::~AQPlayerFile() = default;

void AQPlayerFile::openFilePath(const std::string& path) {
    mFilePath_ = path;
    setDone(false);
    mCurrentPacket_ = 0;
    std::unique_ptr<platform::AudioFile> file;
    platform::AudioStreamFormat format;
    if (platform::AudioFile::openURL(path, file) != platform::kAudioNoError ||
        file->dataFormat(format) != platform::kAudioNoError || !isMixable(format)) {
        // Nothing to play: done at once, so the player drops the source instead of mixing silence.
        mAudioFile_.reset();
        setDone(true);
        return;
    }
    mAudioFile_ = std::move(file);
    mDataFormat_ = format;
    if (format.sampleRate > kLowestUpsampledRate)
        upsampleFactor_ = int(kOutputRate / format.sampleRate);
    readBuffer_.assign(kReadBufferPackets, 0);
}

void AQPlayerFile::closeFile() {
    // The handle stays until destruction: a close is atomic with respect to a read on the queue
    // thread, and later reads answer "closed".
    if (mAudioFile_)
        mAudioFile_->close();
    setDone(true);
}

bool AQPlayerFile::anyLoopFlag() const {
    return loopingStartEndEnabled_ || loopingDoOneMoreLoop_ || loopingTouchUpTooEarly_ ||
           loopingGoToStartLoop_;
}

// The finger's flags first, then the loop: up to its end and on from its start in the same buffer.
bool AQPlayerFile::readLooping(LoopedRead& read, int packets, std::int64_t loopStart, std::int64_t loopEnd) {
    if (loopingTouchUpTooEarly_ && !(mCurrentPacket_ + packets < loopEnd - packets))
        loopingTouchUpTooEarly_ = false;
    if (loopingGoToStartLoop_) {
        if (mCurrentPacket_ > loopStart) {
            mCurrentPacket_ = loopStart;
            loopingDoOneMoreLoop_ = false;
        }
        loopingGoToStartLoop_ = false;
    }
    bool wrapped = false;
    if (!read.acrossLoopEnd(packets, loopStart, loopEnd, wrapped))
        return false;
    if (wrapped)
        loopingDoOneMoreLoop_ = false;
    return true;
}

void AQPlayerFile::scaleAmplitude(int count) {
    // A shift outside 0..15 would be undefined or leave nothing but the sign.
    const int shift = std::min(std::clamp(int(divAmplitudeFactor_), 0, kMaxShift) +
                                   (reduceLoudness_ ? kReduceLoudnessShift : 0),
                               kMaxShift);
    if (shift == 0)
        return;
    for (int i = 0; i < count; ++i)
        readBuffer_[std::size_t(i)] = std::int16_t(readBuffer_[std::size_t(i)] >> shift);
}

int AQPlayerFile::readSamples(std::int16_t* buffer, int packetsToRead) {
    if (isDone() || !mAudioFile_ || !buffer || packetsToRead <= 0)
        return 0;
    const int factor = std::max(int(upsampleFactor_), 1);
    const int packets = packetsToRead / factor;
    if (packets == 0)
        return 0;
    if (readBuffer_.size() < std::size_t(packets))
        readBuffer_.resize(std::size_t(packets));

    // The loop points are read once: the main thread may move them meanwhile, and a read split
    // at two different values could outgrow the buffer.
    const std::int64_t loopStart = loopingStartSample_;
    const std::int64_t loopEnd = loopingEndSample_;
    LoopedRead read(*mAudioFile_, mCurrentPacket_, readBuffer_.data());
    bool ok;
    if (anyLoopFlag())
        ok = readLooping(read, packets, loopStart, loopEnd);
    else if (loopStart >= 1 && mCurrentPacket_ < loopStart)
        ok = read.skippingLoop(packets, loopStart, loopEnd);
    else
        ok = read.plain(packets);
    const int count = read.count();

    // A failed read ends the source like the end of the file: answering the read's count unmixed
    // would keep it alive, playing nothing, forever.
    if (!ok || count == 0) {
        closeFile();
        return 0;
    }
    scaleAmplitude(count);
    mixInto(buffer, readBuffer_.data(), count, factor);
    return count * factor;
}

void AQPlayerFile::mixTwoBuffers(std::int16_t* output, const std::int16_t* samples, int count) const {
    mixInto(output, samples, count, std::max(int(upsampleFactor_), 1));
}

void AQPlayerFile::mixInto(std::int16_t* output, const std::int16_t* samples, int count, int factor) {
    for (int i = 0; i < count; ++i) {
        const std::int16_t s = samples[i];
        for (int j = 0; j < factor; ++j, ++output)
            *output = MixSamples(*output, s);
    }
}
