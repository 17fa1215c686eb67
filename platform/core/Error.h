#pragma once

// Error: a failure reported as a value ({domain, code, userInfo}), as the platform reports it.
// NamedException: a failure raised as an exception where the behaviour raises one.

#include "platform/core/Value.h"

#include <cstdint>
#include <stdexcept>
#include <string>

namespace platform {

struct Error {
    std::string domain;
    std::int64_t code = 0;
    Dictionary userInfo;

    static constexpr const char* kLocalizedDescriptionKey = "NSLocalizedDescription";

    static Error make(std::string domain, std::int64_t code, const std::string& description = {}) {
        Error e{std::move(domain), code, {}};
        if (!description.empty())
            e.userInfo.set(kLocalizedDescriptionKey, description);
        return e;
    }

    // The description under NSLocalizedDescription, else "The operation couldn't be completed. (domain error code.)".
    std::string localizedDescription() const {
        if (auto d = userInfo.find(kLocalizedDescriptionKey); d && d->isString())
            return *d->string();
        return "The operation couldn\xE2\x80\x99t be completed. (" + domain + " error " + std::to_string(code) + ".)";
    }
};

class NamedException : public std::runtime_error {
public:
    NamedException(std::string name, std::string reason)
        : std::runtime_error(name + ": " + reason), name_(std::move(name)), reason_(std::move(reason)) {}
    const std::string& name() const { return name_; }
    const std::string& reason() const { return reason_; }

    static constexpr const char* kInternalInconsistency = "NSInternalInconsistencyException";
    static constexpr const char* kInvalidArgument = "NSInvalidArgumentException";
    static constexpr const char* kRangeException = "NSRangeException";

private:
    std::string name_;
    std::string reason_;
};

} // namespace platform
