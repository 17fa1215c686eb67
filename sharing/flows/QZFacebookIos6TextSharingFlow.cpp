/*
 * Passes a link post to a sheet controller that is created with the flow, so availability can be
 * asked before anything is published. The outcome travels through the completion, not through a
 * method of this class.
 */
#include "sharing/flows/QZFacebookIos6TextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZFacebookIos6TextSharingFlow::QZFacebookIos6TextSharingFlow()
    : facebookSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kFacebook)) {}

bool QZFacebookIos6TextSharingFlow::isAvailable() const {
    return facebookSharingController_->isAvailable();
}

void QZFacebookIos6TextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                        std::shared_ptr<QZViewController> viewController) {
    // Reported first because the feedback is moved into the completion in the next statement and
    // is null here afterwards.
    feedback->onStart();
    facebookSharingController_->postStatus(message().value_or(std::string()), shareLink(), viewController,
                                           sharing::detail::composerCompletion(std::move(feedback)));
}
