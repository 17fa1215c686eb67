/*
 * Keeps the table of listeners and ties watching to its size: the first listener in starts the
 * subclass's watch and the last one out stops it. Notification works on a copy of the table.
 */
#include "platform/net/ReachabilityBackend.h"

#include <vector>

namespace platform {

std::string_view networkStatusName(NetworkStatus status) {
    switch (status) {
    case NetworkStatus::Wifi:
        return "wifi";
    case NetworkStatus::Cellular:
        return "cellular";
    case NetworkStatus::None:
        break;
    }
    return "none";
}

ReachabilityBackend::ListenerId ReachabilityBackend::addListener(Listener listener) {
    bool first = false;
    ListenerId id = 0;
    {
        std::lock_guard lock(mutex_);
        first = listeners_.empty();
        id = nextId_++;
        listeners_.emplace(id, std::move(listener));
    }
    if (first)
        startWatching();
    return id;
}

void ReachabilityBackend::removeListener(ListenerId id) {
    bool last = false;
    {
        std::lock_guard lock(mutex_);
        // An unknown or already removed id erases nothing, so it cannot stop the watch.
        last = listeners_.erase(id) > 0 && listeners_.empty();
    }
    if (last)
        stopWatching();
}

void ReachabilityBackend::notifyListeners() {
    // The copy lets a listener add or remove listeners during its call without deadlocking on
    // mutex_.
    std::vector<Listener> snapshot;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, listener] : listeners_)
            snapshot.push_back(listener);
    }
    for (const auto& listener : snapshot)
        listener();
}

} // namespace platform
