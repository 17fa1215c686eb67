/*
 * Holds the process-wide executor in a slot guarded by a mutex, starting with a ThreadExecutor
 * made on first use. Readers copy the pointer under the lock and use the executor outside it.
 */
#include "platform/foundation/threads/Executor.h"

#include "platform/foundation/threads/ThreadExecutor.h"

#include <cassert>
#include <mutex>
#include <utility>

namespace platform {

namespace {

std::mutex& sharedExecutorMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<Executor>& sharedExecutorSlot() {
    static std::shared_ptr<Executor> executor = std::make_shared<ThreadExecutor>();
    return executor;
}

} // namespace

Executor& Executor::shared() {
    // The temporary pointer ends here, so the reference lasts only while the slot or another owner
    // keeps the executor; sharedPtr() suits callers during whose work it may be replaced.
    return *sharedPtr();
}

std::shared_ptr<Executor> Executor::sharedPtr() {
    std::lock_guard lock(sharedExecutorMutex());
    return sharedExecutorSlot();
}

void Executor::setShared(std::shared_ptr<Executor> executor) {
    assert(executor && "the shared executor cannot be null");
    std::shared_ptr<Executor> previous; // released after the lock: a ThreadExecutor joins its threads
    {
        std::lock_guard lock(sharedExecutorMutex());
        previous = std::exchange(sharedExecutorSlot(), std::move(executor));
    }
}

void Executor::resetShared() {
    setShared(std::make_shared<ThreadExecutor>());
}

} // namespace platform
