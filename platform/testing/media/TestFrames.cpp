/*
 * Makes PNG frames whose width carries their index and turns a width back into that index.
 */
#include "platform/testing/media/TestFrames.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/graphics/Image.h"

#include <cstdio>

namespace platform::testing {

bool writeNumberedFrames(const std::string& folder, int count) {
    if (!FileSystem::createDirectories(folder))
        return false;
    for (int k = 0; k < count; ++k) {
        char file[32];
        std::snprintf(file, sizeof file, "/%04d.png", k);
        // Frame 0 is 1 pixel wide and frame 4 is 5, as a PNG cannot be 0 wide.
        const auto frame = Image::filled(k + 1, 1, Color{0.3, 0.5, 0.2, 1});
        if (!FileSystem::writeFileAtomically(folder + file, frame->encodePng()))
            return false;
    }
    return true;
}

int numberedFrameIndex(const Image* image) {
    return image ? image->pixelWidth() - 1 : -1;
}

} // namespace platform::testing
