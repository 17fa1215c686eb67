#include "platform/messageui/MessageComposeViewController.h"

#include "platform/messageui/MessageComposerBackend.h"
#include "platform/messageui/detail/ComposerView.h"

namespace platform {

std::shared_ptr<MessageComposeViewController> MessageComposeViewController::create() {
    return std::make_shared<MessageComposeViewController>();
}

bool MessageComposeViewController::canSendText() {
    auto backend = MessageComposerBackend::current();
    return backend && backend->canSendText();
}

void MessageComposeViewController::finish(MessageComposeResult result) {
    if (finished_)
        return;
    finished_ = true;
    auto self = shared_from_this();
    if (auto delegate = messageComposeDelegate())
        delegate->messageComposeViewControllerDidFinish(*this, result);
}

void MessageComposeViewController::loadView() {
    setView(detail::makeComposerView("New Message", {body_}));
}

void MessageComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (shownToBackend_)
        return;
    shownToBackend_ = true;
    if (auto backend = MessageComposerBackend::current())
        backend->composerDidAppear(
            std::static_pointer_cast<MessageComposeViewController>(shared_from_this()));
}

} // namespace platform
