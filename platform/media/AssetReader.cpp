/*
 * Decodes a sound file to 16-bit samples, one buffer per call. startReading() opens the file and
 * sets the output format, then copyNextSampleBuffer() reads on until the status leaves Reading.
 */
#include "platform/media/AssetReader.h"

#include "platform/audio/AudioStatus.h"
#include "platform/audio/ExtAudioFile.h"

namespace platform {

namespace {

constexpr const char* kDomain = "AVFoundationErrorDomain";

} // namespace

// A size of zero or less would ask for no frames, which reads as the end of the file, so it
// becomes 8192.
AssetReader::AssetReader(std::string path, int framesPerBuffer)
    : path_(std::move(path)), framesPerBuffer_(framesPerBuffer > 0 ? framesPerBuffer : 8192) {}

AssetReader::~AssetReader() = default;

// Works once: a repeated call only reports whether reading is still under way.
bool AssetReader::startReading() {
    if (status_ != Status::Unknown)
        return status_ == Status::Reading;
    AudioStreamFormat format;
    OSStatus status = ExtAudioFile::openURL(path_, file_);
    if (status == 0)
        status = file_->fileDataFormat(format);
    if (status == 0) {
        channels_ = int(format.channelsPerFrame);
        sampleRate_ = int(format.sampleRate);
        // Rate and channel count stay the file's own; only the sample type is converted.
        status = file_->setClientDataFormat(AudioStreamFormat::linearPcmInt(format.sampleRate, format.channelsPerFrame, 16));
    }
    if (status != 0) {
        file_.reset();
        status_ = Status::Failed;
        error_ =
            Error::make(kDomain, status, "cannot read " + path_ + ": " + describeAudioFileStatus(status));
        return false;
    }
    status_ = Status::Reading;
    return true;
}

std::optional<AssetReader::SampleBuffer> AssetReader::copyNextSampleBuffer() {
    if (status_ != Status::Reading)
        return std::nullopt;
    SampleBuffer buffer;
    buffer.channels = channels_;
    buffer.sampleRate = sampleRate_;
    buffer.firstFrame = position_;
    buffer.samples.resize(std::size_t(framesPerBuffer_) * std::size_t(channels_));
    // Goes in as the room available and comes back as the frames read.
    std::uint32_t frames = std::uint32_t(framesPerBuffer_);
    const OSStatus status = file_->read(frames, buffer.samples.data());
    if (status != 0) {
        status_ = Status::Failed;
        error_ =
            Error::make(kDomain, status, "cannot read " + path_ + ": " + describeAudioFileStatus(status));
        return std::nullopt;
    }
    if (frames == 0) {
        status_ = Status::Completed;
        return std::nullopt;
    }
    // The last buffer is usually short: 20000 frames arrive as 8192, 8192 and 3616.
    buffer.samples.resize(std::size_t(frames) * std::size_t(channels_));
    position_ += frames;
    return buffer;
}

} // namespace platform
