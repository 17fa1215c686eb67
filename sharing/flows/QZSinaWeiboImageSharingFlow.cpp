/*
 * Posts the picture to Sina Weibo by handing message, picture and a completion to one controller,
 * which is made with the flow and also answers whether the flow is available.
 */
#include "sharing/flows/QZSinaWeiboImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZSinaWeiboImageSharingFlow::QZSinaWeiboImageSharingFlow()
    : sinaWeiboSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kSinaWeibo)) {}

bool QZSinaWeiboImageSharingFlow::isAvailable() const {
    return sinaWeiboSharingController_->isAvailable();
}

void QZSinaWeiboImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                      std::shared_ptr<QZViewController> viewController) {
    // The start is reported first because the feedback is moved into the completion below and must
    // not be used here afterwards.
    feedback->onStart();
    sinaWeiboSharingController_->postStatus(
        message().value_or(std::string()), sharing::detail::loadSharePicture(shareFile()), std::string(),
        viewController, sharing::detail::composerCompletion(std::move(feedback)));
}
