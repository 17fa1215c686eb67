/*
 * Posts the picture to Twitter through the device's sharing controller, which the constructor sets
 * to the Twitter service and which also decides availability.
 */
#include "sharing/flows/QZTwitterIos6ImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZTwitterIos6ImageSharingFlow::QZTwitterIos6ImageSharingFlow()
    : twitterSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kTwitter)) {}

bool QZTwitterIos6ImageSharingFlow::isAvailable() const {
    return twitterSharingController_->isAvailable();
}

void QZTwitterIos6ImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                        std::shared_ptr<QZViewController> viewController) {
    feedback->onStart();
    // The message is optional and becomes an empty text when missing. The completion owns the
    // feedback from here on and reports the outcome.
    twitterSharingController_->postStatus(
        message().value_or(std::string()), sharing::detail::loadSharePicture(shareFile()), std::string(),
        viewController, sharing::detail::composerCompletion(std::move(feedback)));
}
