#pragma once

// WebMoviePlayer: the web view's player of a page's <video> (WebVideoPlayer), through the movie
// player. A movie at an http(s) address is first fetched whole (at most kMaxMovieBytes) into a
// file of its own in the home's tmp folder; one at a file: address plays where it lies. The
// movie's pictures fill the box, over black; its end is told to the box. A fetch that fails, is
// answered with an error status or is too long plays nothing: the box stays black. Dropping the
// playback stops the fetch or the movie and removes the fetched file. Main thread only.
//
//   Services::install<WebVideoPlayer>(std::make_shared<WebMoviePlayer>());

#include "platform/ui/views/WebVideoPlayer.h"

#include <cstdint>

namespace platform {

class WebMoviePlayer final : public WebVideoPlayer {
public:
    static constexpr std::int64_t kMaxMovieBytes = 64LL * 1024 * 1024;

    std::shared_ptr<void> play(const std::string& url, const std::shared_ptr<View>& box,
                               std::function<void()> ended) override;
};

} // namespace platform
