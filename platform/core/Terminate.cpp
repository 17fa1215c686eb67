/*
 * Ends the process or, with a hook set, calls the hook and throws instead, so terminate() returns
 * on neither path.
 */
#include "platform/core/Terminate.h"

#include "platform/core/detail/CoreState.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void terminate(int code) {
    std::function<void(int)> hook;
    {
        auto& s = detail::coreState();
        std::lock_guard lock(s.terminateMutex);
        // Copied so that the hook runs unlocked and may set or reset the hook itself.
        hook = s.terminateHook;
    }
    if (hook) {
        hook(code);
        throw TerminateCalled(code);
    }
    std::fflush(nullptr);
    std::exit(code);
}

void setTerminateHook(std::function<void(int code)> hook) {
    auto& s = detail::coreState();
    std::lock_guard lock(s.terminateMutex);
    s.terminateHook = std::move(hook);
}

void resetTerminateHook() { setTerminateHook(nullptr); }

} // namespace platform
