#include "app/frontends/WindowFrontEnd.h"

#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/FrameWork.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/Compositor.h"
#include "platform/ui/input/Keyboard.h"
#include "platform/ui/Screen.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace platform;

namespace {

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
    bool exposed = true;
    // Minimized or hidden: nothing is drawn for it.
    bool unseen = false;
    Size points;
    // Where the device's screen is drawn, in renderer pixels.
    SDL_Rect dest{0, 0, 0, 0};
    // The clock time of the last round of touches, and the monotonic time of SDL's tick 0.
    double lastRound = 0;
    double ticksAnchor = 0;
    bool anchored = false;
    std::vector<SDL_Event> queue;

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
        if (!renderer)
            return;
        int ow = 0;
        int oh = 0;
        SDL_GetRendererOutputSize(renderer, &ow, &oh);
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
        const double px = x * ow / std::max(ww, 1);
        const double py = y * oh / std::max(wh, 1);
        return {(px - dest.x) * points.width / std::max(dest.w, 1),
                (py - dest.y) * points.height / std::max(dest.h, 1)};
    }

    // SDL's clock against the monotonic clock: SDL's whole milliseconds trail the true time by
    // up to one, so the smallest difference seen is the true one; one more than a millisecond
    // above it means the two clocks drifted apart.
    void anchorTicks(std::uint32_t ticks, double now) {
        const double observed = now - ticks / 1000.0;
        if (!anchored || observed < ticksAnchor || observed > ticksAnchor + 0.001)
            ticksAnchor = observed;
        anchored = true;
    }

    // SDL's millisecond stamp as monotonic clock time, `ticks` being SDL's clock now; never
    // later than now nor earlier than the round before.
    double timeOf(std::uint32_t stamp, std::uint32_t ticks, double now) {
        const auto age = static_cast<std::int32_t>(ticks - stamp);
        const double time = ticksAnchor + (static_cast<double>(ticks) - std::max(age, 0)) / 1000.0;
        lastRound = std::clamp(time, std::min(lastRound, now), now);
        return lastRound;
    }

    // False when the window was closed.
    bool handleEvents(Window& target, std::span<const SDL_Event> events, std::uint32_t ticks) {
        updateDestination();
        const double now = Clock::shared().monotonic();
        anchorTicks(ticks, now);
        // One round of touches: one time stamp, each finger at most once.
        std::vector<TouchInput> round;
        double roundTime = now;
        auto flush = [&] {
            if (!round.empty())
                target.handleTouches(round, roundTime);
            round.clear();
        };
        auto touch = [&](std::int64_t id, TouchPhase phase, Point location, std::uint32_t stamp) {
            const double time = timeOf(stamp, ticks, now);
            if (!round.empty() && time != roundTime)
                flush();
            const auto same =
                std::find_if(round.begin(), round.end(), [&](const TouchInput& in) { return in.id == id; });
            if (same != round.end()) {
                // A finger that moves twice at one time is where it got to.
                if (same->phase == TouchPhase::moved && phase == TouchPhase::moved) {
                    same->location = location;
                    return;
                }
                flush();
            }
            roundTime = time;
            round.push_back({id, phase, location});
        };
        bool open = true;
        for (const SDL_Event& e : events) {
            switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    open = false;
                    break;
                // Out of sight and back, as a phone's app leaves the screen and returns; focus
                // moving to another window is not leaving.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    flush();
                    unseen = true;
                    Application::shared().resignActive();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    flush();
                    unseen = false;
                    Application::shared().becomeActive();
                    break;
                default:
                    break;
                }
                exposed = true;
                updateDestination();
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !mouseDown) {
                    mouseDown = true;
                    touch(kMouseFinger, TouchPhase::began, toPoints(e.button.x, e.button.y),
                          e.button.timestamp);
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown)
                    touch(kMouseFinger, TouchPhase::moved, toPoints(e.motion.x, e.motion.y),
                          e.motion.timestamp);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown) {
                    mouseDown = false;
                    touch(kMouseFinger, TouchPhase::ended, toPoints(e.button.x, e.button.y),
                          e.button.timestamp);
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
                touch(kFingerBase + static_cast<std::int64_t>(e.tfinger.fingerId), phase,
                      toPoints(e.tfinger.x * ww, e.tfinger.y * wh), e.tfinger.timestamp);
                break;
            }
            case SDL_MOUSEWHEEL: {
                flush();
                int mx = 0;
                int my = 0;
                SDL_GetMouseState(&mx, &my);
                const double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
                target.handleScrollWheel(toPoints(mx, my),
                                         {e.wheel.preciseX * flip, e.wheel.preciseY * flip});
                break;
            }
            case SDL_TEXTINPUT:
                flush();
                Keyboard::type(e.text.text);
                break;
            case SDL_KEYDOWN:
                flush();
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
            default:
                break;
            }
        }
        flush();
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

    // Seconds between the display's refreshes; 1/60 where it does not say.
    double refreshInterval() const {
        SDL_DisplayMode mode;
        const int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
        if (SDL_GetCurrentDisplayMode(std::max(display, 0), &mode) == 0 && mode.refresh_rate >= 24 &&
            mode.refresh_rate <= 360)
            return 1.0 / mode.refresh_rate;
        return 1.0 / 60;
    }

    // False when the window was closed.
    bool pumpInput(Window& target) {
        queue.clear();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            queue.push_back(e);
        return handleEvents(target, queue, SDL_GetTicks());
    }

    void present(Compositor& compositor) {
        updateDestination();
        const double scale = dest.w / points.width;
        if (unseen || (!compositor.needsFrame(scale) && !exposed))
            return;
        const bool shown = std::exchange(exposed, false);
        const std::uint32_t* pixels = compositor.updateFrame(scale);
        if (!pixels)
            return;
        bool whole = false;
        if (!texture || textureWidth != compositor.pixelWidth() ||
            textureHeight != compositor.pixelHeight()) {
            if (texture)
                SDL_DestroyTexture(texture);
            textureWidth = compositor.pixelWidth();
            textureHeight = compositor.pixelHeight();
            texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                        textureWidth, textureHeight);
            // The frame is opaque (drawn over black): copied, not blended.
            if (texture)
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
            whole = true;
        }
        if (!texture)
            return;
        const Rect drawn = compositor.lastDrawnPixels();
        SDL_Rect part{static_cast<int>(drawn.origin.x), static_cast<int>(drawn.origin.y),
                      static_cast<int>(drawn.size.width), static_cast<int>(drawn.size.height)};
        if (whole || drawn.isNull())
            part = {0, 0, textureWidth, textureHeight};
        // Nothing new to show, and the window's contents were not lost.
        if ((part.w <= 0 || part.h <= 0) && !shown)
            return;
        if (part.w > 0 && part.h > 0)
            SDL_UpdateTexture(texture, &part,
                              pixels + static_cast<std::size_t>(part.y) * textureWidth + part.x,
                              textureWidth * 4);
        // At one frame pixel a window pixel, only the changed part is copied onto the window's
        // surface and sent to the screen; the rest of it still shows the frames before.
        const bool oneToOne = dest.w == textureWidth && dest.h == textureHeight;
        if (oneToOne && !shown && !whole && part.w > 0 && part.h > 0 &&
            (part.w < textureWidth || part.h < textureHeight)) {
            const SDL_Rect to{dest.x + part.x, dest.y + part.y, part.w, part.h};
            if (SDL_RenderCopy(renderer, texture, &part, &to) == 0 && SDL_RenderFlush(renderer) == 0 &&
                SDL_UpdateWindowSurfaceRects(window, &to, 1) == 0)
                return;
        }
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_RenderCopy(renderer, texture, nullptr, &dest);
        SDL_RenderPresent(renderer);
    }
};

WindowFrontEnd::WindowFrontEnd() : impl_(std::make_unique<Impl>()) {}

WindowFrontEnd::~WindowFrontEnd() = default;

bool WindowFrontEnd::handleEvents(Window& window, std::span<const SDL_Event> events, std::uint32_t ticks) {
    return impl_->handleEvents(window, events, ticks);
}

void WindowFrontEnd::present(Compositor& compositor) {
    impl_->present(compositor);
}

std::shared_ptr<Image> WindowFrontEnd::shownFrame() const {
    SDL_Surface* surface = impl_->window ? SDL_GetWindowSurface(impl_->window) : nullptr;
    if (!surface)
        return nullptr;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb)
        return nullptr;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
    SDL_LockSurface(argb);
    for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(argb->pixels) + static_cast<std::ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            pixels[static_cast<std::size_t>(y) * argb->w + x] = row[x] | 0xFF000000u;
    }
    SDL_UnlockSurface(argb);
    const int w = argb->w, h = argb->h;
    SDL_FreeSurface(argb);
    return Image::create(w, h, std::move(pixels));
}

bool WindowFrontEnd::displayAvailable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const std::string sdl = driver ? driver : "";
    return (x11 && *x11) || (wayland && *wayland) || sdl == "offscreen" || sdl == "dummy";
}

bool WindowFrontEnd::open(std::string* reason) {
    if (!displayAvailable()) {
        if (reason)
            *reason = "no DISPLAY or WAYLAND_DISPLAY";
        return false;
    }
    // SIGINT and SIGTERM are the program's own (StopSignals), whatever order things start in:
    // SDL's handler would make them a quit event, ending the run as a closed window does.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (reason)
            *reason = SDL_GetError();
        return false;
    }
    impl_->videoStarted = true;
    const Rect screen = Screen::mainScreen().bounds();
    impl_->points = screen.size;

    // As large as the device's points allow, within nine tenths of the usable desktop.
    double fit = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        fit = std::min({1.0, 0.9 * usable.w / screen.size.width, 0.9 * usable.h / screen.size.height});
    const int w = std::max(1, static_cast<int>(std::lround(screen.size.width * fit)));
    const int h = std::max(1, static_cast<int>(std::lround(screen.size.height * fit)));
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
    auto anchor = std::make_shared<Object>();
    // At most one frame a refresh of the display the window is on. The drawing stands in for the
    // phone's, which runs beside the main thread: timer ticks due meanwhile are kept.
    auto frames = loop.scheduleTimer(impl_->refreshInterval(), Timer::Repeats::Yes, [&](Timer&) {
        if (!impl_->pumpInput(*window)) {
            loop.stop();
            return;
        }
        FrameWork::run([&] { impl_->present(compositor); });
    });
    if (seconds)
        loop.performAfterDelay(anchor, *seconds, [&loop] { loop.stop(); });
    FrameWork::run([&] { impl_->present(compositor); });
    loop.run();
    frames->invalidate();
    loop.cancelPreviousPerformRequests(anchor);
    window->cancelAllTouches();
}
