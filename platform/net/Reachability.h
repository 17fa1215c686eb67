#pragma once

// Reachability: whether the internet can be reached, and how. The status is read from the backend
// at each question; nothing is cached. Its notifier, started on a run loop, posts
// kChangedNotification on the default notification centre, with the Reachability as object, on
// that loop each time the status changes.

#include "platform/core/Object.h"
#include "platform/net/ReachabilityBackend.h"

#include <memory>

namespace platform {

class RunLoop;

class Reachability final : public Object {
public:
    static constexpr const char* kChangedNotification = "kQZNetworkReachabilityChangedNotification";

    // Over the backend installed in Services (rtnetlink by default).
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> create(std::shared_ptr<ReachabilityBackend> backend);
    ~Reachability() override;

    NetworkStatus currentReachabilityStatus() const;

    // Starts posting changes on the calling thread's run loop; false without a backend.
    bool startNotifier();
    void stopNotifier();

    std::string className() const override { return "Reachability"; }

    struct Private;
    Reachability(const Private&, std::shared_ptr<ReachabilityBackend> backend);

private:
    void statusMayHaveChanged();

    std::shared_ptr<ReachabilityBackend> backend_;
    ReachabilityBackend::ListenerId listener_ = 0;
    NetworkStatus lastStatus_ = NetworkStatus::None; // as last posted, on the notifier's loop
};

} // namespace platform
