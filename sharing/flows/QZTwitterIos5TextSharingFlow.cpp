/*
 * Posts the link through the older tweet composer; the controller made in the constructor serves
 * every later call on the flow.
 */
#include "sharing/flows/QZTwitterIos5TextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZTwitterSharingController.h"

#include "shell/QZViewController.h"

QZTwitterIos5TextSharingFlow::QZTwitterIos5TextSharingFlow()
    : twitterSharingController_(QZTwitterSharingController::create()) {}

bool QZTwitterIos5TextSharingFlow::isAvailable() const {
    return twitterSharingController_->isAvailable();
}

void QZTwitterIos5TextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                       std::shared_ptr<QZViewController> viewController) {
    // Must come before the post: the completion built in the next statement takes the feedback,
    // leaving this pointer empty.
    feedback->onStart();
    twitterSharingController_->postStatus(message().value_or(std::string()), shareLink(), viewController,
                                          sharing::detail::composerCompletion(std::move(feedback)));
}
