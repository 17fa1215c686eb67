#include "platform/core/CoreState.h"

#include "platform/core/Terminate.h"
#include "platform/core/detail/CoreState.h"

namespace platform {

namespace detail {

CoreState& coreState() {
    // Never destroyed: logging and terminate may run while static objects are torn down at exit.
    static CoreState* state = new CoreState();
    return *state;
}

} // namespace detail

void resetCoreStateForTesting() {
    Random::resetShared();
    auto& s = detail::coreState();
    {
        std::lock_guard lock(s.logMutex);
        s.sinks.clear();
        s.logToStandardError = true;
    }
    resetTerminateHook();
}

} // namespace platform
