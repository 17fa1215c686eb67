#pragma once

// AnimationImageTarget: the view an animation shows its frames on. An image view implements it
// (directly, or through a small adapter), and so do tests and tools that watch the frames.

#include "platform/graphics/Geometry.h"

#include <memory>

namespace platform {
class Image;
}

class AnimationImageTarget {
public:
    virtual ~AnimationImageTarget() = default;

    // Shows the frame; null shows no image (a frame file that could not be read).
    virtual void setAnimationImage(std::shared_ptr<platform::Image> image) = 0;
    // The origin of the view's frame in its superview, in points; overlay layers are recorded there.
    virtual platform::Point animationFrameOrigin() const = 0;
};
