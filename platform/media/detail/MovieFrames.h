#pragma once

// MovieFrames: what the movie player needs of a movie file (FFmpeg): its length, and its pictures
// in play order, decoded only as far as playback has reached. Asked for an earlier time than the
// last, it reads the file again from its start. One thread at a time; the file stays open while
// the object lives.
//
//   Error error;
//   auto frames = MovieFrames::open(path, error);
//   if (frames) view->setImage(frames->frameAt(player->currentPlaybackTime()));

#include "platform/core/Error.h"

#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace platform::detail {

class MovieFrames {
public:
    // An MP4 (or another container FFmpeg knows that holds a video stream). Nothing, with the
    // reason in `error`, for a missing, unreadable or pictureless file.
    static std::unique_ptr<MovieFrames> open(const std::string& path, Error& error);
    ~MovieFrames();
    MovieFrames(const MovieFrames&) = delete;
    MovieFrames& operator=(const MovieFrames&) = delete;

    // Seconds; the longest of what the file states.
    double duration() const;
    // Seconds between pictures, from the stream's frame rate (1/25 when it states none).
    double frameInterval() const;
    // The picture shown `seconds` into the movie: the last one whose time has come, the first one
    // before any has; null when none can be decoded. The same picture object until it changes.
    std::shared_ptr<Image> frameAt(double seconds);

private:
    struct Stream;
    explicit MovieFrames(std::string path);
    bool restart(Error& error);

    std::string path_;
    std::unique_ptr<Stream> stream_;
    std::shared_ptr<Image> shown_;
    double shownAt_ = 0;      // the shown picture's time
    bool showsFirst_ = false; // the shown picture is the movie's first
};

} // namespace platform::detail
