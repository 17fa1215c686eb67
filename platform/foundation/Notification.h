#pragma once

// Notification: what NotificationCenter delivers. The object is the sender (or null); userInfo
// carries the details.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <string>

namespace platform {

struct Notification {
    std::string name;
    std::shared_ptr<Object> object;
    Dictionary userInfo;
};

} // namespace platform
