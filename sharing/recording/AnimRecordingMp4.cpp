// The H.264 path of the video conversion.

#include "sharing/recording/AnimRecording.h"

#include "sharing/recording/QZVideoConverter.h"

#include "platform/foundation/files/FileSystem.h"

#include <filesystem>

namespace {

// At the converter's 10 frames per second the end card stays for 3 seconds.
constexpr int kEndCardFrames = 30;
constexpr const char* kPartialVideoName = ".AR_Video.mp4.partial";

} // namespace

bool AnimRecording::writeMp4File(const std::vector<AnimLayeredImage>& frames, platform::Size size) {
    setProgressBar(0, 0.1f);
    // The caller's list is const, so the end card is appended to a copy; without an ending frame
    // the copy goes on unchanged.
    std::vector<AnimLayeredImage> finalFrames = frames;
    if (const auto ending = videoEndingFrame()) {
        AnimLayeredImage card;
        card.setBaseImagePath(ending);
        finalFrames.insert(finalFrames.end(), kEndCardFrames, card);
    }
    // A failure here returns before the converter has started, so there is no partial video to
    // remove.
    if (!writeFilesForVideoEncodingFFMPEG(false, false))
        return false;

    setProgressBar(0.1f, 0.9f);
    // Renamed only after the trailer: videoRecordingPath never holds a half-written video.
    const std::string temporary = documentsPathAR(std::string(kPartialVideoName));
    const bool written = QZVideoConverter::QZCompressVideoWithLayeredImages(
        *this, finalFrames, documentsPathAR(std::string("AR_Audio.wav")), temporary, size, kAudioRate, std::nullopt,
        std::nullopt, nullptr, recordingTransform_);
    // The converter leaves its partial file behind on cancel, so it is removed here. The
    // error_code form does not throw, even when no file was created.
    if (cancelVideoConversion_) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        setProcessedVideoPath(std::nullopt);
        setProcessedPosterImagePath(std::nullopt);
        return false;
    }
    return publishVideoFile(temporary, written);
}
