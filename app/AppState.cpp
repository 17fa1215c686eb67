#include "app/AppState.h"

#include "app/detail/AppState.h"

#include "shell/ShellState.h"

namespace app::detail {

AppState& appState() {
    // Never destroyed: a late call during static teardown still finds it.
    static auto* state = new AppState();
    return *state;
}

} // namespace app::detail

void resetAppStateForTesting() {
    resetShellStateForTesting();
    app::detail::appState() = {};
}
