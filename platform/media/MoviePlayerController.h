#pragma once

// MoviePlayerController: plays a movie file's pictures in a view, on the clock. Preparing reads the
// movie's length and its first frame (FFmpeg); playing shows that still in view(), then each picture
// as its time comes (decoded as playback reaches it, a frame interval apart), and, when the length
// has passed on the clock, posts kMoviePlayerPlaybackDidFinishNotification (object: the player;
// reason: ended), the last picture staying shown. Pausing holds the picture shown. A missing or
// unreadable file finishes at once with the reason "error" and the error in the notice: posted on
// the next turn of the main run loop, at the same clock time, so an owner that is still setting
// itself up hears it. The movie's sound is not played. Main thread only.
//
//   auto player = MoviePlayerController::create(bundlePath + "/puzzle_instructions.mp4");
//   center.addObserver(weak, kMoviePlayerPlaybackDidFinishNotification, player, onFinished);
//   player->view()->setFrame(Rect::make(58, 106, 204, 268));
//   overlay->addSubview(player->view());
//   player->play();

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Image;
class ImageView;
class Timer;
class View;
namespace detail {
class MovieFrames;
}

inline constexpr const char* kMoviePlayerPlaybackDidFinishNotification =
    "MPMoviePlayerPlaybackDidFinishNotification";
// userInfo keys of the finish notice: the reason (a MovieFinishReason number) and, for an
// error, the error's domain, code and description.
inline constexpr const char* kMoviePlayerPlaybackDidFinishReasonUserInfoKey =
    "MPMoviePlayerPlaybackDidFinishReasonUserInfoKey";
inline constexpr const char* kMoviePlayerErrorUserInfoKey = "error";

inline constexpr const char* kMoviePlayerErrorDomain = "MPMoviePlayerErrorDomain";
inline constexpr std::int64_t kMoviePlayerErrorUnreadable = -11800;
inline constexpr std::int64_t kMoviePlayerErrorFileNotFound = -1100;

enum class MovieFinishReason { playbackEnded = 0, playbackError = 1, userExited = 2 };
enum class MoviePlaybackState { stopped = 0, playing = 1, paused = 2 };
enum class MovieControlStyle { none = 0, embedded = 1, fullscreen = 2, defaultStyle = embedded };
enum class MovieRepeatMode { none = 0, one = 1 };

class MoviePlayerController : public Object {
public:
    // A player for the file; nothing is read before prepareToPlay or play.
    static std::shared_ptr<MoviePlayerController> create(std::string path);
    MoviePlayerController();
    ~MoviePlayerController() override;

    std::string className() const override { return "MPMoviePlayerController"; }

    const std::string& contentPath() const { return path_; }
    // The view that shows the movie (black by default), made on first use.
    std::shared_ptr<View> view();

    // Reads the file once; later calls do nothing.
    void prepareToPlay();
    bool isPreparedToPlay() const { return prepared_; }
    // Starts or resumes; from the end (or after stop) starts again from the beginning.
    void play();
    void pause();
    // Back to the beginning, stopped; posts nothing.
    void stop();

    MoviePlaybackState playbackState() const { return state_; }
    // Seconds; 0 before the file was read or when it could not be.
    double duration() const { return duration_; }
    double currentPlaybackTime() const;
    // The reason the file could not be played, once it was read.
    const std::optional<Error>& error() const { return error_; }
    // The picture shown while playing.
    const std::shared_ptr<Image>& still() const { return still_; }

    bool isFullscreen() const { return fullscreen_; }
    void setFullscreen(bool fullscreen) { fullscreen_ = fullscreen; }
    MovieControlStyle controlStyle() const { return controlStyle_; }
    void setControlStyle(MovieControlStyle style) { controlStyle_ = style; }
    bool shouldAutoplay() const { return shouldAutoplay_; }
    void setShouldAutoplay(bool autoplay) { shouldAutoplay_ = autoplay; }
    // With one, the movie starts again at its end instead of finishing.
    MovieRepeatMode repeatMode() const { return repeatMode_; }
    void setRepeatMode(MovieRepeatMode mode) { repeatMode_ = mode; }

private:
    // A timer on the main run loop that calls the method while the player lives.
    std::shared_ptr<Timer> timerCalling(double interval, bool repeats, void (MoviePlayerController::*method)());
    static void cancel(std::shared_ptr<Timer>& timer);
    void scheduleEnd();
    void cancelEnd();
    // Shows the picture of the playback time, and keeps doing so a frame interval apart.
    void showFrame();
    void startFrames();
    void stopFrames();
    void reachedEnd();
    void postFinished(MovieFinishReason reason);

    std::string path_;
    std::shared_ptr<ImageView> view_;
    std::shared_ptr<Image> still_;
    std::shared_ptr<Timer> endTimer_;
    std::unique_ptr<detail::MovieFrames> frames_;
    std::shared_ptr<Timer> frameTimer_;
    std::optional<Error> error_;
    bool prepared_ = false;
    double duration_ = 0;
    MoviePlaybackState state_ = MoviePlaybackState::stopped;
    double elapsed_ = 0;   // playback time when last paused or stopped
    double startedAt_ = 0; // monotonic time playing last (re)started
    bool fullscreen_ = false;
    MovieControlStyle controlStyle_ = MovieControlStyle::defaultStyle;
    bool shouldAutoplay_ = true;
    MovieRepeatMode repeatMode_ = MovieRepeatMode::none;
};

} // namespace platform
