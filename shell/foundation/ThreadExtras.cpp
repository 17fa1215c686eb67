/*
 * Guards code that must run on the main thread by throwing, so callers have no result to check.
 */
#include "shell/foundation/ThreadExtras.h"

#include "platform/core/Error.h"
#include "platform/foundation/threads/RunLoop.h"

void ensureMainThread() {
    if (!platform::RunLoop::isMainThread())
        throw platform::NamedException(platform::NamedException::kInternalInconsistency,
                                       "Not running on main thread");
}
