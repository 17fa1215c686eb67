#pragma once

// RunLoop: runs posted work, timers and delayed performs on one thread. Everything user-visible
// runs on the main loop (RunLoop::main(), bound to the process's main thread); a worker thread
// may run a loop of its own (RunLoop::current() there). Not for audio threads: an audio thread
// never waits for a loop.
//
// Time comes from Clock::shared(), read when a timer is scheduled and when a loop runs:
//  - SystemClock (the app): the loop waits on a condition variable until the next timer, a post
//    or the end of the run, in wall time.
//  - ManualClock (tests, headless runs): the main loop drives the clock. runFor(dt) steps the
//    clock to each due event in turn (its timers and performs, and the clock's other alarms,
//    such as the virtual audio device's) in (due time, sequence) order, running posted work
//    after each step, as fast as it can. Before each step it waits, in wall time, while
//    BackgroundActivity is not idle, running what is posted meanwhile, so background threads
//    take no clock time. A worker thread's loop never moves the manual clock: its timers fire
//    when the main loop's driver reaches them.
// Install the clock before scheduling; timers scheduled under another clock do not carry over
// (tests reset the main loop when they install a clock).
//
//   RunLoop::main().post([weak] { if (auto self = weak.lock()) self->reply(); });
//   RunLoop::main().performAfterDelay(shared_from_this(), 1.0, [this] { saveNow(); }, "save");

#include "platform/core/Object.h"
#include "platform/foundation/threads/Timer.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace platform {

class ManualClock;

class RunLoop final : public Object {
public:
    using Task = std::function<void()>;

    // The process's main loop.
    static RunLoop& main();
    // The calling thread's loop: the main loop on the main thread, else one made for the thread.
    static RunLoop& current();
    static bool isMainThread();
    // Test-only: drops every timer, delayed perform and post of the main loop (a thread blocked in
    // postAndWait is released) and clears a pending stop.
    static void resetMain();

    // Whether the calling thread is this loop's thread.
    bool isCurrent() const;

    // Queues fn to run on the loop's thread; never runs it inline. Thread-safe.
    void post(Task fn);
    // Runs fn on the loop's thread and returns when it has run: inline when called on that thread,
    // else posted and waited for (rethrowing what fn threw). For worker threads only: never while
    // holding a lock the loop's thread may take, never from an audio thread. Returns without
    // running fn when the loop drops it (resetMain).
    void postAndWait(Task fn);

    // Schedules callback after `interval` seconds (then every interval when repeating; intervals
    // below 0.1 ms are raised to it). Thread-safe; the callback runs on the loop's thread.
    std::shared_ptr<Timer> scheduleTimer(double interval, Timer::Repeats repeats, Timer::Callback callback);

    // Runs fn after `delay` seconds on the loop's thread. The target is retained until fn has run
    // or the request is cancelled; key names the request for cancellation. Thread-safe.
    void performAfterDelay(std::shared_ptr<Object> target, double delay, Task fn, std::string key = {});
    // Cancels the pending performs of target (with the given key only, in the second form) and
    // releases what they retain. Thread-safe.
    void cancelPreviousPerformRequests(const Object* target);
    void cancelPreviousPerformRequests(const Object* target, std::string_view key);
    void cancelPreviousPerformRequests(const std::shared_ptr<Object>& target) {
        cancelPreviousPerformRequests(target.get());
    }
    void cancelPreviousPerformRequests(const std::shared_ptr<Object>& target, std::string_view key) {
        cancelPreviousPerformRequests(target.get(), key);
    }

    // The run calls below are made on the loop's thread; they may nest (a task may run the loop).
    // An exception thrown by a task leaves the run call and reaches its caller.

    // Runs until stop().
    void run();
    // Runs for `seconds` of clock time.
    void runFor(double seconds);
    // Runs until predicate holds (checked before anything runs and after each task) or `timeout`
    // seconds of clock time have passed; returns the predicate's last answer.
    bool runUntil(const std::function<bool()>& predicate, double timeout);
    // Runs posted work and the timers already due, until none is left, without moving time: it
    // never waits for a future timer (a timer that is due again at once, with a zero delay, keeps
    // it running). The main loop also waits for background activity to finish first, running
    // what it posts.
    void runUntilIdle();
    // Runs the work ready on entry (posts and due timers) without waiting or moving time; true
    // when anything ran.
    bool runOnce();
    // Main loop: runs posted work until BackgroundActivity is idle; time does not move.
    void waitForBackgroundWork();
    // Makes the innermost run call of this loop return after its current task. Thread-safe.
    void stop();

    // Wakes a waiting run call so that it looks at its state again. Thread-safe.
    void wakeUp();

    // Pending timers and performs (valid ones), and queued tasks; for tests and diagnostics.
    std::size_t scheduledTimerCount() const;
    std::size_t pendingTaskCount() const;

    struct Private;
    RunLoop(const Private&, bool isMain);
    ~RunLoop() override;

private:
    friend class Timer;
    struct Impl;
    struct RunState;

    std::shared_ptr<Timer> makeTimer(double interval, Timer::Repeats repeats, Timer::Callback callback);
    void schedule(const std::shared_ptr<Timer>& timer);
    void reschedule(Timer& timer);
    void unschedule(Timer& timer);
    void fireScheduled(const std::shared_ptr<Timer>& timer);
    void cancelPerforms(const Object* target, const std::string_view* key);
    void clear();

    enum class Mode { Forever, For, Until, Idle, Once, Background };
    bool runLoop(Mode mode, double seconds, const std::function<bool()>* predicate);
    bool drive(RunState& state);
    bool driveManualMain(RunState& state, ManualClock& clock);
    bool driveWaiting(RunState& state);
    bool runReady(RunState& state, bool onlyOnePass);
    bool shouldReturn(RunState& state);

    std::unique_ptr<Impl> impl_;
};

} // namespace platform
