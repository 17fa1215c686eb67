#pragma once

// ImageViewTarget: lets an animation show its frames on an image view. It holds the view weakly:
// an animation does not keep its view alive.

#include "scene/animation/AnimationImageTarget.h"

#include <memory>

namespace platform {
class ImageView;
}

class ImageViewTarget final : public AnimationImageTarget {
public:
    explicit ImageViewTarget(const std::shared_ptr<platform::ImageView>& view) : view_(view) {}

    void setAnimationImage(std::shared_ptr<platform::Image> image) override;
    platform::Point animationFrameOrigin() const override;
    bool isFor(const platform::ImageView* view) const { return view_.lock().get() == view; }

private:
    std::weak_ptr<platform::ImageView> view_;
};
