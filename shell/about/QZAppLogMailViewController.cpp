/*
 * Collects the log folder's files into one mail and reports what goes wrong. The mailer checks
 * that mail can be sent, fills a composer with itself as delegate and lets the parent present it;
 * the finish callback then dismisses the composer and ends the mailer's use of the parent. The
 * parent is held weakly, so if it has gone by then the composer is simply not presented.
 */
#include "shell/about/QZAppLogMailViewController.h"

#include "shell/foundation/QZLogSystem.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/ui/controllers/ViewController.h"

using shell::detail::localized;

namespace {

void showErrorAlert(const std::string& message) {
    shell::detail::showAlert(localized("Error"), message, localized("OK"));
}

} // namespace

std::shared_ptr<QZAppLogMailViewController>
QZAppLogMailViewController::create(std::weak_ptr<platform::ViewController> parent) {
    auto mailer = std::make_shared<QZAppLogMailViewController>();
    mailer->parent_ = std::move(parent);
    return mailer;
}

void QZAppLogMailViewController::emailLogs() {
    sendMailWithLogs();
}

void QZAppLogMailViewController::sendMailWithLogs() {
    // Checked before the composer is made, so without a mail account the user gets only the alert.
    if (!platform::MailComposeViewController::canSendMail()) {
        showErrorAlert(localized(kCannotSendMessage));
        return;
    }
    auto composer = platform::MailComposeViewController::create();
    composer->setMailComposeDelegate(
        std::static_pointer_cast<QZAppLogMailViewController>(shared_from_this()));
    composer->setSubject(kSubject);
    const auto folder = QZLogSystem::logStorePath();
    for (const auto& name : platform::FileSystem::contentsOfDirectory(folder)) {
        // A folder or an unreadable entry has no bytes to attach.
        if (auto bytes = platform::FileSystem::readFile(folder + "/" + name))
            composer->addAttachmentData(std::move(*bytes), kAttachmentMimeType, name);
    }
    if (shell::detail::isTablet())
        composer->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        composer->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    if (auto parent = parent_.lock())
        parent->presentViewController(composer, true);
}

void QZAppLogMailViewController::mailComposeControllerDidFinish(
    platform::MailComposeViewController& controller, platform::MailComposeResult result,
    const std::optional<platform::Error>& error) {
    // Dismissing may lead the owner to drop this object, which is still needed below for the
    // parent and the alert.
    auto self = shared_from_this();
    controller.dismissViewControllerAnimated(false);
    // A later emailLogs on this object would have no parent to present from, so create a new
    // mailer for each mail.
    parent_.reset();
    // Only a failure is reported; any other result, such as a cancelled mail, ends silently.
    if (result != platform::MailComposeResult::failed)
        return;
    const auto description = error ? error->localizedDescription() : std::string("(null)");
    showErrorAlert(localized(kNotSentMessage) + " " + description);
}
