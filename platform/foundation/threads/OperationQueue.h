#pragma once

// OperationQueue: runs Operations on an Executor, each once it is ready (its dependencies have
// finished, or it was cancelled), oldest first, at most maxConcurrentOperationCount at a time.
//
// The queue retains an operation from addOperation until it finishes. Observers (addObserver)
// hear that the list of operations changed, synchronously on the thread that changed it (the
// adding thread, or the thread an operation finished on). Thread-safe.

#include "platform/core/Object.h"
#include "platform/foundation/threads/Operation.h"
#include "platform/foundation/detail/ObserverList.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class Executor;

class OperationQueue final : public Object {
public:
    // No limit: every ready operation runs at once.
    static constexpr int kDefaultMaxConcurrentOperationCount = -1;
    using Observer = std::function<void(OperationQueue&)>;
    using ObserverId = std::uint64_t;

    // Operations run on `executor`, or on Executor::shared() at the time each one starts.
    static std::shared_ptr<OperationQueue> create(std::string name = {},
                                                  std::shared_ptr<Executor> executor = nullptr);

    const std::string& name() const { return name_; }

    // Raises NamedException(kInvalidArgument) for an operation that has finished, is running or
    // was already queued (an operation goes into one queue, once).
    void addOperation(const std::shared_ptr<Operation>& operation);
    void addOperations(const std::vector<std::shared_ptr<Operation>>& operations);

    // The operations added and not yet finished, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;
    void cancelAllOperations();

    int maxConcurrentOperationCount() const;
    void setMaxConcurrentOperationCount(int count);

    ObserverId addObserver(Observer observer);
    void removeObserver(ObserverId id);

    struct Private;
    OperationQueue(const Private&, std::string name, std::shared_ptr<Executor> executor);

private:
    struct Entry {
        std::shared_ptr<Operation> operation;
        bool started = false;
    };

    void startReady();
    void operationFinished(const Operation& operation);

    const std::string name_;
    const std::shared_ptr<Executor> executor_;

    mutable std::mutex mutex_; // guards the fields below; taken before any operation's own lock
    std::vector<Entry> entries_;
    int running_ = 0;
    int maxConcurrent_ = kDefaultMaxConcurrentOperationCount;

    detail::ObserverList<Observer> observers_;
};

} // namespace platform
