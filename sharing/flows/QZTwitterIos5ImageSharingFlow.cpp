/*
 * Posts the picture through the older tweet composer, using a single controller for both the
 * availability answer and the post.
 */
#include "sharing/flows/QZTwitterIos5ImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZTwitterSharingController.h"

#include "shell/QZViewController.h"

QZTwitterIos5ImageSharingFlow::QZTwitterIos5ImageSharingFlow()
    : twitterSharingController_(QZTwitterSharingController::create()) {}

bool QZTwitterIos5ImageSharingFlow::isAvailable() const {
    return twitterSharingController_->isAvailable();
}

void QZTwitterIos5ImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                        std::shared_ptr<QZViewController> viewController) {
    feedback->onStart();
    // The picture is loaded here, within the publish call, so the share file must be set by then.
    // The feedback moves into the completion, which is why the start was reported above.
    twitterSharingController_->postStatus(
        message().value_or(std::string()), sharing::detail::loadSharePicture(shareFile()), std::string(),
        viewController, sharing::detail::composerCompletion(std::move(feedback)));
}
