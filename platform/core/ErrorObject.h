#pragma once

// ErrorObject: an Error carried where an object is expected, as the platform passes its errors:
// the object of a notification that reports a failure.
//
//   center.post("qzpurchaseproductdatafailed", ErrorObject::make(error));
//   auto error = std::dynamic_pointer_cast<ErrorObject>(n.object)->error();

#include "platform/core/Error.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>

namespace platform {

class ErrorObject final : public Object {
public:
    explicit ErrorObject(Error error) : error_(std::move(error)) {}
    static std::shared_ptr<ErrorObject> make(Error error) { return std::make_shared<ErrorObject>(std::move(error)); }

    const Error& error() const { return error_; }

    std::string className() const override { return "NSError"; }
    std::string description() const override { return error_.localizedDescription(); }

private:
    Error error_;
};

} // namespace platform
