#pragma once

// QZVideoConverter: the device's video capability and picture helpers of the sharing library.
// resizedImage also serves the start-up preparation, which makes the low-resolution animation
// frames with it. Any thread.

#include "platform/graphics/AffineTransform.h"
#include "platform/graphics/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class AnimLayeredImage;
class AnimRecording;

namespace platform {
class Image;
}

class QZVideoConverter {
public:
    // The device has a video writer (DeviceProfile::kH264Encoding).
    static bool softwareAvailable();
    // The largest sized export preset ("AVAssetExportPreset<w>x<h>", the whole name) the device
    // offers, by its first number (ties keep the earlier); (0, 0) for none or without a writer.
    static platform::Size maximumFrameSize();
    // A writer and a sized preset: videos are H.264 and recordings last up to 45 s.
    static bool QZdeviceSupportsVideoEncoding();

    // Writes the frames (10 per second) and the WAVE soundtrack as an H.264 / AAC MP4 at
    // storePath, moov first. The recording it runs for gives the cancel flag (looked at before
    // every frame and while feeding audio) and takes the progress. The whole soundtrack is
    // written; the first frame as a JPEG (quality 0.8) at firstImagePath when given. False, with
    // the partial file left for the caller to remove, when the soundtrack cannot be read, a frame
    // cannot be loaded, a write fails or the conversion is cancelled. Any thread but the main one.
    static bool QZCompressVideoWithLayeredImages(AnimRecording& recording, const std::vector<AnimLayeredImage>& frames,
                                                 const std::string& audioPath, const std::string& storePath,
                                                 platform::Size videoSize, int audioSampleRate,
                                                 const std::optional<std::string>& firstImagePath,
                                                 std::optional<int> bitrate,
                                                 const std::shared_ptr<platform::Image>& backImage,
                                                 int recTransform);
    // The image's pixels at exactly size, drawn at its pixel size from the top left over black,
    // as 32-bit BGR0 words (the image's own pixels when they already fit).
    static std::shared_ptr<platform::Image> pixelBufferFromCGImage(const std::shared_ptr<platform::Image>& image,
                                                                   platform::Size size);

    // Draws image into a new transparent bitmap of newSize pixels (scale 1), through transform,
    // into newRect, sampled with interpolationQuality (the platform's numbers: 0 default,
    // 1 none, 2 low, 3 high, 4 medium). Geometry is bottom-up, as the platform's bitmap contexts:
    // the origin is the bitmap's lower-left corner and y grows upwards, and the image is drawn
    // upright. nullptr for a null image or a size that is not positive.
    static std::shared_ptr<platform::Image> resizedImage(const std::shared_ptr<platform::Image>& image,
                                                         platform::Size newSize,
                                                         const platform::Rect& newRect,
                                                         const platform::AffineTransform& transform,
                                                         int interpolationQuality);
};
