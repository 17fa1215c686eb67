#pragma once

// The image operation that rounds a picture's corners, given a corner size and a border size.

#include <memory>

namespace platform {

class Image;

// The image with its corners rounded to cornerSize pixels inside a transparent border of
// borderSize pixels; size and scale stay, and outside the rounded rectangle it is transparent.
// nullptr for a null image. Safe on any thread.
std::shared_ptr<Image> roundedCornerImage(const std::shared_ptr<Image>& image, int cornerSize, int borderSize);

} // namespace platform
