/*
 * Passes a picture post to a sheet controller that is created with the flow. The flow keeps no
 * state for a running post: the feedback moves into the completion, which alone reports how the
 * sheet ended.
 */
#include "sharing/flows/QZFacebookIos6ImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZFacebookIos6ImageSharingFlow::QZFacebookIos6ImageSharingFlow()
    : facebookSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kFacebook)) {}

bool QZFacebookIos6ImageSharingFlow::isAvailable() const {
    return facebookSharingController_->isAvailable();
}

void QZFacebookIos6ImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                         std::shared_ptr<QZViewController> viewController) {
    // Must precede the call below, which moves the feedback away and leaves this pointer null. A
    // null message is posted as empty text.
    feedback->onStart();
    facebookSharingController_->postStatus(
        message().value_or(std::string()), sharing::detail::loadSharePicture(shareFile()), std::string(),
        viewController, sharing::detail::composerCompletion(std::move(feedback)));
}
