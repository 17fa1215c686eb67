/*
 * Holds both states as function-local statics, which C++ initializes once even with several
 * threads.
 */
#include "platform/security/detail/SecurityState.h"

namespace platform::detail {

KeychainState& keychainState() {
    static KeychainState state;
    return state;
}

IdentityState& identityState() {
    static IdentityState state;
    return state;
}

} // namespace platform::detail
