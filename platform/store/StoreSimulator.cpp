#include "platform/store/StoreSimulator.h"

#include "platform/foundation/Services.h"

#include <mutex>

namespace platform {

std::shared_ptr<StoreService> StoreService::current() {
    // Registered on first use rather than by a static initialiser, which a static library may
    // leave out of the program.
    static std::once_flag registered;
    std::call_once(registered, [] {
        Services::registerFactory<StoreService>([] { return std::make_shared<StoreSimulator>(); });
    });
    return Services::get<StoreService>();
}

} // namespace platform
