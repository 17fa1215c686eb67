#pragma once

// WindowFrontEnd: the app in an SDL2 window titled "Tuftin", on the real clock.
//
// The window is resizable; the device's screen is scaled to fit it with its aspect ratio kept
// (black bars around), and drawn at the window's own pixel density, so it stays sharp on HiDPI
// screens and at any size. The left mouse button and touch-screen fingers become touches,
// mapped back to device points; the wheel scrolls the scroll view under the pointer. While a text
// field or text view is edited, SDL's text input is on: typed text (UTF-8, composed by an input
// method where there is one) goes to it, Backspace deletes a character, Return is its return key
// and Escape ends the editing. A 60 Hz timer on the main run loop reads input and presents a
// frame whenever the view tree changed or an animation runs.

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Window;
}

class WindowFrontEnd {
public:
    WindowFrontEnd();
    ~WindowFrontEnd();
    WindowFrontEnd(const WindowFrontEnd&) = delete;
    WindowFrontEnd& operator=(const WindowFrontEnd&) = delete;

    // DISPLAY or WAYLAND_DISPLAY is set.
    static bool displayAvailable();
    // SDL video and the window, sized for the current device's screen; false, with the reason,
    // when there is no usable display.
    bool open(std::string* reason);
    // Runs the main loop until the window is closed or `seconds` have passed.
    void run(const std::shared_ptr<platform::Window>& window, std::optional<double> seconds);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
