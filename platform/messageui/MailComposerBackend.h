#pragma once

// MailComposerBackend: what stands behind the mail composer, installed through Services. The
// default is MailComposerSimulator; a test installs its own simulator to script the answers.

#include "platform/core/Object.h"
#include "platform/messageui/MailComposeViewController.h"

#include <memory>

namespace platform {

class MailComposerBackend : public Object {
public:
    virtual bool canSendMail() const = 0;
    // The composer came on screen (its first did-appear). The backend answers later through
    // composer.finish().
    virtual void composerDidAppear(const std::shared_ptr<MailComposeViewController>& composer) = 0;
    // The user tapped Send (sent) or Cancel (cancelled) on the sheet; by default the composer
    // finishes with that answer.
    virtual void composerAnswered(MailComposeViewController& composer, MailComposeResult result);

    // The installed backend, else the default simulator.
    static std::shared_ptr<MailComposerBackend> current();
};

} // namespace platform
