#include "platform/foundation/threads/RunLoop.h"

#include "platform/foundation/threads/BackgroundActivity.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/FrameWork.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <unistd.h>

namespace platform {

struct RunLoop::Private {};
struct Timer::Private {};

namespace {

// Shorter repeat intervals would let one repeating timer hold a manual-clock run in place.
constexpr double kMinimumRepeatInterval = 0.0001;

// The first tick after `tick` whose time (origin + tick * interval) is later than now: a late
// repeating timer fires once and skips what it missed, keeping the phase of its schedule.
std::uint64_t nextTick(double origin, double interval, std::uint64_t tick, double now) {
    std::uint64_t next = tick + 1;
    auto at = [&](std::uint64_t k) { return origin + static_cast<double>(k) * interval; };
    if (at(next) > now)
        return next;
    next = std::max(next, static_cast<std::uint64_t>(std::floor((now - origin) / interval)) + 1);
    while (at(next) <= now)
        ++next;
    while (next > tick + 1 && at(next - 1) > now)
        --next;
    return next;
}

} // namespace

struct RunLoop::Impl {
    explicit Impl(bool main) : isMain(main), thread(std::this_thread::get_id()) {}

    const bool isMain;
    const std::thread::id thread; // worker loops: the thread that made the loop

    // Guards the fields below. Lock order: a loop's mutex, then a ManualClock's; alarms and tasks
    // run with neither held.
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Task> ready;
    // Timers on the system clock, by (fire date, sequence); manual-clock timers are clock alarms.
    std::map<std::pair<double, std::uint64_t>, std::shared_ptr<Timer>> queue;
    // Every valid scheduled timer and perform, retained until it fires for the last time or is
    // invalidated; keyed by identity.
    std::unordered_map<const Timer*, std::shared_ptr<Timer>> timers;
    std::uint64_t sequence = 0;
    int runDepth = 0;
    bool stopRequested = false;
    // A worker loop with work queued while it runs counts as background activity.
    bool busy = false;

    void enqueueLocked(Task task) {
        ready.push_back(std::move(task));
        if (!isMain && runDepth > 0 && !busy) {
            busy = true;
            BackgroundActivity::retain();
        }
        wake.notify_all();
    }

    // Clears the busy state; true when the caller must release it once the lock is dropped.
    bool becomeIdleLocked() { return std::exchange(busy, false); }
};

struct RunLoop::RunState {
    Mode mode;
    const std::function<bool()>* predicate;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<ManualClock> manual;
    bool hasEnd = false;
    double end = 0;                // monotonic end of the run (system clock)
    std::uint64_t endHostTime = 0; // the same on a manual clock
    bool ranAny = false;
};

// ---- loops and threads ----

RunLoop::RunLoop(const Private&, bool isMain) : impl_(std::make_unique<Impl>(isMain)) {}

RunLoop::~RunLoop() {
    clear();
}

RunLoop& RunLoop::main() {
    // Never destroyed: background threads joined during exit may still post or wake it.
    static const std::shared_ptr<RunLoop>& loop =
        *new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>(Private{}, true));
    return *loop;
}

RunLoop& RunLoop::current() {
    if (isMainThread())
        return main();
    thread_local std::shared_ptr<RunLoop> loop;
    if (!loop)
        loop = std::make_shared<RunLoop>(Private{}, false);
    return *loop;
}

bool RunLoop::isMainThread() {
    return ::gettid() == ::getpid();
}

void RunLoop::resetMain() {
    main().clear();
}

bool RunLoop::isCurrent() const {
    return impl_->isMain ? isMainThread() : std::this_thread::get_id() == impl_->thread;
}

void RunLoop::clear() {
    std::deque<Task> tasks;
    std::unordered_map<const Timer*, std::shared_ptr<Timer>> timers;
    std::vector<std::pair<std::shared_ptr<ManualClock>, ManualClock::AlarmId>> alarms;
    {
        std::lock_guard lock(impl_->mutex);
        tasks.swap(impl_->ready);
        timers.swap(impl_->timers);
        impl_->queue.clear();
        impl_->stopRequested = false;
        if (impl_->isMain)
            FrameWork::forget();
        for (auto& [key, timer] : timers) {
            timer->valid_ = false;
            if (timer->alarm_ != 0)
                alarms.emplace_back(timer->manualClock_.lock(), std::exchange(timer->alarm_, 0));
        }
    }
    // Outside the lock: dropped callbacks and tasks release what they captured, which may call
    // back into the loop; a dropped postAndWait releases its waiting thread.
    for (auto& [clock, id] : alarms)
        if (clock)
            clock->cancelAlarm(id);
    for (auto& [key, timer] : timers)
        timer->dropCallback();
}

// ---- posting ----

void RunLoop::post(Task fn) {
    std::lock_guard lock(impl_->mutex);
    impl_->enqueueLocked(std::move(fn));
}

namespace {

// What a postAndWait caller waits on. The posted task alone owns the Signal, so the wait ends
// when the task has run, and also when the loop drops it without running it.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
};

struct Signal {
    explicit Signal(std::shared_ptr<Completion> c) : completion(std::move(c)) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    std::shared_ptr<Completion> completion;
    std::exception_ptr error;
    ~Signal() {
        std::lock_guard lock(completion->mutex);
        completion->finished = true;
        completion->error = error;
        completion->done.notify_all();
    }
};

} // namespace

void RunLoop::postAndWait(Task fn) {
    if (isCurrent()) {
        fn();
        return;
    }
    auto completion = std::make_shared<Completion>();
    auto signal = std::make_shared<Signal>(completion);
    post([signal = std::move(signal), fn = std::move(fn)] {
        try {
            fn();
        } catch (...) {
            signal->error = std::current_exception();
        }
    });
    std::unique_lock lock(completion->mutex);
    completion->done.wait(lock, [&] { return completion->finished; });
    if (completion->error)
        std::rethrow_exception(completion->error);
}

void RunLoop::wakeUp() {
    std::lock_guard lock(impl_->mutex);
    impl_->wake.notify_all();
}

void RunLoop::stop() {
    std::lock_guard lock(impl_->mutex);
    if (impl_->runDepth > 0)
        impl_->stopRequested = true;
    impl_->wake.notify_all();
}

std::size_t RunLoop::scheduledTimerCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->timers.size();
}

std::size_t RunLoop::pendingTaskCount() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->ready.size();
}

// ---- timers and delayed performs ----

std::shared_ptr<Timer> RunLoop::makeTimer(double interval, Timer::Repeats repeats, Timer::Callback callback) {
    interval = std::max(interval, repeats == Timer::Repeats::Yes ? kMinimumRepeatInterval : 0.0);
    auto self = std::static_pointer_cast<RunLoop>(shared_from_this());
    return std::make_shared<Timer>(Timer::Private{}, self, interval, repeats, std::move(callback));
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, Timer::Repeats repeats,
                                              Timer::Callback callback) {
    auto timer = makeTimer(interval, repeats, std::move(callback));
    schedule(timer);
    return timer;
}

void RunLoop::performAfterDelay(std::shared_ptr<Object> target, double delay, Task fn, std::string key) {
    // The callback captures the target strongly: a delayed perform keeps its target alive until
    // it has run or is cancelled (invalidating the timer drops the callback).
    auto timer = makeTimer(delay, Timer::Repeats::No, [target, fn = std::move(fn)](Timer&) { fn(); });
    timer->performTarget_ = target;
    timer->performKey_ = std::move(key);
    timer->isPerform_ = true;
    schedule(timer);
}

void RunLoop::cancelPreviousPerformRequests(const Object* target) {
    cancelPerforms(target, nullptr);
}

void RunLoop::cancelPreviousPerformRequests(const Object* target, std::string_view key) {
    cancelPerforms(target, &key);
}

void RunLoop::cancelPerforms(const Object* target, const std::string_view* key) {
    if (!target)
        return;
    std::vector<std::shared_ptr<Timer>> cancelled;
    {
        std::lock_guard lock(impl_->mutex);
        for (auto& [id, timer] : impl_->timers) {
            if (timer->isPerform_ && timer->performTarget_.lock().get() == target &&
                (!key || timer->performKey_ == *key))
                cancelled.push_back(timer);
        }
    }
    for (auto& timer : cancelled)
        timer->invalidate();
}

void RunLoop::schedule(const std::shared_ptr<Timer>& timer) {
    auto clock = Clock::sharedPtr();
    if (clock->isManual()) {
        timer->usesManualClock_ = true;
        timer->manualClock_ = std::static_pointer_cast<ManualClock>(clock);
    }
    std::lock_guard lock(impl_->mutex);
    timer->origin_ = clock->monotonic();
    timer->tick_ = 1;
    impl_->timers.emplace(timer.get(), timer);
    reschedule(*timer);
}

// Arms the timer for its current tick. Called with the loop's mutex held.
void RunLoop::reschedule(Timer& timer) {
    double due = timer.origin_ + static_cast<double>(timer.tick_) * timer.interval_;
    timer.fireDate_ = due;
    auto found = impl_->timers.find(&timer);
    if (found == impl_->timers.end())
        return;
    auto shared = found->second;
    if (timer.usesManualClock_) {
        // Driven by the manual clock: the alarm only queues the timer on this loop, so it runs on
        // the loop's thread, in the clock's (due time, sequence) order.
        auto clock = timer.manualClock_.lock();
        if (!clock)
            return; // that clock is gone; the timer never fires
        std::weak_ptr<RunLoop> weakLoop = std::static_pointer_cast<RunLoop>(shared_from_this());
        std::weak_ptr<Timer> weakTimer = shared;
        timer.alarm_ = clock->addAlarm(due, [weakLoop, weakTimer] {
            auto loop = weakLoop.lock();
            auto fired = weakTimer.lock();
            if (!loop || !fired)
                return;
            std::lock_guard lock(loop->impl_->mutex);
            fired->alarm_ = 0;
            loop->impl_->enqueueLocked([loop = loop.get(), fired] { loop->fireScheduled(fired); });
        });
        return;
    }
    timer.sequence_ = ++impl_->sequence;
    impl_->queue.emplace(std::make_pair(due, timer.sequence_), std::move(shared));
}

void RunLoop::unschedule(Timer& timer) {
    std::shared_ptr<Timer> released; // dropped after the lock
    std::lock_guard lock(impl_->mutex);
    if (timer.alarm_ != 0) {
        if (auto clock = timer.manualClock_.lock())
            clock->cancelAlarm(timer.alarm_);
        timer.alarm_ = 0;
    }
    auto queued = impl_->queue.find(std::make_pair(timer.fireDate_.load(), timer.sequence_));
    if (queued != impl_->queue.end() && queued->second.get() == &timer)
        impl_->queue.erase(queued);
    if (auto found = impl_->timers.find(&timer); found != impl_->timers.end()) {
        released = std::move(found->second);
        impl_->timers.erase(found);
    }
}

void RunLoop::fireScheduled(const std::shared_ptr<Timer>& timer) {
    if (!timer->isValid())
        return;
    std::shared_ptr<const Timer::Callback> cb;
    if (timer->repeats_) {
        cb = timer->callback();
        auto manual = timer->manualClock_.lock();
        double now = manual ? manual->monotonic() : Clock::shared().monotonic();
        std::lock_guard lock(impl_->mutex);
        if (!timer->isValid())
            return;
        std::uint64_t next = nextTick(timer->origin_, timer->interval_, timer->tick_, now);
        // Frames drawn on the main thread stand for a phone's, drawn beside it: ticks due while
        // one was drawn are owed.
        if (!manual && impl_->isMain)
            next = FrameWork::owedTick(timer.get(), timer->origin_, timer->interval_, timer->tick_, next);
        timer->tick_ = next;
        reschedule(*timer);
    } else {
        cb = timer->takeCallback();
        timer->invalidate();
    }
    if (cb && *cb) {
        std::optional<FrameWork::Firing> firing;
        if (impl_->isMain)
            firing.emplace(timer.get());
        (*cb)(*timer);
        if (!firing || !firing->drewFrame() || !timer->repeats_)
            return;
        // The callback drew a frame: the ticks that fell due meanwhile are skipped, so the ticks
        // other timers are owed fire before it draws again.
        const double now = Clock::shared().monotonic();
        std::shared_ptr<Timer> keep; // dropped after the lock
        std::lock_guard lock(impl_->mutex);
        if (!timer->isValid() || timer->fireDate_ > now)
            return;
        auto queued = impl_->queue.find(std::make_pair(timer->fireDate_.load(), timer->sequence_));
        if (queued == impl_->queue.end() || queued->second != timer)
            return;
        keep = std::move(queued->second);
        impl_->queue.erase(queued);
        timer->tick_ = nextTick(timer->origin_, timer->interval_, timer->tick_ - 1, now);
        reschedule(*timer);
    }
}

// ---- running ----

void RunLoop::run() {
    runLoop(Mode::Forever, 0, nullptr);
}

void RunLoop::runFor(double seconds) {
    runLoop(Mode::For, seconds, nullptr);
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeout) {
    runLoop(Mode::Until, timeout, &predicate);
    return predicate();
}

void RunLoop::runUntilIdle() {
    runLoop(Mode::Idle, 0, nullptr);
}

bool RunLoop::runOnce() {
    return runLoop(Mode::Once, 0, nullptr);
}

void RunLoop::waitForBackgroundWork() {
    runLoop(Mode::Background, 0, nullptr);
}

bool RunLoop::runLoop(Mode mode, double seconds, const std::function<bool()>* predicate) {
    assert(isCurrent() && "a run loop runs on its own thread");
    RunState state{mode, predicate, Clock::sharedPtr(), nullptr};
    if (state.clock->isManual())
        state.manual = std::static_pointer_cast<ManualClock>(state.clock);
    state.hasEnd = mode == Mode::For || mode == Mode::Until;
    seconds = std::max(seconds, 0.0);
    if (state.manual)
        state.endHostTime = state.manual->hostTime() + Clock::secondsToHostTime(seconds);
    else
        state.end = state.clock->monotonic() + seconds;

    {
        std::lock_guard lock(impl_->mutex);
        ++impl_->runDepth;
        if (!impl_->isMain && !impl_->ready.empty() && !impl_->busy) {
            impl_->busy = true;
            BackgroundActivity::retain();
        }
    }
    ManualClock::AlarmId deadlineAlarm = 0;
    if (state.manual && !impl_->isMain && state.hasEnd && state.endHostTime > state.manual->hostTime()) {
        // A worker loop does not move the manual clock: the driver's alarm wakes it at the end.
        std::weak_ptr<RunLoop> weakLoop = std::static_pointer_cast<RunLoop>(shared_from_this());
        deadlineAlarm = state.manual->addAlarm(Clock::hostTimeToSeconds(state.endHostTime), [weakLoop] {
            if (auto loop = weakLoop.lock())
                loop->wakeUp();
        });
    }
    struct Exit {
        RunLoop& loop;
        RunState& state;
        ManualClock::AlarmId alarm;
        ~Exit() {
            if (alarm != 0)
                state.manual->cancelAlarm(alarm);
            bool release = false;
            {
                std::lock_guard lock(loop.impl_->mutex);
                if (--loop.impl_->runDepth == 0) {
                    release = loop.impl_->becomeIdleLocked();
                    loop.impl_->stopRequested = false;
                }
            }
            if (release)
                BackgroundActivity::release();
        }
    } exit{*this, state, deadlineAlarm};

    if (mode == Mode::Once) {
        if (state.manual && impl_->isMain)
            while (state.manual->fireNextAlarm(state.manual->hostTime())) {
            }
        runReady(state, true);
        return state.ranAny;
    }
    if (state.manual && impl_->isMain)
        return driveManualMain(state, *state.manual);
    return driveWaiting(state);
}

bool RunLoop::shouldReturn(RunState& state) {
    {
        std::lock_guard lock(impl_->mutex);
        if (impl_->stopRequested) {
            impl_->stopRequested = false;
            return true;
        }
    }
    return state.predicate && (*state.predicate)();
}

// Runs ready tasks (and, on the system clock, moves due timers into them) until none is left,
// or only those ready on entry when onlyOnePass. On the system clock a run with an end stops
// once it has passed and the tasks ready on entry have run: work posted as fast as it is run
// (a download's data) would otherwise hold the run long past its end. True when the run must
// return.
bool RunLoop::runReady(RunState& state, bool onlyOnePass) {
    std::size_t left = std::numeric_limits<std::size_t>::max();
    std::size_t fromEntry = 0; // tasks ready on entry not yet run
    bool first = true;
    while (true) {
        if (shouldReturn(state))
            return true;
        Task task;
        {
            double now = state.manual ? 0 : state.clock->monotonic();
            std::lock_guard lock(impl_->mutex);
            while (!state.manual && !impl_->queue.empty() && impl_->queue.begin()->first.first <= now) {
                auto timer = std::move(impl_->queue.begin()->second);
                impl_->queue.erase(impl_->queue.begin());
                impl_->enqueueLocked([this, timer = std::move(timer)] { fireScheduled(timer); });
            }
            if (std::exchange(first, false)) {
                fromEntry = impl_->ready.size();
                if (onlyOnePass)
                    left = fromEntry;
            }
            if (left == 0 || impl_->ready.empty())
                return false;
            if (!state.manual && state.hasEnd && fromEntry == 0 && now >= state.end)
                return false;
            task = std::move(impl_->ready.front());
            impl_->ready.pop_front();
            --left;
            fromEntry -= fromEntry > 0;
        }
        state.ranAny = true;
        task();
    }
}

// The main loop on a manual clock: steps the clock from one due alarm to the next, running what
// became ready after each step, and waits for background activity before every step.
bool RunLoop::driveManualMain(RunState& state, ManualClock& clock) {
    auto waitFor = [this](auto&& condition) {
        std::unique_lock lock(impl_->mutex);
        impl_->wake.wait(lock, [&] { return !impl_->ready.empty() || impl_->stopRequested || condition(); });
    };
    while (true) {
        if (runReady(state, false))
            return true;
        if (!BackgroundActivity::isIdle()) {
            waitFor([] { return BackgroundActivity::isIdle(); });
            continue;
        }
        if (state.mode == Mode::Background)
            return false;
        std::uint64_t limit = state.hasEnd                  ? state.endHostTime
                              : state.mode == Mode::Forever ? std::numeric_limits<std::uint64_t>::max()
                                                            : clock.hostTime();
        if (clock.fireNextAlarm(limit))
            continue;
        if (state.hasEnd && clock.hostTime() < state.endHostTime) {
            // Alarms added since by another thread fire on the way.
            clock.advanceToHostTime(state.endHostTime);
            continue;
        }
        if (state.mode == Mode::Forever) {
            waitFor([] { return false; });
            continue;
        }
        return false;
    }
}

// Any loop on the system clock, and worker loops on a manual clock: runs what is ready, then
// waits for a post, the next timer or the end of the run.
bool RunLoop::driveWaiting(RunState& state) {
    while (true) {
        if (runReady(state, false))
            return true;
        if (state.mode == Mode::Idle || state.mode == Mode::Background) {
            if (!impl_->isMain || BackgroundActivity::isIdle())
                return false;
            std::unique_lock lock(impl_->mutex);
            impl_->wake.wait(lock, [&] {
                return !impl_->ready.empty() || impl_->stopRequested || BackgroundActivity::isIdle();
            });
            continue;
        }
        bool ended = state.hasEnd && (state.manual ? state.manual->hostTime() >= state.endHostTime
                                                   : state.clock->monotonic() >= state.end);
        if (ended)
            return false;
        double now = state.manual ? 0 : state.clock->monotonic();
        std::unique_lock lock(impl_->mutex);
        if (!impl_->ready.empty() || impl_->stopRequested)
            continue;
        if (impl_->becomeIdleLocked()) {
            lock.unlock();
            BackgroundActivity::release();
            continue;
        }
        auto wakeCondition = [&] { return !impl_->ready.empty() || impl_->stopRequested; };
        if (state.manual) {
            // The driver's alarms queue this loop's timers and wake it at the end of the run.
            impl_->wake.wait(lock, [&] {
                return wakeCondition() || (state.hasEnd && state.manual->hostTime() >= state.endHostTime);
            });
            continue;
        }
        double until = state.hasEnd ? state.end : std::numeric_limits<double>::infinity();
        if (!impl_->queue.empty())
            until = std::min(until, impl_->queue.begin()->first.first);
        if (until <= now)
            continue;
        if (std::isinf(until))
            impl_->wake.wait(lock, wakeCondition);
        else
            impl_->wake.wait_for(lock, std::chrono::duration<double>(until - now), wakeCondition);
    }
}

} // namespace platform
