/*
 * Supplies the backend's default answer, which finishes the composer at once, and looks up the
 * current backend after registering the message UI services.
 */
#include "platform/messageui/MailComposerBackend.h"

#include "platform/foundation/Services.h"
#include "platform/messageui/detail/MessageUiServices.h"

namespace platform {

void MailComposerBackend::composerAnswered(MailComposeViewController& composer, MailComposeResult result) {
    composer.finish(result);
}

std::shared_ptr<MailComposerBackend> MailComposerBackend::current() {
    detail::registerMessageUiServices();
    return Services::get<MailComposerBackend>();
}

} // namespace platform
