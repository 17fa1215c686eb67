/*
 * Opens a mail composer with the subject and the message and attaches nothing. publishWithFeedback
 * keeps the feedback and the screen until the composer calls mailComposeControllerDidFinish, which
 * releases both and hands the result on. The subject is saved and restored along with the base
 * class's data.
 */
#include "sharing/flows/QZMailTextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/MailPost.h"

#include "shell/QZViewController.h"

void QZMailTextSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractTextSharingFlow::saveDataToDictionary(data);
    saveProperty(mailSubject_, "mailSubject", data);
}

void QZMailTextSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractTextSharingFlow::restoreDataFromDictionary(data);
    mailSubject_ = loadPropertyForKey("mailSubject", data);
}

bool QZMailTextSharingFlow::isAvailable() const {
    return platform::MailComposeViewController::canSendMail();
}

void QZMailTextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                std::shared_ptr<QZViewController> viewController) {
    taskFeedback_ = feedback;
    originalViewController_ = viewController;
    // The composer gets the flow as a weak delegate, so something else has to keep the flow alive
    // for the close to be reported.
    auto composer = sharing::detail::makeMailComposer(weakAs<platform::MailComposeViewControllerDelegate>(),
                                                      mailSubject_, message());
    sharing::detail::presentMailComposer(composer, viewController, std::move(feedback));
}

void QZMailTextSharingFlow::mailComposeControllerDidFinish(platform::MailComposeViewController& controller,
                                                           platform::MailComposeResult result,
                                                           const std::optional<platform::Error>& error) {
    originalViewController_.reset();
    // The exchange empties the member first, so a repeated call does nothing.
    if (auto feedback = std::exchange(taskFeedback_, nullptr))
        sharing::detail::finishMailComposer(controller, result, error, std::move(feedback));
}
