#pragma once

// PushNotificationSimulator: the push provider's stand-in. It answers every registration with its
// token (32 fixed bytes unless told otherwise) or, once told to fail, with its error, posted to
// the main run loop; it records the types of every request. Main thread only.

#include "platform/ui/app/PushNotificationService.h"

#include <vector>

namespace platform {

class PushNotificationSimulator final : public PushNotificationService {
public:
    PushNotificationSimulator();

    void registerDevice(unsigned types, std::function<void(Answer)> reply) override;

    // Later registrations answer this token.
    void answerWithToken(Data token) { answer_ = std::move(token); }
    // Later registrations fail with this error.
    void answerWithError(Error error) { answer_ = std::move(error); }

    // The types of every registration asked for, in order.
    const std::vector<unsigned>& requests() const { return requests_; }

private:
    Answer answer_;
    std::vector<unsigned> requests_;
};

} // namespace platform
