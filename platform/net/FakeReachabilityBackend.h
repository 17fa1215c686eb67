#pragma once

// FakeReachabilityBackend: a ReachabilityBackend whose status the test sets. setStatus tells the
// listeners at once, on the calling thread, when the status changed; fireChange tells them
// without a change.

#include "platform/net/ReachabilityBackend.h"

#include <atomic>

namespace platform {

class FakeReachabilityBackend final : public ReachabilityBackend {
public:
    explicit FakeReachabilityBackend(NetworkStatus status = NetworkStatus::Wifi) : status_(status) {}

    NetworkStatus currentStatus() override { return status_.load(); }
    void setStatus(NetworkStatus status);
    void fireChange() { notifyListeners(); }
    bool isWatching() const { return watching_.load(); }

protected:
    void startWatching() override { watching_ = true; }
    void stopWatching() override { watching_ = false; }

private:
    std::atomic<NetworkStatus> status_;
    std::atomic<bool> watching_{false};
};

} // namespace platform
