// Rendering one output frame of a recording: layers merged, resized to the video's size and
// compressed as JPEG.

#include "sharing/recording/AnimRecording.h"

#include "sharing/recording/VideoFrameComposer.h"

#include "scene/animation/SoundAnimation.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <cmath>
#include <filesystem>

// The same merge with nothing behind the base image.
std::shared_ptr<platform::Image> AnimRecording::mergeLayers(const AnimLayeredImage& frame) {
    return mergeLayers(frame, nullptr);
}

// The canvas takes the base image's size and is painted back to front: backImage, base, overlays.
// A frame without a base path, or whose base cannot be loaded, gives null even when it has
// overlays.
std::shared_ptr<platform::Image> AnimRecording::mergeLayers(const AnimLayeredImage& frame,
                                                            const std::shared_ptr<platform::Image>& backImage) {
    if (!frame.baseImagePath())
        return nullptr;
    const auto base = SoundAnimation::loadImageFromPathRetina(*frame.baseImagePath());
    if (!base)
        return nullptr;
    const platform::Size size = base->size();
    platform::Context context(size, 1);
    if (backImage) {
        const platform::Size back = backImage->size();
        // Centred at its own size, never scaled: a 200x300 back image behind a 320x480 base starts
        // at (60, 90). A larger one gets a negative origin and loses its edges.
        context.drawImage(*backImage, platform::Rect{{(size.width - back.width) / 2, (size.height - back.height) / 2}, back});
    }
    context.drawImage(*base, platform::Rect{{0, 0}, size});
    VideoFrameComposer::drawOverlays(context, frame, [](const std::string& path) {
        return SoundAnimation::loadImageFromPathRetina(path);
    });
    return context.takeImage();
}

// An empty result stands for a failed resize; jpgDataForLayeredImage tests for it before it writes
// anything.
platform::Data AnimRecording::resizeAndRecompressImageFrame(const platform::Image& image, platform::Size size) const {
    const int width = int(std::lround(size.width));
    const int height = int(std::lround(size.height));
    const double quality = isFFmpegVideo_ ? 0.7 : 0.4;
    // An image that already has the exact pixel size skips the resampling and is only encoded.
    if (image.pixelWidth() == width && image.pixelHeight() == height)
        return image.encodeJpeg(quality);
    const auto resized = image.resized(width, height, platform::Interpolation::medium);
    return resized ? resized->encodeJpeg(quality) : platform::Data{};
}

std::optional<std::string> AnimRecording::getJpgDataForLayeredImage(const AnimLayeredImage& frame,
                                                                    platform::Size size, int frameNumber,
                                                                    platform::Data* outData) const {
    return jpgDataForLayeredImage(frame, size, frameNumber, outData, nullptr);
}

// Returns the path of the frame's JPEG and, when outData is given, its bytes too. Frames with
// layers are merged and rendered on each call, plain ones go through a file cache. With a
// composer, merging and loading go through it; without one, images are loaded directly. nullopt
// means that there was no picture to encode or that encoding failed.
std::optional<std::string> AnimRecording::jpgDataForLayeredImage(const AnimLayeredImage& frame,
                                                                 platform::Size size, int frameNumber,
                                                                 platform::Data* outData,
                                                                 VideoFrameComposer* composer) const {
    platform::Data data;
    std::string path;
    if (frame.hasLayers()) {
        const auto merged = composer ? composer->mergeLayers(frame) : mergeLayers(frame);
        if (!merged)
            return std::nullopt;
        data = resizeAndRecompressImageFrame(*merged, size);
        // Named by frame number, as the merged picture belongs to this frame: number 7 gives
        // VideoFrame007.jpg. A second call with the same number writes to the same file.
        path = layersPathAR(platform::format("VideoFrame%03d.jpg", frameNumber));
    } else {
        if (!frame.baseImagePath())
            return std::nullopt;
        const std::filesystem::path base(*frame.baseImagePath());
        // The folder's name is part of the key, so that equally named frames of two animations
        // stay apart: drink/0001.jpg at 240x360 becomes drink0001.jpg-240x360.
        const std::string name = base.parent_path().filename().string() + base.filename().string();
        path = layersPathAR(platform::format("%s-%.0fx%.0f", name, size.width, size.height));
        // A base image without overlays is rendered once per size and read back after that.
        if (auto rendered = platform::FileSystem::readFile(path); rendered && !rendered->empty()) {
            if (outData)
                *outData = std::move(*rendered);
            return path;
        }
        const auto image = composer ? composer->loadImage(*frame.baseImagePath())
                                    : SoundAnimation::loadImageFromPathRetina(*frame.baseImagePath());
        if (!image)
            return std::nullopt;
        data = resizeAndRecompressImageFrame(*image, size);
    }
    // Stopping here keeps an empty picture from being written under the cache name.
    if (data.empty())
        return std::nullopt;
    // Must come before the move below, which takes the bytes out of data.
    platform::FileSystem::writeFileAtomically(path, data);
    if (outData)
        *outData = std::move(data);
    return path;
}

std::shared_ptr<platform::Image> AnimRecording::imageByCropping(const platform::Image& image,
                                                                const platform::Rect& rect) {
    platform::Context context(rect.size, 1);
    // The image is shifted so that the crop's corner lands on the canvas origin: for a rect at
    // (10, 20) it is drawn at (-10, -20), and the canvas edges cut off the rest.
    context.drawImage(image, platform::Rect{{-rect.origin.x, -rect.origin.y}, image.size()});
    return context.takeImage();
}
