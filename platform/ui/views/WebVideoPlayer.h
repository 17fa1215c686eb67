#pragma once

// WebVideoPlayer: what plays a page's <video> for the web view. The web view shows each <video>
// as a black box with a play button over it; the button hands the movie's address and the box to
// the player installed through Services, which shows the movie inside the box and calls `ended`
// once it has played to its end. Dropping the object play() answers stops the movie and frees
// what it took. With no player installed (or for an address it cannot play, when it answers
// nothing) the box stays black and its button stays. Main thread only.
//
//   Services::install<WebVideoPlayer>(std::make_shared<MyPlayer>());

#include <functional>
#include <memory>
#include <string>

namespace platform {

class View;

class WebVideoPlayer {
public:
    virtual ~WebVideoPlayer() = default;
    virtual std::shared_ptr<void> play(const std::string& url, const std::shared_ptr<View>& box,
                                       std::function<void()> ended) = 0;
};

} // namespace platform
