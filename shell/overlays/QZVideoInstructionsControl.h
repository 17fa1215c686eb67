#pragma once

// QZVideoInstructionsControl: a full-screen dimmed overlay that plays a tutorial movie in a
// centred frame and closes itself, once, at the first of: the movie's end, the application
// leaving the foreground, or (when asked) a touch. Closing stops and releases the movie and runs
// the close block; the overlay stays on screen until the block's owner removes it. Main thread.
//
//   auto tutorial = QZVideoInstructionsControl::initWithMoviePath(path, true);
//   tutorial->setOnCloseBlock([weak] { if (auto t = weak.lock()) t->removeFromSuperview(); });
//   view->addSubview(tutorial);

#include "platform/ui/views/Control.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {
class Button;
class MoviePlayerController;
} // namespace platform

class QZVideoInstructionsControl : public platform::Control {
public:
    QZVideoInstructionsControl() = default;
    ~QZVideoInstructionsControl() override;
    // Builds the overlay for the whole screen and starts the movie at `path`.
    static std::shared_ptr<QZVideoInstructionsControl> initWithMoviePath(const std::string& path,
                                                                         bool shouldCloseOnTouch);

    std::string className() const override { return "QZVideoInstructionsControl"; }

    // The application is about to become inactive.
    void processNotificationResignActive();
    // The movie finished, for any reason.
    void moviePlaybackComplete();
    // Stops the movie and runs the close block; later calls do nothing.
    void close();

    const std::function<void()>& onCloseBlock() const { return onCloseBlock_; }
    void setOnCloseBlock(std::function<void()> block) { onCloseBlock_ = std::move(block); }
    // The playing movie; null once closed.
    const std::shared_ptr<platform::MoviePlayerController>& moviePlayerController() const {
        return moviePlayerController_;
    }
    void setMoviePlayerController(std::shared_ptr<platform::MoviePlayerController> player) {
        moviePlayerController_ = std::move(player);
    }
    // The invisible button that closes on touch; null unless asked for.
    const std::shared_ptr<platform::Button>& closeButton() const { return closeButton_; }

private:
    void setUp(const std::string& path, bool shouldCloseOnTouch);
    void stopObserving();

    std::function<void()> onCloseBlock_;
    std::shared_ptr<platform::MoviePlayerController> moviePlayerController_;
    std::shared_ptr<platform::Button> closeButton_;
    // Notification tokens (0: none).
    std::uint64_t finishToken_ = 0;
    std::uint64_t resignToken_ = 0;
};
