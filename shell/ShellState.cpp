#include "shell/ShellState.h"

#include "shell/detail/LogState.h"
#include "shell/detail/ShellState.h"

#include "shell/VessioAppDelegate.h"

namespace shell::detail {

ShellState& shellState() {
    // Never destroyed: a late call during static teardown still finds it.
    static auto* state = new ShellState();
    return *state;
}

} // namespace shell::detail

void resetShellStateForTesting() {
    shell::detail::resetLogStateForTesting();
    auto& state = shell::detail::shellState();
    std::lock_guard lock(state.mutex);
    state.appUUID.reset();
    state.vendorId.reset();
    state.doNotBackupFlagSupported.reset();
    state.appDelegate.reset();
}
