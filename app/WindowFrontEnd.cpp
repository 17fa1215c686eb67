/*
 * Drives an SDL window from a timer on the main run loop: a tick empties SDL's event queue into
 * touches, scrolling and keys, then draws a frame if one is due. open() has to succeed before
 * run(), since it makes the renderer and stores the device size in points that drawing and
 * coordinate mapping divide by. Both directions share one rectangle, the centred area the screen
 * is drawn in. Presenting recomputes it, so a touch is mapped with the layout of the latest
 * present.
 */
#include "app/WindowFrontEnd.h"

#include "platform/core/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace platform;

namespace {

// The mouse acts as one finger with a fixed id, so press, drag and release form a single touch.
constexpr std::int64_t kMouseFinger = -1;
// SDL finger ids are offset so they never meet the mouse's.
constexpr std::int64_t kFingerBase = 1000;

} // namespace

struct WindowFrontEnd::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int textureWidth = 0;
    int textureHeight = 0;
    bool videoStarted = false;
    bool mouseDown = false;
    // Starts true so the first present draws whatever the compositor answers; window events set it
    // again.
    bool exposed = true;
    Size points;
    // Where the device's screen is drawn, in renderer pixels.
    SDL_Rect dest{0, 0, 0, 0};

    // The order matters: a texture belongs to its renderer and the renderer draws to the window,
    // so each goes before what it depends on, and the video subsystem last. The checks let this
    // run after an open() that failed halfway.
    ~Impl() {
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        if (videoStarted)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    void updateDestination() {
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // The smaller ratio keeps the whole screen visible. With 320 x 480 points and a 1000 x 960
        // output, fit is min(3.125, 2) = 2, giving a 640 x 960 picture at x = 180, y = 0.
        const double fit = std::min(ow / points.width, oh / points.height);
        const int w = std::max(1, static_cast<int>(std::lround(points.width * fit)));
        const int h = std::max(1, static_cast<int>(std::lround(points.height * fit)));
        dest = {(ow - w) / 2, (oh - h) / 2, w, h};
    }

    // Window coordinates (screen units) to device points.
    Point toPoints(double x, double y) const {
        int ww = 1;
        int wh = 1;
        int ow = 1;
        int oh = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
        // Window units become renderer pixels first, as the two differ on HiDPI displays, then the
        // bars are taken off. With a 500 x 480 window over that 1000 x 960 output, x = 250 becomes
        // pixel 500 and then (500 - 180) * 320 / 640 = 160 points. Positions on the bars are not
        // clamped: x = 0 gives -90.
        const double px = x * ow / std::max(ww, 1);
        const double py = y * oh / std::max(wh, 1);
        return {(px - dest.x) * points.width / std::max(dest.w, 1),
                (py - dest.y) * points.height / std::max(dest.h, 1)};
    }

    // False when the window was closed.
    bool pumpInput(Window& target) {
        // Touches are collected in event order and delivered in one call after the queue is empty.
        // Wheel and key events are delivered as they are read, so ahead of touches from the same
        // pump.
        std::vector<TouchInput> touches;
        SDL_Event e;
        bool open = true;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                    open = false;
                // Any window event, a resize or uncovering included, forces a redraw even if the
                // view tree is unchanged.
                exposed = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                // SDL also reports fingers as mouse events under this id; they are skipped because
                // the finger events below already carry them. The mouseDown flag keeps began and
                // ended paired.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    mouseDown = true;
                    touches.push_back({kMouseFinger, TouchPhase::began, toPoints(e.button.x, e.button.y)});
                }
                break;
            case SDL_MOUSEMOTION:
                // Movement with no button held is hovering, which has no touch to move.
                if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown)
                    touches.push_back({kMouseFinger, TouchPhase::moved, toPoints(e.motion.x, e.motion.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    touches.push_back({kMouseFinger, TouchPhase::ended, toPoints(e.button.x, e.button.y)});
                }
                break;
            case SDL_MOUSEWHEEL: {
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                target.handleScrollWheel(toPoints(mx, my), {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
                break;
            }
            // Characters arrive here and not as key presses, so SDL_KEYDOWN handles just the
            // editing keys and a letter is not entered twice.
            case SDL_TEXTINPUT:
                Keyboard::type(e.text.text);
                break;
            case SDL_KEYDOWN:
                switch (e.key.keysym.sym) {
                case SDLK_BACKSPACE:
                    Keyboard::press(Keyboard::Key::backspace);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    Keyboard::press(Keyboard::Key::returnKey);
                    break;
                case SDLK_ESCAPE:
                    Keyboard::press(Keyboard::Key::escape);
                    break;
                default:
                    break;
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                int ww = 1;
                int wh = 1;
                SDL_GetWindowSize(window, &ww, &wh);
                const TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::began
                                         : e.type == SDL_FINGERUP ? TouchPhase::ended
                                                                  : TouchPhase::moved;
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // window units first: 0.5 in a 500-wide window is 250. Finger 3 gets id 1003.
                touches.push_back({kFingerBase + static_cast<std::int64_t>(e.tfinger.fingerId), phase,
                                   toPoints(e.tfinger.x * ww, e.tfinger.y * wh)});
                break;
            }
            default:
                break;
            }
        }
        if (!touches.empty())
            target.handleTouches(touches);
        // SDL's text input (and an input method's window) is on only while a text field or text
        // view is being edited, so keys elsewhere are not taken as typing.
        const bool editing = Keyboard::activeResponder() != nullptr;
        if (editing != (SDL_IsTextInputActive() == SDL_TRUE)) {
            if (editing)
                SDL_StartTextInput();
            else
                SDL_StopTextInput();
        }
        return open;
    }

    void present(Compositor& compositor) {
        updateDestination();
        // Pixels per point, so the compositor renders at the drawn size: 640 / 320 = 2.
        const double scale = dest.w / points.width;
        if (!compositor.needsFrame(scale) && !exposed)
            return;
        exposed = false;
        const std::uint32_t* pixels = compositor.renderFrame(scale);
        if (!pixels)
            return;
        // The texture is reused until the frame's pixel size changes, as after a resize. If
        // creation failed, the next frame that is due tries again.
        if (!texture || textureWidth != compositor.pixelWidth() ||
            textureHeight != compositor.pixelHeight()) {
            if (texture)
                SDL_DestroyTexture(texture);
            textureWidth = compositor.pixelWidth();
            textureHeight = compositor.pixelHeight();
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        textureWidth, textureHeight);
        }
        if (!texture)
            return;
        // The pitch is in bytes, four per ARGB pixel: a 640-pixel row takes 2560.
        SDL_UpdateTexture(texture, nullptr, pixels, textureWidth * 4);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        // Clearing to black paints the bars around the picture.
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
    }
};

WindowFrontEnd::WindowFrontEnd() : impl_(std::make_unique<Impl>()) {}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
WindowFrontEnd::~WindowFrontEnd() = default;

bool WindowFrontEnd::displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as no display.
    return (x11 && *x11) || (wayland && *wayland);
}

bool WindowFrontEnd::open(std::string* reason) {
    if (!displayAvailable()) {
        if (reason)
            *reason = "no DISPLAY or WAYLAND_DISPLAY";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason)
            *reason = SDL_GetError();
        return false;
    }
    // Recorded at once so that the destructor shuts video down even if a later step fails.
    impl_->videoStarted = true;
    const Rect screen = Screen::mainScreen().bounds();
    impl_->points = screen.size;

    // As large as the device's points allow, within nine tenths of the usable desktop.
    double fit = 1;
    SDL_Rect usable;
    // The cap of 1 means the window never opens larger than the points. For 768 x 1024 points on a
    // 1280 x 720 desktop, fit is min(1, 1.5, 0.633), giving 486 x 648. If the bounds are
    // unavailable, fit stays 1.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        fit = std::min({1.0, 0.9 * usable.w / screen.size.width, 0.9 * usable.h / screen.size.height});
    const int w = std::max(1, static_cast<int>(std::lround(screen.size.width * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(screen.size.height * fit)));
    // SDL reads this hint when a texture is created, so it is set before the first one; "1" asks
    // for linear filtering.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    impl_->window = SDL_CreateWindow("Tuftin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    // SDL's software renderer on the system's own window framebuffer: an accelerated renderer
    // (or a framebuffer SDL backs with one) keeps a GL context current on the main thread, and
    // then the paper roll's EGL context cannot be made current there.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (impl_->window)
        impl_->renderer = SDL_CreateRenderer(impl_->window, -1, SDL_RENDERER_SOFTWARE);
    if (!impl_->window || !impl_->renderer) {
        if (reason)
            *reason = SDL_GetError();
        return false;
    }
    // On until a text input is edited.
    SDL_StopTextInput();
    return true;
}

void WindowFrontEnd::run(const std::shared_ptr<Window>& window, std::optional<double> seconds) {
    Compositor compositor(window);
    RunLoop& loop = RunLoop::main();
    // Identifies the delayed stop below so that it can be cancelled.
    auto anchor = std::make_shared<Object>();
    // The callback holds references to this function's locals, so the timer must be invalidated
    // before returning.
    auto frames = loop.scheduleTimer(1.0 / 60, Timer::Repeats::Yes, [&](Timer&) {
        if (!impl_->pumpInput(*window)) {
            loop.stop();
            return;
        }
        impl_->present(compositor);
    });
    if (seconds)
        loop.performAfterDelay(anchor, *seconds, [&loop] { loop.stop(); });
    // Draws without waiting for the first tick, and sets the destination rectangle before any
    // touch is mapped through it.
    impl_->present(compositor);
    loop.run();
    frames->invalidate();
    // If the window closed before the time was up, the pending stop would otherwise remain and
    // could end a later run of the loop.
    loop.cancelPreviousPerformRequests(anchor);
    // A button or finger still held gets no release from here on, so its touch is ended by
    // cancelling.
    window->cancelAllTouches();
}
