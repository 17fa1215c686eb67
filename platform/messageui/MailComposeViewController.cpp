#include "platform/messageui/MailComposeViewController.h"

#include "platform/messageui/MailComposerBackend.h"
#include "platform/ui/views/ComposeSheetView.h"
#include "platform/ui/Screen.h"

namespace platform {

std::shared_ptr<MailComposeViewController> MailComposeViewController::create() {
    return std::make_shared<MailComposeViewController>();
}

bool MailComposeViewController::canSendMail() {
    auto backend = MailComposerBackend::current();
    return backend && backend->canSendMail();
}

void MailComposeViewController::setMessageBody(std::string body, bool isHTML) {
    body_ = std::move(body);
    bodyIsHTML_ = isHTML;
}

void MailComposeViewController::addAttachmentData(Data data, std::string mimeType, std::string fileName) {
    attachments_.push_back({std::move(data), std::move(mimeType), std::move(fileName)});
}

void MailComposeViewController::finish(MailComposeResult result, std::optional<Error> error) {
    if (finished_)
        return;
    finished_ = true;
    auto self = shared_from_this();
    if (auto delegate = mailComposeDelegate())
        delegate->mailComposeControllerDidFinish(*this, result, error);
}

void MailComposeViewController::loadView() {
    std::vector<std::string> lines{"Subject: " + subject_};
    for (const auto& attachment : attachments_)
        lines.push_back(attachment.fileName + " (" + attachment.mimeType + ")");
    auto sheet = ComposeSheetView::create(Screen::mainScreen().bounds(), "New Message", lines);
    sheet->setAnswerAction([weak = weakAs<MailComposeViewController>()](bool send) {
        if (auto self = weak.lock())
            self->answerFromSheet(send ? MailComposeResult::sent : MailComposeResult::cancelled);
    });
    setView(sheet);
}

void MailComposeViewController::answerFromSheet(MailComposeResult result) {
    auto self = shared_from_this();
    if (auto backend = MailComposerBackend::current())
        backend->composerAnswered(*this, result);
    else
        finish(result);
}

void MailComposeViewController::viewDidAppear(bool animated) {
    ViewController::viewDidAppear(animated);
    if (shownToBackend_)
        return;
    shownToBackend_ = true;
    if (auto backend = MailComposerBackend::current())
        backend->composerDidAppear(std::static_pointer_cast<MailComposeViewController>(shared_from_this()));
}

} // namespace platform
