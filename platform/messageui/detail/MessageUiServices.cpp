#include "platform/messageui/detail/MessageUiServices.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/MailComposerSimulator.h"
#include "platform/messageui/MessageComposerSimulator.h"

#include <mutex>

namespace platform::detail {

void registerMessageUiServices() {
    static std::once_flag once;
    std::call_once(once, [] {
        Services::registerFactory<MailComposerBackend>(
            [] { return std::make_shared<MailComposerSimulator>(); });
        Services::registerFactory<MessageComposerBackend>(
            [] { return std::make_shared<MessageComposerSimulator>(); });
    });
}

} // namespace platform::detail
