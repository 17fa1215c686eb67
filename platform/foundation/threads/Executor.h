#pragma once

// Executor: where background work runs. The app uses a ThreadExecutor (real threads); tests
// install an InlineExecutor (runs each task at once on the caller's thread) or a ManualExecutor
// (queues tasks until the test runs them). Background work reports back with
// RunLoop::main().post, capturing a weak reference so the reply is dropped when the requester
// is gone.
//
//   Executor::shared().execute([weak, path] {
//       auto result = convert(path);
//       RunLoop::main().post([weak, result] { if (auto self = weak.lock()) self->converted(result); });
//   });

#include "platform/core/Object.h"

#include <functional>
#include <memory>

namespace platform {

class Executor : public Object {
public:
    using Task = std::function<void()>;

    // Runs task in the background (or as the executor decides). Thread-safe.
    virtual void execute(Task task) = 0;

    // The process-wide executor (a ThreadExecutor until one is installed).
    static Executor& shared();
    static std::shared_ptr<Executor> sharedPtr();
    static void setShared(std::shared_ptr<Executor> executor);
    // Test-only: back to a fresh ThreadExecutor (the previous one finishes its running tasks).
    static void resetShared();
};

} // namespace platform
