/*
 * Builds the mail composer, shows it and translates its answer into a task report. The flow
 * creates the composer first, presents it, and calls the finishing step from its delegate
 * callback. The feedback is shared into both completion callbacks, so it outlives the calls that
 * start the animations, and it must not be null.
 */
#include "sharing/detail/MailPost.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FlowSheet.h"

#include "shell/QZViewController.h"

namespace sharing::detail {

std::shared_ptr<platform::MailComposeViewController>
makeMailComposer(std::weak_ptr<platform::MailComposeViewControllerDelegate> delegate,
                 const std::optional<std::string>& subject, const std::optional<std::string>& htmlBody) {
    auto composer = platform::MailComposeViewController::create();
    composer->setMailComposeDelegate(std::move(delegate));
    if (subject)
        composer->setSubject(*subject);
    // The flag marks the body as HTML, so plain text passed in needs its markup characters
    // escaped.
    composer->setMessageBody(htmlBody.value_or(std::string()), true);
    return composer;
}

void presentMailComposer(const std::shared_ptr<platform::MailComposeViewController>& composer,
                         QZViewController& viewController, std::shared_ptr<QZTaskFeedback> feedback) {
    presentFlowSheet(composer, viewController.sharedAs<platform::ViewController>(),
                     [feedback = std::move(feedback)] { feedback->onStart(); });
}

void finishMailComposer(platform::MailComposeViewController& composer, platform::MailComposeResult result,
                        const std::optional<platform::Error>& error,
                        std::shared_ptr<QZTaskFeedback> feedback) {
    // The result and the error are captured by copy because this runs after the dismissal, when
    // the caller's references may be gone. Reporting then also lets the receiver present something
    // else without the composer in the way.
    composer.dismissViewControllerAnimated(true, [result, error, feedback = std::move(feedback)] {
        switch (result) {
        case platform::MailComposeResult::cancelled:
            feedback->onCancel();
            break;
        case platform::MailComposeResult::saved:
            // The number lets a receiver tell a saved draft (1) from a sent mail (2), as both
            // count as finished.
            feedback->onFinish(platform::Value(1));
            break;
        case platform::MailComposeResult::sent:
            feedback->onFinish(platform::Value(2));
            break;
        case platform::MailComposeResult::failed:
            // A failure that comes without an error gets this substitute, so onError has something
            // to report.
            feedback->onError(error.value_or(platform::Error::make("MFMailComposeErrorDomain", 1)));
            break;
        }
    });
}

} // namespace sharing::detail
