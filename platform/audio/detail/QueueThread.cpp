/*
 * Runs posted tasks one after another on a single worker thread, then a service routine, and
 * sleeps on an atomic counter when a pass found no tasks. The QueueThread object and the worker
 * share one State: tasks, service and the exit flag change under its mutex, while the counter is
 * bumped without it. Each entry carries its activity token and an optional completion, and
 * finish() settles both whether the task ran or was dropped. Tasks, the service routine and
 * finish() are run with the mutex released, so they may post or shut down themselves.
 */
#include "platform/audio/detail/QueueThread.h"

#include "platform/foundation/threads/BackgroundActivity.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <utility>

namespace platform::detail {

namespace {

// Signals a waiter in postAndWait whether the task ran or was dropped.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;

    void finish() {
        std::lock_guard lock(mutex);
        finished = true;
        done.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return finished; });
    }
};

struct Entry {
    QueueThread::Task task;
    BackgroundActivity::Token activity;
    std::shared_ptr<Completion> completion;

    // Dropped or run, the waiter hears of it and the activity ends.
    void finish() {
        // The task goes first, so what it captured is destroyed before the waiter wakes, and a
        // postAndWait caller may then free things those captures referred to. The activity still
        // counts while these destructors run.
        task = nullptr;
        activity.reset();
        if (completion)
            completion->finish();
    }
};

} // namespace

struct QueueThread::State {
    std::string name;
    // Kept outside the mutex so that wake() takes no lock. Only a change of value matters, so
    // wrapping around does no harm.
    std::atomic<std::uint32_t> wakeSeq{0};

    std::mutex mutex; // guards the fields below
    std::deque<Entry> tasks;
    std::shared_ptr<Task> service;
    bool exiting = false;

    void wake() {
        wakeSeq.fetch_add(1, std::memory_order_acq_rel);
        wakeSeq.notify_one();
    }
    // Queues the entry, or finishes it at once once shut down (a waiter is released then).
    void push(Entry entry) {
        // Carries the decision out of the locked block: finishing a rejected entry destroys its
        // task, and a captured object's destructor could need this same mutex.
        bool queued = false;
        {
            std::lock_guard lock(mutex);
            if (!exiting) {
                tasks.push_back(std::move(entry));
                queued = true;
            }
        }
        if (queued)
            wake();
        else
            entry.finish();
    }
};

QueueThread::QueueThread(std::string name) : state_(std::make_shared<State>()) {
    state_->name = std::move(name);
    // The thread gets its own reference to the state, which keeps it alive after a detach even
    // when the QueueThread is already gone.
    thread_ = std::thread(&QueueThread::run, state_);
    id_ = thread_.get_id();
}

QueueThread::~QueueThread() {
    shutdown();
}

void QueueThread::run(std::shared_ptr<State> state) {
    // Linux accepts at most 15 characters plus the terminator and rejects a longer name outright,
    // hence the cut.
    pthread_setname_np(pthread_self(), state->name.substr(0, 15).c_str());
    std::deque<Entry> batch;
    for (;;) {
        // Read before the tasks are taken, so no wake-up is lost. If this reads 7 and a post
        // raises the count to 8 after the swap, the wait on 7 below returns at once and the next
        // pass finds the task.
        const std::uint32_t seen = state->wakeSeq.load(std::memory_order_acquire);
        std::shared_ptr<Task> service;
        {
            std::lock_guard lock(state->mutex);
            if (state->exiting)
                break;
            batch.swap(state->tasks);
            service = state->service;
        }
        const bool ranAny = !batch.empty();
        while (!batch.empty()) {
            Entry entry = std::move(batch.front());
            batch.pop_front();
            bool exiting;
            {
                // Looked up again for each task, because an earlier one in the batch, or another
                // thread, may have called shutdown(). The rest of the batch is then finished
                // without being run.
                std::lock_guard lock(state->mutex);
                exiting = state->exiting;
            }
            if (!exiting)
                entry.task();
            entry.finish();
        }
        if (service && *service)
            (*service)();
        // A pass that ran tasks goes round once more before sleeping.
        if (!ranAny)
            state->wakeSeq.wait(seen, std::memory_order_acquire);
    }
    // Whatever was posted after shutdown began.
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(state->mutex);
        dropped.swap(state->tasks);
        state->service.reset();
    }
    for (Entry& entry : dropped)
        entry.finish();
}

void QueueThread::post(Task task) {
    state_->push(Entry{std::move(task), BackgroundActivity::begin(), nullptr});
}

void QueueThread::postAndWait(Task task) {
    // Waiting here would block the very thread that has to run the task. The inline call therefore
    // overtakes tasks already queued.
    if (isCurrent()) {
        bool exiting;
        {
            std::lock_guard lock(state_->mutex);
            exiting = state_->exiting;
        }
        if (!exiting)
            task();
        return;
    }
    auto completion = std::make_shared<Completion>();
    state_->push(Entry{std::move(task), BackgroundActivity::begin(), completion});
    completion->wait();
}

void QueueThread::wake() {
    state_->wake();
}

void QueueThread::setService(Task service) {
    auto routine = service ? std::make_shared<Task>(std::move(service)) : nullptr;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->exiting)
            return;
        // A pass under way holds its own reference to the previous routine, so that one may still
        // run once after this returns.
        state_->service = std::move(routine);
    }
    state_->wake();
}

bool QueueThread::isCurrent() const {
    return id_.load() == std::this_thread::get_id();
}

void QueueThread::shutdown() {
    std::deque<Entry> dropped;
    {
        std::lock_guard lock(state_->mutex);
        // Only the first call gets past this point, so the thread is joined or detached once; the
        // destructor's call after an explicit shutdown() ends here.
        if (state_->exiting)
            return;
        state_->exiting = true;
        dropped.swap(state_->tasks);
        state_->service.reset();
    }
    state_->wake();
    for (Entry& entry : dropped)
        entry.finish();
    // A callback that disposes its own queue cannot wait for itself: the thread ends when it returns.
    if (isCurrent())
        thread_.detach();
    else
        thread_.join();
}

} // namespace platform::detail
