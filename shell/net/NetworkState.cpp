#include "shell/net/NetworkStateTesting.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/detail/NetworkState.h"

#include <utility>

namespace shell::detail {

NetworkState& networkState() {
    static NetworkState state;
    return state;
}

} // namespace shell::detail

void resetShellNetworkStateForTesting() {
    auto& state = shell::detail::networkState();
    // Taken out before they go: a request dropped here cancels its transfer and may look at the
    // state while it does.
    auto requests = std::exchange(state.requests, {});
    auto proxy = std::exchange(state.proxy, {});
    auto observer = std::exchange(state.observer, nullptr);
    {
        std::lock_guard lock(state.indicatorLock);
        state.indicatorCount = 0;
    }
}
