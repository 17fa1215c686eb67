/*
 * Mails the stored log files through the system's compose sheet. The object keeps a weak link to
 * the presenting controller and makes itself the composer's delegate; when the sheet finishes, the
 * callback closes it, drops that link and reports a failed send. Problems go through one helper
 * that writes a localized warning.
 */
#include "shell/QZAppLogMailViewController.h"

#include "shell/QZLogSystem.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileSystem.h"
#include "platform/ui/ViewController.h"

namespace {

std::string localized(const std::string& text) {
    return platform::Bundle::main().localizedString(text);
}

void showErrorAlert(const std::string& message) {
    // FIXME: an alert view titled "Error" with the button "OK" once the toolkit has alerts.
    platform::Log::warning(localized("Error") + ": " + message);
}

} // namespace

std::shared_ptr<QZAppLogMailViewController> QZAppLogMailViewController::create(
    std::weak_ptr<platform::ViewController> parent) {
    auto mailer = std::make_shared<QZAppLogMailViewController>();
    mailer->parent_ = std::move(parent);
    return mailer;
}

void QZAppLogMailViewController::emailLogs() {
    sendMailWithLogs();
}

void QZAppLogMailViewController::sendMailWithLogs() {
    // Checked before a composer is made, so a device that cannot send mail gets the message and no
    // sheet.
    if (!platform::MailComposeViewController::canSendMail()) {
        showErrorAlert(localized(kCannotSendMessage));
        return;
    }
    auto composer = platform::MailComposeViewController::create();
    // shared_from_this() needs an owning shared_ptr, which create() provides.
    composer->setMailComposeDelegate(std::static_pointer_cast<QZAppLogMailViewController>(shared_from_this()));
    composer->setSubject(kSubject);
    const auto folder = QZLogSystem::logStorePath();
    // The entry's name is used twice: joined to the folder to read the bytes, and alone as the
    // attachment's file name.
    for (const auto& name : platform::FileSystem::contentsOfDirectory(folder)) {
        // A folder or an unreadable entry has no bytes to attach.
        if (auto bytes = platform::FileSystem::readFile(folder + "/" + name))
            composer->addAttachmentData(std::move(*bytes), kAttachmentMimeType, name);
    }
    if (platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad)
        composer->setModalPresentationStyle(platform::ModalPresentationStyle::formSheet);
    else
        composer->setModalTransitionStyle(platform::ModalTransitionStyle::crossDissolve);
    // When the parent is already gone, the composer is dropped unshown.
    if (auto parent = parent_.lock())
        parent->presentViewController(composer, true);
}

void QZAppLogMailViewController::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                                                platform::MailComposeResult result,
                                                                const std::optional<platform::Error>& error) {
    // Holds this object until the callback returns, even if the dismissal releases its last other
    // owner.
    auto self = shared_from_this();
    controller.dismissViewControllerAnimated(false);
    parent_.reset();
    // Every result but a failure ends here without a message.
    if (result != platform::MailComposeResult::failed)
        return;
    const auto description = error ? error->localizedDescription() : std::string("(null)");
    showErrorAlert(localized(kNotSentMessage) + " " + description);
}
