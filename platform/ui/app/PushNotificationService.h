#pragma once

// PushNotificationService: the push provider the Application asks for a device token when the
// app registers for remote notifications, installed through Services. The default backend is a
// PushNotificationSimulator, which answers a token (or, when told, an error) and records every
// request.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <functional>
#include <variant>

namespace platform {

// Remote-notification types, as a mask.
enum RemoteNotificationType : unsigned {
    kRemoteNotificationTypeNone = 0,
    kRemoteNotificationTypeBadge = 1,
    kRemoteNotificationTypeSound = 2,
    kRemoteNotificationTypeAlert = 4,
};

class PushNotificationService : public Object {
public:
    // The device token, or why there is none.
    using Answer = std::variant<Data, Error>;

    // Asks for a device token for the given types. `reply` is called exactly once, on the main
    // run loop and never inline.
    virtual void registerDevice(unsigned types, std::function<void(Answer)> reply) = 0;
};

} // namespace platform
