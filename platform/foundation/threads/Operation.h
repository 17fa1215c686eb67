#pragma once

// Operation: a unit of background work for an OperationQueue, with dependencies, cancellation
// and progress. Subclasses override main() (the work, run on an Executor thread); create() makes
// one from a block.
//
// Threads: the work runs where the queue's executor puts it. Observers (addObserver) are called
// synchronously on the thread that made the change. The progress handler and the completion
// block run later on the main loop, through RunLoop::main().post. Dependencies are retained; an
// operation is ready when every dependency has finished (whether it succeeded is the subclass's
// business) or when it is cancelled (it then finishes without running main()).
//
//   auto op = Operation::create("convert", [](Operation& self) {
//       for (int i = 1; i <= n && !self.isCancelled(); ++i) { step(i); self.setProgress(double(i) / n); }
//   });
//   op->setCompletionBlock([weak] { if (auto s = weak.lock()) s->converted(); });
//   queue->addOperation(op);

#include "platform/core/Object.h"
#include "platform/foundation/detail/ObserverList.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Operation : public Object {
public:
    enum class Change { Ready, Executing, Finished, Cancelled, Progress };
    using Observer = std::function<void(Operation&, Change)>;
    using ObserverId = std::uint64_t;
    using Work = std::function<void(Operation&)>;

    // An operation whose main() runs work (given the operation, to report progress and to look
    // at cancellation).
    static std::shared_ptr<Operation> create(std::string name, Work work);

    explicit Operation(std::string name = {}, Work work = {});
    ~Operation() override;

    std::string name() const;
    void setName(std::string name);

    // Dependencies are added before the operation starts.
    void addDependency(const std::shared_ptr<Operation>& operation);
    void removeDependency(const std::shared_ptr<Operation>& operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Thread-safe. A running operation goes on until its work looks at isCancelled().
    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    bool isReady() const;

    // Blocks the calling thread until the operation has finished or `seconds` of real time have
    // passed; whether it finished. Never on the thread its work runs on, nor on a thread its work
    // waits for.
    bool waitUntilFinished(double seconds) const;

    double progress() const;
    // Any thread: observers hear of it at once, the progress handler later on the main loop.
    void setProgress(double progress);
    void setProgressHandler(std::function<void(double)> handler);
    // Posted to the main loop once the operation has finished (also when cancelled), then released.
    void setCompletionBlock(std::function<void()> block);

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    // Runs the operation on the calling thread: finishes at once when cancelled, else marks it
    // executing, runs main() and, unless it is asynchronous, finishes it. An exception escaping
    // main() is dropped; the operation still finishes. An operation starts at most once.
    virtual void start();

protected:
    // The work; the base runs the block given to create().
    virtual void main();
    // An asynchronous operation goes on after main() returns and calls finish() itself.
    virtual bool isAsynchronous() const { return false; }
    void finish();

    void notify(Change change);

private:
    friend class OperationQueue;
    // Claims the operation for a queue; false when it is finished, running or already queued.
    bool markEnqueued();

    mutable std::mutex mutex_; // guards the fields below
    mutable std::condition_variable finishedChanged_;
    std::string name_;
    Work work_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    bool enqueued_ = false;
    bool started_ = false;
    bool executing_ = false;
    bool finished_ = false;
    bool cancelled_ = false;
    double progress_ = 0;
    std::shared_ptr<const std::function<void(double)>> progressHandler_;
    std::function<void()> completionBlock_;

    detail::ObserverList<Observer> observers_;
};

} // namespace platform
