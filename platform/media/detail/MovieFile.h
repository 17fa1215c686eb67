#pragma once

// What the movie player needs of a movie file: its length and a still to show while it plays.

#include "platform/core/Error.h"

#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace platform::detail {

struct MovieFile {
    double duration = 0;          // seconds
    std::shared_ptr<Image> still; // the first video frame; null when it cannot be decoded
};

// Reads an MP4 (or another container FFmpeg knows that holds a video stream). False with the
// reason in `error` for a missing, unreadable or empty file.
bool readMovieFile(const std::string& path, MovieFile& movie, Error& error);

} // namespace platform::detail
