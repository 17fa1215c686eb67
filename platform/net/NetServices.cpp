/*
 * Ties the two backend interfaces to factories for their default implementations.
 */
#include "platform/net/NetServices.h"

#include "platform/foundation/Services.h"
#include "platform/net/CurlHttpTransport.h"
#include "platform/net/LinuxReachabilityBackend.h"

#include <mutex>

namespace platform {

void registerNetServices() {
    static std::once_flag once;
    // Concurrent first callers wait here until both factories are registered, so each can look up
    // either backend on return.
    std::call_once(once, [] {
        Services::registerFactory<HttpTransport>([] { return std::make_shared<CurlHttpTransport>(); });
        Services::registerFactory<ReachabilityBackend>(
            [] { return std::make_shared<LinuxReachabilityBackend>(); });
    });
}

} // namespace platform
