#pragma once

// ValueObject: a Value carried where an object is expected, as the platform boxes numbers and
// strings: the object of a notification ("balanceChanged" sends the new balance), an element
// handed through an object-typed API.
//
//   center.post("balanceChanged", ValueObject::make(count));
//   int balance = std::dynamic_pointer_cast<ValueObject>(n.object)->value().asInt();

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <string>

namespace platform {

class ValueObject final : public Object {
public:
    explicit ValueObject(Value value) : value_(std::move(value)) {}
    static std::shared_ptr<ValueObject> make(Value value) {
        return std::make_shared<ValueObject>(std::move(value));
    }

    const Value& value() const { return value_; }

    // "NSNumber" for numbers, "NSString" for strings, else the value's kind.
    std::string className() const override;
    // The value's own text.
    std::string description() const override;

private:
    Value value_;
};

} // namespace platform
