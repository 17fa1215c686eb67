#pragma once

// QZAppLogMailViewController: mails every file of the log folder. Not a screen itself: it fills
// the platform's mail composer, has its parent present it and, as the composer's delegate,
// dismisses it when the user is done. Without a mail account, or when sending failed, it shows an
// alert instead. The caller keeps it alive while the composer is shown. Main thread only.
//
//   mail_ = QZAppLogMailViewController::create(weak_from_this());
//   mail_->emailLogs();

#include "platform/core/Object.h"
#include "platform/messageui/MailComposeViewController.h"

#include <memory>
#include <string>

namespace platform {
class ViewController;
} // namespace platform

class QZAppLogMailViewController : public platform::Object,
                                   public platform::MailComposeViewControllerDelegate {
public:
    static constexpr const char* kSubject = "App logs";
    static constexpr const char* kAttachmentMimeType = "text/plain";
    static constexpr const char* kCannotSendMessage =
        "Cannot send email, your email client is not configured.";
    static constexpr const char* kNotSentMessage = "Mail was not sent. Error:";

    // The parent presents the composer; it is not retained.
    static std::shared_ptr<QZAppLogMailViewController> create(std::weak_ptr<platform::ViewController> parent);

    std::shared_ptr<platform::ViewController> parent() const { return parent_.lock(); }

    void emailLogs();
    // Every entry of the log folder attached under its name, in listing order, subject "App logs".
    void sendMailWithLogs();

    // Dismisses the composer without animation and forgets the parent; a failure gets an alert.
    void mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                        platform::MailComposeResult result,
                                        const std::optional<platform::Error>& error) override;

    std::string className() const override { return "QZAppLogMailViewController"; }

private:
    std::weak_ptr<platform::ViewController> parent_;
};
