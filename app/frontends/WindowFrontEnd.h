#pragma once

// WindowFrontEnd: the app in an SDL2 window titled "Tuftin", on the real clock.
//
// The window is resizable; the device's screen is scaled to fit it with its aspect ratio kept
// (black bars around), and drawn at the window's own pixel density, so it stays sharp on HiDPI
// screens and at any size. The left mouse button and touch-screen fingers become touches,
// mapped back to device points; the wheel scrolls the scroll view under the pointer. While a text
// field or text view is edited, SDL's text input is on: typed text (UTF-8, composed by an input
// method where there is one) goes to it, Backspace deletes a character, Return is its return key
// and Escape ends the editing. The window minimized or hidden makes the application resign active,
// restored or shown become active again (focus changes do neither), and nothing is drawn while it
// is out of sight. A timer on the main run loop at the display's refresh rate (60 Hz where it does
// not say) reads input and presents a frame whenever the view tree changed or an
// animation runs, as FrameWork (timer ticks due while a frame is drawn are kept); where only part
// of the window changed, only that part is drawn, and where the frame is shown pixel for pixel
// only that part is copied and sent to the screen.
//
// Touches carry the time SDL stamped on their events, not the time the loop read them: a pull's
// speed is its distance over the time between two events. Events of one finger read at once go
// to the window one round per time stamp (moves at the same time merge into the last one), so a
// stalled loop neither drops a step nor squeezes several into no time.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

union SDL_Event;

namespace platform {
class Compositor;
class Image;
class Window;
} // namespace platform

class WindowFrontEnd {
public:
    WindowFrontEnd();
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // DISPLAY or WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a driver that needs no
    // display ("offscreen", "dummy").
    static bool displayAvailable();
    // SDL video and the window, sized for the current device's screen; false, with the reason,
    // when there is no usable display.
    bool open(std::string* reason);
    // Runs the main loop until the window is closed or `seconds` have passed.
    void run(const std::shared_ptr<platform::Window>& window, std::optional<double> seconds);
    // One read of input, as the loop does with SDL's queue: the events in order into the window,
    // touches at their SDL time stamps, `ticks` being SDL's milliseconds now. False once the window
    // was asked to close.
    bool handleEvents(platform::Window& window, std::span<const SDL_Event> events, std::uint32_t ticks);
    // One frame to the window, as the loop presents one: what changed in the compositor's window
    // since the last frame, or all of it.
    void present(platform::Compositor& compositor);
    // What the window's surface holds now, as opaque pixels of the window's size; null without one.
    std::shared_ptr<platform::Image> shownFrame() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
