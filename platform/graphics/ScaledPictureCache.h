#pragma once

// ScaledPictureCache: pictures kept at the pixel size a canvas shows them. A canvas drawn frame
// after frame (a window's) shrinks the same 2x art to the same size every frame; with a copy made
// once, a frame copies pixels instead. A copy samples the picture exactly as drawing it into that
// many whole pixels does, so drawing the copy there gives the same pixels.
//
// A copy ends with its picture (at the next copy() or sweep()) or when a sweep finds that nothing
// asked for it since the sweep before. Used by one thread at a time, like its canvas.
//
//   ScaledPictureCache kept;
//   if (auto copy = kept.copy(art, 160, 284, Interpolation::medium)) draw(*copy);
//   kept.sweep(true); // after a frame that drew everything shown

#include "platform/graphics/Image.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace platform {

class ScaledPictureCache {
public:
    // The picture resampled to width x height pixels; made on the second ask (nullptr on the
    // first: a picture drawn only once is cheaper drawn directly). nullptr also for a
    // picture no shared_ptr owns (its end could not be seen), for a stretchable one and for sizes
    // that are not smaller.
    std::shared_ptr<Image> copy(const Image& picture, int width, int height, Interpolation interpolation);

    // Drops the copies of pictures that ended and, when unasked is set, the copies nothing asked
    // for since the last such sweep.
    void sweep(bool unasked);

    std::size_t count() const { return entries_.size(); }
    std::size_t bytes() const;

private:
    struct Entry {
        std::weak_ptr<const Object> owner;
        const Image* picture = nullptr;
        int width = 0;
        int height = 0;
        Interpolation interpolation = Interpolation::medium;
        std::shared_ptr<Image> copy;
        bool asked = true;
    };
    std::vector<Entry> entries_;
};

} // namespace platform
