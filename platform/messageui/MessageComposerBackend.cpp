#include "platform/messageui/MessageComposerBackend.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/detail/MessageUiServices.h"

namespace platform {

std::shared_ptr<MessageComposerBackend> MessageComposerBackend::current() {
    detail::registerMessageUiServices();
    return Services::get<MessageComposerBackend>();
}

} // namespace platform
