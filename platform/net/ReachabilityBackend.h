#pragma once

// ReachabilityBackend: where Reachability reads the network's state. The status is read live at
// each question. Listeners hear, on any thread, that the status may have changed; the backend
// watches only while it has listeners. Installed through Services (the rtnetlink backend by
// default; FakeReachabilityBackend in tests).

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>

namespace platform {

enum class NetworkStatus { None = 0, Wifi = 1, Cellular = 2 };

// "none", "wifi" or "cellular".
std::string_view networkStatusName(NetworkStatus status);

class ReachabilityBackend {
public:
    using Listener = std::function<void()>;
    using ListenerId = std::uint64_t;

    virtual ~ReachabilityBackend() = default;

    virtual NetworkStatus currentStatus() = 0;

    // Thread-safe. A listener removed may still be running its last call on another thread.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

protected:
    // Calls every listener, outside the lock, on the calling thread.
    void notifyListeners();
    // Called when the first listener comes and when the last goes, under no lock of this class.
    virtual void startWatching() {}
    virtual void stopWatching() {}

private:
    std::mutex mutex_; // guards listeners_ and nextId_
    std::map<ListenerId, Listener> listeners_;
    ListenerId nextId_ = 1;
};

} // namespace platform
