#pragma once

// VideoFrameComposer: a conversion's output frames as pictures, exactly as the video writers
// render them one by one, with what repeats from frame to frame kept: a picture file is decoded
// once while it is in use (not once per frame that shows it), a base image is drawn onto its
// canvas once for all the frames that lay overlays over it and resized once for them (each frame
// resamples only around its overlays), and a frame without overlays that shows the same base as
// the last one is resized once.
//
//   VideoFrameComposer composer(SoundAnimation::isRetinaAnimationGraphics() ? 2 : 1);
//   for (const auto& frame : frames)
//       encode(composer.videoPicture(frame, {320, 512}, 0));
//
// Made per conversion (it holds decoded pictures: a few full-screen ones at most) and used by one
// thread at a time. Pictures it returns are shared, immutable and may outlive it.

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

    // Pictures held decoded at once; a conversion's base images follow each other in runs.
    static constexpr std::size_t kDecodedPictures = 4;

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
    struct Kept {
        std::string path;
        std::shared_ptr<platform::Image> image;
    };
    std::shared_ptr<platform::Image> decoded(const std::string& path);
    // mergeLayers, also giving the canvas points the overlays were drawn into (null for none).
    std::shared_ptr<platform::Image> mergeLayers(const AnimLayeredImage& frame, platform::Rect& changed);
    std::shared_ptr<platform::Image> layeredPicture(const AnimLayeredImage& frame, platform::Size size, int transform);

    double animationScale_;
    std::list<Kept> decoded_;  // most recently used first, at most kDecodedPictures
    Kept baseCanvas_;          // the last base image drawn alone on a merge canvas
    std::shared_ptr<platform::Image> resizedCanvasOf_; // the canvas resizedCanvas_ was made of
    std::shared_ptr<platform::Image> resizedCanvas_;   // and it at the last layered frame's video size
    Kept plainPicture_;        // the last video picture of a frame without overlays
    platform::Size plainSize_; // and the size and transform it was made for
    int plainTransform_ = 0;
};
