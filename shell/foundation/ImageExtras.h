#pragma once

// Additions to the platform's image type: bundle images by name and by device family, and an
// image redrawn in another orientation.

#include <memory>
#include <string_view>

namespace platform {
class Image;
}

// The platform's named lookup in the main bundle: "name@2x.png" first on a retina screen, then
// "name.png" (and the other way round elsewhere); ".png" when the name has no extension.
// nullptr when no file exists or it does not decode. Not cached: callers keep what they reuse.
std::shared_ptr<platform::Image> imageNamed(std::string_view name);

// The device-family lookup, as QZUtils::universalImageNamed.
std::shared_ptr<platform::Image> universalImageNamed(std::string_view name);

// The image's pixels redrawn for an orientation (0..7, the platform's image orientations) into a
// new image of the screen's scale. 0 gives the image itself; 1, 4 and 5 keep the size (1 as it
// is, 4 flipped top to bottom, 5 flipped left to right), 2, 3, 6 and 7 swap width and height
// (2 turned anticlockwise, 3 clockwise, 6 and 7 mirrored across a diagonal). Any other value
// raises NamedException (internal inconsistency, "Invalid image orientation"). nullptr for a
// null image.
std::shared_ptr<platform::Image> qzimageByRotatingImage(const std::shared_ptr<platform::Image>& image,
                                                        int orientation);
