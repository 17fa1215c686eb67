/*
 * Posts each reply to the main loop with the answer copied at the request, so changing the answer
 * later leaves pending replies alone.
 */
#include "platform/ui/app/PushNotificationSimulator.h"

#include "platform/foundation/threads/RunLoop.h"

namespace platform {

PushNotificationSimulator::PushNotificationSimulator() {
    Data token(32);
    // The bytes run from 0xA0 to 0xBF.
    for (std::size_t i = 0; i < token.size(); ++i)
        token[i] = static_cast<std::uint8_t>(0xA0 + i);
    answer_ = std::move(token);
}

void PushNotificationSimulator::registerDevice(unsigned types, std::function<void(Answer)> reply) {
    requests_.push_back(types);
    RunLoop::main().post([reply = std::move(reply), answer = answer_] { reply(answer); });
}

} // namespace platform
