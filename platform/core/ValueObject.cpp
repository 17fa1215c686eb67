/*
 * Gives a boxed value its class name, counting booleans as numbers, and its text through format's
 * "%@".
 */
#include "platform/core/ValueObject.h"

#include "platform/core/Format.h"

namespace platform {

std::string ValueObject::className() const {
    if (value_.isNumber())
        return "NSNumber";
    if (value_.isString())
        return "NSString";
    return std::string(typeName(value_.type()));
}

std::string ValueObject::description() const {
    return format("%@", value_);
}

} // namespace platform
