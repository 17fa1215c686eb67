#pragma once

// MailComposerBackend: what stands behind the mail composer, installed through Services. The
// default is MailComposerSimulator; a test installs its own simulator to script the answers.

#include "platform/core/Object.h"

#include <memory>

namespace platform {

class MailComposeViewController;

class MailComposerBackend : public Object {
public:
    virtual bool canSendMail() const = 0;
    // The composer came on screen (its first did-appear). The backend answers later through
    // composer.finish().
    virtual void composerDidAppear(const std::shared_ptr<MailComposeViewController>& composer) = 0;

    // The installed backend, else the default simulator.
    static std::shared_ptr<MailComposerBackend> current();
};

} // namespace platform
