#pragma once

// VideoFrameComposer: a conversion's output frames as pictures, exactly as the video writers
// render them one by one, with what repeats from frame to frame kept: a picture file is decoded
// once while it is in use (not once per frame that shows it), a base image is drawn onto its
// canvas once for all the frames that lay overlays over it and resized once for them (each frame
// resamples only around its overlays), and the video picture of a frame without overlays is made
// once while it is kept (a base shown again, in a run or a cycle of bases).
//
// A JPEG base that is only ever shrunk, by 2 or more, is decoded straight at (at least) the size
// it is shrunk to: its merge canvas's at the animation scale, a video picture's when the video is
// that much smaller. Such a picture is close to (not word for word) the one decoded whole and
// shrunk; its size, letterboxing and overlays' places are the same.
//
//   VideoFrameComposer composer(SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1);
//   for (const auto& frame : frames)
//       encode(composer.videoPicture(frame, {320, 512}, 0));
//
// Made per conversion (it holds decoded and video pictures within kKeptBytes: the bytes of a few
// full-screen pictures) and used by one thread at a time. Pictures it returns are shared,
// immutable and may outlive it.

#include "platform/graphics/Geometry.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

class AnimLayeredImage;

namespace platform {
class Context;
class Image;
} // namespace platform

class VideoFrameComposer {
public:
    using Loader = std::function<std::shared_ptr<platform::Image>(const std::string& path)>;

    // Pictures held at once, decoded or made for the video, fit in the bytes of four full-screen
    // pictures of the 4-inch retina phone (11.6 MB): 17 video pictures of 320 x 512 pixels. The
    // most recent one is kept whatever its size.
    static constexpr std::size_t kKeptBytes = std::size_t(4) * 640 * 1136 * 4;

    // animationScale: the scale animation pictures are loaded at (2 for retina art, else 1).
    explicit VideoFrameComposer(double animationScale);

    // The picture file at its animation scale, as the scene loads animation frames; null when it
    // cannot be read.
    std::shared_ptr<platform::Image> loadImage(const std::string& path);
    // The frame's base image in points at scale 1 with its overlays over it (AnimRecording's
    // mergeLayers without a back image); null without a readable base image.
    std::shared_ptr<platform::Image> mergeLayers(const AnimLayeredImage& frame);
    // The H.264 writer's picture of the frame at exactly size pixels: merged when it has overlays,
    // else its base image file at scale 1; letterboxed first for transform 1 (bottom) or 2
    // (centred) when its aspect differs. Null when an image cannot be loaded.
    std::shared_ptr<platform::Image> videoPicture(const AnimLayeredImage& frame, platform::Size size,
                                                  int transform);

    // Draws the frame's overlays that are not the null marker over what the context holds, in
    // order, each at its position with its opacity; one that `load` cannot load is left out.
    static void drawOverlays(platform::Context& context, const AnimLayeredImage& frame, const Loader& load);

private:
    // A picture file decoded at 1/divisor of its pixels (scale 1), or (divisor 0) the video
    // picture of a frame without overlays, for a size and transform.
    struct Kept {
        std::string path;
        int divisor = 1;
        platform::Size size;
        int transform = 0;
        std::shared_ptr<platform::Image> image;
    };
    struct Decoded {
        std::shared_ptr<platform::Image> image;
        int divisor = 1;
    };
    // The largest divisor a use allows for a picture of that many pixels.
    using MostDivisor = std::function<double(long pixelWidth, long pixelHeight)>;
    std::shared_ptr<platform::Image> keptPicture(const std::string& path, platform::Size size, int transform);
    void keep(Kept kept);
    // The picture file decoded at scale 1, a JPEG at 1/2, 1/4 or 1/8 of its pixels when `most`
    // allows it and that divides its sides.
    Decoded decoded(const std::string& path, const MostDivisor& most);
    // The base at its animation scale, decoded at a pixel a point when it is a JPEG that allows it.
    std::shared_ptr<platform::Image> canvasBase(const std::string& path);
    // mergeLayers, also giving the canvas points the overlays were drawn into (null for none).
    std::shared_ptr<platform::Image> mergeLayers(const AnimLayeredImage& frame, platform::Rect& changed);
    std::shared_ptr<platform::Image> layeredPicture(const AnimLayeredImage& frame, platform::Size size, int transform);
    std::shared_ptr<platform::Image> plainPicture(const std::string& path, platform::Size size, int transform);

    double animationScale_;
    std::list<Kept> kept_;     // most recently used first, within kKeptBytes
    std::size_t keptBytes_ = 0;
    struct Canvas {
        std::string path;
        std::shared_ptr<platform::Image> image;
    };
    Canvas baseCanvas_;        // the last base image drawn alone on a merge canvas
    std::shared_ptr<platform::Image> resizedCanvasOf_; // the canvas resizedCanvas_ was made of
    std::shared_ptr<platform::Image> resizedCanvas_;   // and it at the last layered frame's video size
};
