/*
 * The status is stored before the listeners run, so one that asks back sees it.
 */
#include "platform/net/FakeReachabilityBackend.h"

namespace platform {

void FakeReachabilityBackend::setStatus(NetworkStatus status) {
    if (status_.exchange(status) != status)
        notifyListeners();
}

} // namespace platform
