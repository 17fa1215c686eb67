#pragma once

// MessageComposerBackend: what stands behind the text-message composer, installed through
// Services. The default is MessageComposerSimulator.

#include "platform/core/Object.h"

#include <memory>

namespace platform {

class MessageComposeViewController;

class MessageComposerBackend : public Object {
public:
    virtual bool canSendText() const = 0;
    // The composer came on screen (its first did-appear). The backend answers later through
    // composer.finish().
    virtual void composerDidAppear(const std::shared_ptr<MessageComposeViewController>& composer) = 0;

    // The installed backend, else the default simulator.
    static std::shared_ptr<MessageComposerBackend> current();
};

} // namespace platform
