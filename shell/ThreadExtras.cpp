/*
 * Guards main-thread-only code by throwing an internal-inconsistency exception on any other
 * thread.
 */
#include "shell/ThreadExtras.h"

#include "platform/core/Error.h"
#include "platform/foundation/RunLoop.h"

void ensureMainThread() {
    if (!platform::RunLoop::isMainThread())
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "Not running on main thread");
}
