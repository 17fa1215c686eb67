/*
 * Counts running network requests in the shared network state and shows the platform's activity
 * indicator while the count is above zero. Each change goes through one helper, which edits the
 * count under the lock and then passes the result to the application.
 */
#include "shell/net/QZNetworkActivityIndicator.h"

#include "shell/detail/NetworkState.h"

#include "platform/ui/app/Application.h"

namespace {

template <class Change> void update(Change change) {
    auto& state = shell::detail::networkState();
    bool visible = false;
    {
        // The scope ends the lock before the application is called, so the platform call runs
        // without it.
        std::lock_guard lock(state.indicatorLock);
        change(state.indicatorCount);
        visible = state.indicatorCount > 0;
    }
    platform::Application::shared().setNetworkActivityIndicatorVisible(visible);
}

} // namespace

void QZNetworkActivityIndicator::init() {
    update([](int& count) { count = 0; });
}

void QZNetworkActivityIndicator::on() {
    update([](int& count) { ++count; });
}

void QZNetworkActivityIndicator::off() {
    update([](int& count) {
        // An unmatched off at 0 leaves 0, so the next on still shows the indicator.
        if (count > 0)
            --count;
    });
}

int QZNetworkActivityIndicator::count() {
    auto& state = shell::detail::networkState();
    std::lock_guard lock(state.indicatorLock);
    return state.indicatorCount;
}
