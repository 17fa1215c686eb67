#pragma once

// MailComposeViewController: the platform's mail composer. The app fills it (subject, recipients,
// body, attachments), sets its delegate and presents it. The sheet shows Send and Cancel (Escape
// cancels too); the user's answer goes to the mail backend (Services), which keeps a sent mail and
// answers through finish(), which tells the delegate. A backend may also answer by itself, playing
// the user. The composer never dismisses itself: its delegate does. Main thread only.
//
//   if (!MailComposeViewController::canSendMail()) return showNoAccountAlert();
//   auto mail = MailComposeViewController::create();
//   mail->setMailComposeDelegate(weak_from_this());
//   mail->setSubject("App logs");
//   mail->addAttachmentData(bytes, "text/plain", "app.log");
//   parent->presentViewController(mail, true);

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/ui/controllers/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class MailComposeViewController;

enum class MailComposeResult { cancelled = 0, saved = 1, sent = 2, failed = 3 };

class MailComposeViewControllerDelegate {
public:
    virtual ~MailComposeViewControllerDelegate() = default;
    // The error is set for failed.
    virtual void mailComposeControllerDidFinish(MailComposeViewController& controller,
                                                MailComposeResult result,
                                                const std::optional<Error>& error) = 0;
};

struct MailAttachment {
    Data data;
    std::string mimeType;
    std::string fileName;
    friend bool operator==(const MailAttachment&, const MailAttachment&) = default;
};

class MailComposeViewController : public ViewController {
public:
    static std::shared_ptr<MailComposeViewController> create();
    // Whether a mail account is set up: the backend's answer.
    static bool canSendMail();

    std::shared_ptr<MailComposeViewControllerDelegate> mailComposeDelegate() const {
        return delegate_.lock();
    }
    void setMailComposeDelegate(std::weak_ptr<MailComposeViewControllerDelegate> delegate) {
        delegate_ = std::move(delegate);
    }

    const std::string& subject() const { return subject_; }
    void setSubject(std::string subject) { subject_ = std::move(subject); }
    const std::vector<std::string>& toRecipients() const { return toRecipients_; }
    void setToRecipients(std::vector<std::string> recipients) { toRecipients_ = std::move(recipients); }
    const std::string& messageBody() const { return body_; }
    bool isBodyHTML() const { return bodyIsHTML_; }
    void setMessageBody(std::string body, bool isHTML);
    const std::vector<MailAttachment>& attachments() const { return attachments_; }
    void addAttachmentData(Data data, std::string mimeType, std::string fileName);

    // The user's answer: tells the delegate (once; later answers are ignored). The backend calls it.
    void finish(MailComposeResult result, std::optional<Error> error = std::nullopt);
    bool isFinished() const { return finished_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void answerFromSheet(MailComposeResult result);

    std::weak_ptr<MailComposeViewControllerDelegate> delegate_;
    std::string subject_;
    std::vector<std::string> toRecipients_;
    std::string body_;
    bool bodyIsHTML_ = false;
    std::vector<MailAttachment> attachments_;
    bool shownToBackend_ = false;
    bool finished_ = false;
};

} // namespace platform
