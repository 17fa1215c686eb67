#include "platform/messageui/MessageComposeViewController.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/messageui/MessageComposerBackend.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ComposeSheetView.h"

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
    auto sheet = ComposeSheetView::create(Screen::mainScreen().bounds(),
                                          Bundle::main().localizedString("New Message"), {body_});
    sheet->setAnswerAction([weak = weakAs<MessageComposeViewController>()](bool send) {
        if (auto self = weak.lock())
            self->finish(send ? MessageComposeResult::sent : MessageComposeResult::cancelled);
    });
    setView(sheet);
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
