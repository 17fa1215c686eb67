#pragma once

// MailComposerSimulator: the default mail backend. It records every composer shown (subject,
// recipients, body, attachments, presentation and transition styles) and answers as told: a test
// calls answerLast(), or sets an automatic answer given after a delay on the main run loop.
// Without either the user answers on the sheet (Send: sent, Cancel: cancelled). A mail account is
// set up (canSendMail) unless told otherwise. Main thread only.
//
// In program runs the simulator also keeps what its user sent or saved, for a person to open: a
// mail answered as sent is written as a MIME message into "Outbox/" under the mail folder, one
// saved as a draft into "Drafts/", before the app hears the answer. A mail that cannot be written
// is answered as failed with the write's error, never as sent. Unit tests set no folder.
//
//   auto mail = std::make_shared<MailComposerSimulator>();
//   Services::install<MailComposerBackend>(mail);
//   ... the app presents a composer ...
//   mail->answerLast(MailComposeResult::failed, Error::make("mail", 1, "no network"));

#include "platform/messageui/MailComposeViewController.h"
#include "platform/messageui/MailComposerBackend.h"
#include "platform/messageui/detail/ComposerRecord.h"

#include <optional>

namespace platform {

class MailComposerSimulator final : public MailComposerBackend {
public:
    struct Request {
        std::string subject;
        std::vector<std::string> toRecipients;
        std::string body;
        bool bodyIsHTML = false;
        std::vector<MailAttachment> attachments;
        ModalPresentationStyle presentationStyle = ModalPresentationStyle::fullScreen;
        ModalTransitionStyle transitionStyle = ModalTransitionStyle::coverVertical;
    };
    struct Answer {
        MailComposeResult result = MailComposeResult::cancelled;
        std::optional<Error> error;
        double delay = 0;
    };

    bool canSendMail() const override { return canSend_; }
    void setCanSendMail(bool canSend) { canSend_ = canSend; }
    void composerDidAppear(const std::shared_ptr<MailComposeViewController>& composer) override;
    void composerAnswered(MailComposeViewController& composer, MailComposeResult result) override;

    const std::vector<Request>& requests() const { return record_.requests(); }
    // The latest composer shown, while it lives.
    std::shared_ptr<MailComposeViewController> lastComposer() const { return record_.last(); }
    // Answers the latest composer as its user would; false when there is none.
    bool answerLast(MailComposeResult result, std::optional<Error> error = std::nullopt);
    void setAutomaticAnswer(std::optional<Answer> answer) { automatic_ = std::move(answer); }
    const std::optional<std::string>& mailFolder() const { return mailFolder_; }
    void setMailFolder(std::optional<std::string> folder) { mailFolder_ = std::move(folder); }

    std::string className() const override { return "MailComposerSimulator"; }

private:
    void answer(MailComposeViewController& composer, MailComposeResult result, std::optional<Error> error);

    bool canSend_ = true;
    std::optional<std::string> mailFolder_;
    std::optional<Answer> automatic_;
    detail::ComposerRecord<MailComposeViewController, Request> record_;
};

} // namespace platform
