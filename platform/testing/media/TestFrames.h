#pragma once

// Frame files for animation tests and tools: frame k of a folder is a (k + 1) x 1 pixel PNG named
// "%04d.png", so a shown image tells which frame it was by its width.

#include <string>

namespace platform {
class Image;
}

namespace platform::testing {

// Writes `count` frames into folder (made when missing); false when a file cannot be written.
bool writeNumberedFrames(const std::string& folder, int count);

// The frame index an image made by writeNumberedFrames stands for; -1 for none.
int numberedFrameIndex(const platform::Image* image);

} // namespace platform::testing
