/*
 * Loads the video before any composer exists, then lets the base class publish, which calls back
 * into addAttachments for the bytes. The member video_ carries them between the two steps and is
 * filled only for the length of that call.
 */
#include "sharing/flows/mail/QZMailVideoSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"

#include "platform/foundation/files/FileSystem.h"

#include <filesystem>

QZMailVideoSharingFlow::QZMailVideoSharingFlow() { setId(std::string(kMail)); }

void QZMailVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                 std::shared_ptr<QZViewController> viewController) {
    if (!checkShareFile(*feedback))
        return;
    // Read now: the file may go between the check and the composer.
    auto bytes = platform::FileSystem::readFile(*shareFile());
    if (!bytes || bytes->empty()) {
        feedback->onError(videoNotEncodedError());
        return;
    }
    if (!viewController) {
        feedback->onCancel(); // nowhere to show the composer: nothing is sent
        return;
    }
    video_ = std::move(*bytes);
    QZMailComposerSharingFlow::publishWithFeedback(std::move(feedback), std::move(viewController));
    // The base has called addAttachments by the time it returns, so the bytes are no longer
    // needed; clearing also gives the moved-from member a known empty state.
    video_.clear();
}

void QZMailVideoSharingFlow::addAttachments(platform::MailComposeViewController& composer) {
    // extension() keeps the dot: "clip.mp4" matches, "clip.avi" takes the other type.
    const bool mp4 = std::filesystem::path(*shareFile()).extension() == ".mp4";
    composer.addAttachmentData(std::move(video_), mp4 ? kMp4MimeType : kAviMimeType, niceShareFileName());
}
