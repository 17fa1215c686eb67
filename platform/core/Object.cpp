/*
 * Builds an object's default text from its virtual className() and its address.
 */
#include "platform/core/Object.h"

#include <cstdio>

namespace platform {

std::string Object::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ">";
}

} // namespace platform
