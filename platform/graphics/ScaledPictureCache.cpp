#include "platform/graphics/ScaledPictureCache.h"

#include "platform/graphics/Context.h"

#include <algorithm>

namespace platform {

std::shared_ptr<Image> ScaledPictureCache::copy(const Image& picture, int width, int height,
                                                Interpolation interpolation) {
    if (picture.isStretchable() || width <= 0 || height <= 0 || width > picture.pixelWidth() ||
        height > picture.pixelHeight() || (width == picture.pixelWidth() && height == picture.pixelHeight()))
        return nullptr;
    for (Entry& entry : entries_)
        if (entry.picture == &picture && entry.width == width && entry.height == height &&
            entry.interpolation == interpolation && !entry.owner.expired()) {
            entry.asked = true;
            if (!entry.copy) {
                Context canvas(Size{static_cast<double>(width), static_cast<double>(height)}, 1);
                canvas.setInterpolation(interpolation);
                canvas.drawImage(picture, Rect::make(0, 0, width, height));
                entry.copy = canvas.takeImage();
            }
            return entry.copy;
        }
    std::weak_ptr<const Object> owner = picture.weak_from_this();
    if (owner.expired())
        return nullptr;
    // Another picture may have taken the address of one that ended.
    sweep(false);
    // A picture drawn once (a frame of something that changes every frame) is not worth a whole
    // copy: the copy is made when it is drawn again.
    entries_.push_back(Entry{std::move(owner), &picture, width, height, interpolation, nullptr});
    return nullptr;
}

void ScaledPictureCache::sweep(bool unasked) {
    std::erase_if(entries_, [unasked](const Entry& entry) {
        return entry.owner.expired() || (unasked && !entry.asked);
    });
    if (unasked)
        for (Entry& entry : entries_)
            entry.asked = false;
}

std::size_t ScaledPictureCache::bytes() const {
    std::size_t total = 0;
    for (const Entry& entry : entries_)
        if (entry.copy)
            total += static_cast<std::size_t>(entry.copy->pixelWidth()) * entry.copy->pixelHeight() * 4;
    return total;
}

} // namespace platform
