#pragma once

// InlineExecutor: runs each task at once on the calling thread (tests: background work becomes
// synchronous).

#include "platform/foundation/threads/Executor.h"

namespace platform {

class InlineExecutor final : public Executor {
public:
    void execute(Task task) override { task(); }
};

} // namespace platform
