#pragma once

// QZReachabilityObserver: the shared answer to whether a network can be reached. The status is
// read from the platform at each question. Made on first use on the main thread, it watches
// "kQZNetworkReachabilityChangedNotification" from its internet reachability object, whose
// notifier runs on the main run loop.

#include "platform/core/Object.h"
#include "platform/foundation/Notification.h"
#include "platform/net/Reachability.h"

#include <memory>
#include <string_view>

inline constexpr const char* kQZNetworkReachabilityChangedNotification =
    platform::Reachability::kChangedNotification;

class QZReachabilityObserver : public platform::Object {
public:
    static std::shared_ptr<QZReachabilityObserver> sharedObserver();
    ~QZReachabilityObserver() override;

    // Reachable through Wi-Fi or a cellular network.
    bool hasInternetReachability() const;
    bool hasWifiInternetReachability() const;
    // The text in lower case: "none" needs nothing, "wifi" needs Wi-Fi, anything else the internet.
    bool hasRequiredConnectivity(std::string_view connectivity) const;

    const std::shared_ptr<platform::Reachability>& internetReach() const { return internetReach_; }
    std::string className() const override { return "QZReachabilityObserver"; }

    struct Private;
    explicit QZReachabilityObserver(const Private&);

private:
    void setUp();
    void reachabilityChanged(const platform::Notification& notification);

    std::shared_ptr<platform::Reachability> internetReach_;
};
