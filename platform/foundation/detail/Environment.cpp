/*
 * Keeps one Environment, built at the first call and returned by reference.
 */
#include "platform/foundation/detail/Environment.h"

namespace platform::detail {

Environment& environment() {
    static Environment env;
    return env;
}

} // namespace platform::detail
