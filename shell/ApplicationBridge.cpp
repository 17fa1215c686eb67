/*
 * Keeps the network-activity flag in shared state and forwards it, along with URLs to open, to
 * whichever handlers are installed.
 */
#include "shell/ApplicationBridge.h"

#include "shell/detail/NetworkState.h"

// Replaces both handlers at once; a flag set earlier stays stored but is not sent to the new
// handler.
void ApplicationBridge::install(Handlers handlers) {
    shell::detail::networkState().bridge = std::move(handlers);
}

void ApplicationBridge::setNetworkActivityIndicatorVisible(bool visible) {
    auto& state = shell::detail::networkState();
    state.indicatorVisible = visible;
    if (state.bridge.setNetworkActivityIndicatorVisible)
        state.bridge.setNetworkActivityIndicatorVisible(visible);
}

bool ApplicationBridge::isNetworkActivityIndicatorVisible() {
    return shell::detail::networkState().indicatorVisible;
}

bool ApplicationBridge::openURL(const std::string& url) {
    auto& opener = shell::detail::networkState().bridge.openURL;
    // Calling an empty std::function would throw, hence the test.
    return opener ? opener(url) : false;
}
