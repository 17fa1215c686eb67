#pragma once

// FrameWork: the drawing of a frame for the screen, on the main run loop's thread. A phone draws
// its frames beside the main thread, so drawing never makes a timer miss a tick; here the frames
// are drawn on that thread, and the ticks of the main loop's repeating timers that fall due while
// a frame is drawn are kept: each fires once, in order, as soon as the frame is done. Ticks missed
// to the app's own work are still skipped (Timer.h). The timer whose callback draws is not owed
// its own ticks: its next tick is the first after the frame, so the ticks owed fire before the
// next frame is drawn. On a manual clock the work
// just runs (its time does not move meanwhile), so headless runs are unchanged.
//
//   frames_ = RunLoop::main().scheduleTimer(1.0 / 60, Timer::Repeats::Yes, [this](Timer&) {
//       FrameWork::run([this] { present(); });
//   });
//
// run() and the Firing marks are for the main thread; owedTick() may be asked from any thread.

#include <cstdint>
#include <functional>

namespace platform {

class Timer;

class FrameWork {
public:
    static void run(const std::function<void()>& draw);

    // For the main run loop: the tick a repeating timer that just fired `tick` fires next: `next`
    // (the first tick after now), or an earlier tick that fell due while a frame was drawn by
    // another timer's callback (or outside any).
    static std::uint64_t owedTick(const Timer* timer, double origin, double interval, std::uint64_t tick,
                                  std::uint64_t next);

    // For the main run loop: marks the timer whose callback runs, for as long as it lives.
    class Firing {
    public:
        explicit Firing(const Timer* timer);
        ~Firing();
        Firing(const Firing&) = delete;
        Firing& operator=(const Firing&) = delete;
        // The callback drew a frame: a repeating timer's next tick is then the first after the
        // frame, as a phone times a timer's next fire after its callback.
        bool drewFrame() const;

        struct Current {
            const Timer* timer = nullptr;
            bool drew = false;
        };

    private:
        Current outer_;
    };

    // Forgets the frames drawn so far (the main loop's reset).
    static void forget();
};

} // namespace platform
