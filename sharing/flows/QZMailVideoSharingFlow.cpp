/*
 * Mails the recorded video as an attachment, read whole into memory before the composer is made.
 * publishWithFeedback first rules out the cases in which no composer can open, each with its own
 * answer, and only then stores the feedback and the screen. From there
 * mailComposeControllerDidFinish ends the publish: it empties both members, dismisses the composer
 * and reports from the dismissal's completion.
 */
#include "sharing/flows/QZMailVideoSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/flows/QZFlowScreenPresenter.h"

#include "shell/QZViewController.h"

#include "platform/foundation/FileSystem.h"

#include <filesystem>

// The flow carries its id from construction on, without the creator setting it.
QZMailVideoSharingFlow::QZMailVideoSharingFlow() { setId(std::string(kMail)); }

void QZMailVideoSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::saveDataToDictionary(data);
    saveProperty(mailSubject_, "mailSubject", data);
}

void QZMailVideoSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::restoreDataFromDictionary(data);
    mailSubject_ = loadPropertyForKey("mailSubject", data);
}

bool QZMailVideoSharingFlow::isAvailable() const { return platform::MailComposeViewController::canSendMail(); }

void QZMailVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                 std::shared_ptr<QZViewController> viewController) {
    // checkShareFile reports the error through the feedback itself, so there is nothing to add
    // before leaving.
    if (!checkShareFile(*feedback))
        return;
    if (!viewController) {
        feedback->onCancel(); // nowhere to show the composer: nothing is sent
        return;
    }
    // Read now: the file may go between the check and the composer.
    auto bytes = platform::FileSystem::readFile(*shareFile());
    // An unreadable file and one with no bytes end alike, with the same error as a missing video.
    if (!bytes || bytes->empty()) {
        feedback->onError(videoNotEncodedError());
        return;
    }
    // Set only after the checks, so a refused publish leaves no feedback or screen behind in the
    // flow.
    taskFeedback_ = std::move(feedback);
    originalViewController_ = std::move(viewController);

    auto composer = platform::MailComposeViewController::create();
    composer->setMailComposeDelegate(weakAs<QZMailVideoSharingFlow>());
    composer->setSubject(mailSubject_.value_or(std::string()));
    composer->setMessageBody(message().value_or(std::string()), true);
    // The extension is compared with its dot and in exact case: "clip.mp4" is sent as MP4, any
    // other ending as AVI.
    const bool mp4 = std::filesystem::path(*shareFile()).extension() == ".mp4";
    composer->addAttachmentData(std::move(*bytes), mp4 ? kMp4MimeType : kAviMimeType, niceShareFileName());
    // The callback holds the flow weakly and looks at taskFeedback_ again: if the composer was
    // finished before it was reported as shown, the feedback is gone and no start follows the end.
    QZFlowScreenPresenter::present(composer, *originalViewController_, [weak = weakAs<QZMailVideoSharingFlow>()] {
        if (auto self = weak.lock(); self && self->taskFeedback_)
            self->taskFeedback_->onStart();
    });
}

void QZMailVideoSharingFlow::mailComposeControllerDidFinish(platform::MailComposeViewController&,
                                                            platform::MailComposeResult result,
                                                            const std::optional<platform::Error>& error) {
    // Moving both out leaves the members null, so a second call stops at the test below.
    auto feedback = std::move(taskFeedback_);
    auto viewController = std::move(originalViewController_);
    if (!feedback || !viewController)
        return;
    // The answer is told once the composer is gone, so the screen behind it takes over cleanly.
    viewController->dismissCompatibleViewControllerAnimated(true, [feedback, result, error] {
        switch (result) {
        case platform::MailComposeResult::cancelled:
            feedback->onCancel();
            break;
        case platform::MailComposeResult::saved:
            feedback->onFinish(platform::Value(1));
            break;
        case platform::MailComposeResult::sent:
            feedback->onFinish(platform::Value(2));
            break;
        case platform::MailComposeResult::failed:
            // A failure without an error of its own still reports one, with code 0.
            feedback->onError(error.value_or(platform::Error{"MailComposerErrorDomain", 0, {}}));
            break;
        }
    });
}
