// QZVideoConverter's H.264 writer: frames and soundtrack into an MP4 through the asset writer.

#include "sharing/recording/QZVideoConverter.h"

#include "sharing/recording/AnimRecording.h"

#include "platform/core/Log.h"
#include "platform/foundation/FileSystem.h"
#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"
#include "platform/media/AssetReader.h"
#include "platform/media/AssetWriter.h"

#include <cmath>

namespace {

constexpr int kFramesPerSecond = 10;
constexpr double kFirstImageQuality = 0.8;

// Letterboxes an image whose aspect differs from the video's: scaled to the width, at the
// bottom (1) or centred (2).
std::shared_ptr<platform::Image> fitTransform(const std::shared_ptr<platform::Image>& image, platform::Size size,
                                              int transform) {
    const double width = image->pixelWidth(), height = image->pixelHeight();
    if (std::lround(width * size.height / size.width) == std::lround(height))
        return image;
    const double scaledHeight = height * size.width / width;
    const double y = transform == 1 ? size.height - scaledHeight : (size.height - scaledHeight) / 2;
    return QZVideoConverter::resizedImage(image, size, platform::Rect{{0, y}, {size.width, scaledHeight}},
                                          platform::AffineTransform{}, 4);
}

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

    int k = 0;
    std::string cachedPath;
    std::shared_ptr<platform::Image> cachedImage;
    bool ok = true;
    for (const auto& frame : frames) {
        if (!writer->isVideoReadyForMoreMediaData() && !feedAudio(false)) {
            ok = false;
            break;
        }
        if (recording.cancelVideoConversion() || !writer->isVideoReadyForMoreMediaData())
            break;
        std::shared_ptr<platform::Image> image;
        if (frame.hasLayers()) {
            image = AnimRecording::mergeLayers(frame);
        } else if (frame.baseImagePath()) {
            // Consecutive frames mostly share their base image: it is decoded once.
            if (*frame.baseImagePath() != cachedPath || !cachedImage) {
                cachedPath = *frame.baseImagePath();
                cachedImage = platform::Image::fromFile(cachedPath);
            }
            image = cachedImage;
        }
        if (!image) {
            platform::Log::error("video export: cannot load frame " + std::to_string(k));
            ok = false;
            break;
        }
        if (recTransform == 1 || recTransform == 2)
            image = fitTransform(image, videoSize, recTransform);
        if (image && (image->pixelWidth() != width || image->pixelHeight() != height))
            image = image->resized(width, height, platform::Interpolation::medium);
        const auto pixels = pixelBufferFromCGImage(image, videoSize);
        if (!pixels) {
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
