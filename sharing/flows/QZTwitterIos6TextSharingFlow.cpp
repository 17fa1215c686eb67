/*
 * Posts the link to Twitter through the device's sharing controller. The service type given in the
 * constructor is what makes this a Twitter post.
 */
#include "sharing/flows/QZTwitterIos6TextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZTwitterIos6TextSharingFlow::QZTwitterIos6TextSharingFlow()
    : twitterSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kTwitter)) {}

bool QZTwitterIos6TextSharingFlow::isAvailable() const {
    return twitterSharingController_->isAvailable();
}

void QZTwitterIos6TextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                       std::shared_ptr<QZViewController> viewController) {
    // The feedback is still held here; the next statement moves it into the completion, so the
    // start cannot be reported later.
    feedback->onStart();
    twitterSharingController_->postStatus(message().value_or(std::string()), shareLink(), viewController,
                                          sharing::detail::composerCompletion(std::move(feedback)));
}
