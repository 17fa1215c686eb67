#pragma once

// The process-wide state of the shell's network classes, in one place (reset by
// resetShellNetworkStateForTesting). Main thread only, except the activity count's lock.

#include "shell/net/QZHttpProxyHelper.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class QZAsyncHttpRequest;
class QZReachabilityObserver;

namespace shell::detail {

struct RequestQueueState {
    static constexpr int kDefaultMaximum = 10;
    int maximum = kDefaultMaximum;
    int running = 0;
    // Request key -> the registered request (running or waiting); holds it.
    std::map<std::string, std::shared_ptr<QZAsyncHttpRequest>> registry;
    // Registered requests waiting to start, oldest first.
    std::deque<std::shared_ptr<QZAsyncHttpRequest>> pending;
};

struct ServerHost {
    std::string name; // "host" or "host:port"
    bool configured = false;
};

struct ProxyState {
    bool loaded = false;
    bool isActive = false;
    double lastCheck = 0;
    bool develSwitchOff = true;
    std::shared_ptr<QZHttpProxyHelper> sharedProxy;
    // By QZHttpProxyHelper::Host.
    std::array<ServerHost, 3> hosts{{{QZHttpProxyHelper::kDefaultPrimaryHost, false},
                                     {QZHttpProxyHelper::kDefaultFallbackHost, false},
                                     {QZHttpProxyHelper::kDefaultDevelopmentHost, false}}};
};

struct NetworkState {
    RequestQueueState requests;
    ProxyState proxy;
    std::mutex indicatorLock; // guards indicatorCount
    int indicatorCount = 0;
    std::shared_ptr<QZReachabilityObserver> observer;
};

NetworkState& networkState();

} // namespace shell::detail
