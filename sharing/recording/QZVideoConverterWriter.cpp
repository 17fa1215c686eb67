// QZVideoConverter's H.264 writer: frames and soundtrack into an MP4 through the asset writer.

#include "sharing/recording/QZVideoConverter.h"

#include "sharing/recording/AnimRecording.h"
#include "sharing/recording/RenderAheadQueue.h"
#include "sharing/recording/VideoFrameComposer.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"

#include <cmath>

namespace {

constexpr int kFramesPerSecond = 10;
constexpr double kFirstImageQuality = 0.8;
// Pictures composed ahead of the encoder: enough to ride out a slow frame, a few hundred KB each.
constexpr std::size_t kFramesAhead = 4;

} // namespace

std::shared_ptr<platform::Image> QZVideoConverter::pixelBufferFromCGImage(const std::shared_ptr<platform::Image>& image,
                                                                          platform::Size size) {
    if (!image)
        return nullptr;
    const int width = int(std::lround(size.width)), height = int(std::lround(size.height));
    // Premultiplied pixels read as BGR0 are the image drawn over black: no redraw needed.
    if (image->pixelWidth() == width && image->pixelHeight() == height)
        return image;
    platform::Context context({double(width), double(height)}, 1);
    context.setFillColor(platform::Color::black());
    context.fillRect(platform::Rect{{0, 0}, {double(width), double(height)}});
    context.drawImage(*image, platform::Rect{{0, 0}, {double(image->pixelWidth()), double(image->pixelHeight())}});
    return context.makeImage();
}

bool QZVideoConverter::QZCompressVideoWithLayeredImages(AnimRecording& recording,
                                                        const std::vector<AnimLayeredImage>& frames,
                                                        const std::string& audioPath, const std::string& storePath,
                                                        platform::Size videoSize, int audioSampleRate,
                                                        const std::optional<std::string>& firstImagePath,
                                                        std::optional<int> bitrate,
                                                        const std::shared_ptr<platform::Image>&, int recTransform) {
    const int width = int(std::lround(videoSize.width)), height = int(std::lround(videoSize.height));
    platform::AssetReader reader(audioPath);
    if (platform::FileSystem::exists(storePath))
        platform::FileSystem::removeItem(storePath);
    auto writer = platform::AssetWriter::create(storePath);
    writer->setShouldOptimizeForNetworkUse(true);
    platform::AssetWriter::VideoSettings video{width, height, bitrate.value_or(1024000), kFramesPerSecond};
    writer->addVideoInput(video);
    writer->addAudioInput({audioSampleRate, 1, 0});
    // A soundtrack that cannot be read fails the conversion: a video without it is not done.
    if (!reader.startReading()) {
        platform::Log::error("video export: " + reader.error().localizedDescription());
        return false;
    }
    if (!writer->startWriting())
        return false;
    writer->startSessionAtSourceTime(0);

    const auto feedAudio = [&](bool all) {
        // Audio flows while the writer holds the video back (or, at the end, all of what is left).
        while (writer->isAudioReadyForMoreMediaData() && (all || !writer->isVideoReadyForMoreMediaData()) &&
               !recording.cancelVideoConversion()) {
            auto buffer = reader.copyNextSampleBuffer();
            if (!buffer) {
                writer->markAudioFinished();
                break;
            }
            if (!writer->appendAudioSamples(buffer->samples.data(), buffer->frames()))
                return false;
        }
        return reader.status() != platform::AssetReader::Status::Failed;
    };

    // Frames are composed on a thread of their own while this one encodes.
    VideoFrameComposer composer(SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1);
    RenderAheadQueue ahead(frames.size(), kFramesAhead, [&](std::size_t index) {
        return recording.cancelVideoConversion()
                   ? nullptr
                   : composer.videoPicture(frames[index], videoSize, recTransform);
    });
    int k = 0;
    bool ok = true;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        if (!writer->isVideoReadyForMoreMediaData() && !feedAudio(false)) {
            ok = false;
            break;
        }
        if (recording.cancelVideoConversion() || !writer->isVideoReadyForMoreMediaData())
            break;
        const auto pixels = ahead.take().value_or(nullptr);
        if (recording.cancelVideoConversion())
            break;
        if (!pixels) {
            platform::Log::error("video export: cannot load frame " + std::to_string(k));
            ok = false;
            break;
        }
        if (k == 0 && firstImagePath)
            platform::FileSystem::writeFileAtomically(*firstImagePath, pixels->encodeJpeg(kFirstImageQuality));
        if (!writer->appendPixelBuffer(reinterpret_cast<const std::uint8_t*>(pixels->pixels()), width * 4,
                                       double(k) / kFramesPerSecond)) {
            ok = false;
            break;
        }
        recording.updateProgress(k);
        ++k;
    }
    if (!ok || recording.cancelVideoConversion()) {
        writer->cancelWriting();
        return false;
    }
    writer->markVideoFinished();
    // The rest of the soundtrack goes in before the audio is finished: the track lasts as long
    // as the recording.
    if (!feedAudio(true)) {
        writer->cancelWriting();
        return false;
    }
    writer->markAudioFinished();
    writer->endSessionAtSourceTime(double(k) / kFramesPerSecond);
    return writer->finishWriting();
}
