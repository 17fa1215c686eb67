/*
 * Locks the weak view on each call: once the view is gone, images are dropped and the origin is a
 * default Point.
 */
#include "scene/detail/ImageViewTarget.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

void ImageViewTarget::setAnimationImage(std::shared_ptr<platform::Image> image) {
    if (auto view = view_.lock())
        view->setImage(std::move(image));
}

platform::Point ImageViewTarget::animationFrameOrigin() const {
    auto view = view_.lock();
    return view ? view->frame().origin : platform::Point{};
}
