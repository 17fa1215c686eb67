/*
 * Posts the link to Sina Weibo through a controller made once in the constructor; availability is
 * asked of that controller on each call and not remembered here.
 */
#include "sharing/flows/QZSinaWeiboTextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/ComposerPost.h"
#include "sharing/services/QZIos6SharingController.h"

#include "shell/QZViewController.h"

QZSinaWeiboTextSharingFlow::QZSinaWeiboTextSharingFlow()
    : sinaWeiboSharingController_(
          QZIos6SharingController::initWithServiceType(QZIos6SharingController::kSinaWeibo)) {}

bool QZSinaWeiboTextSharingFlow::isAvailable() const {
    return sinaWeiboSharingController_->isAvailable();
}

void QZSinaWeiboTextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                     std::shared_ptr<QZViewController> viewController) {
    feedback->onStart();
    // A missing message goes out as an empty text. The completion takes over the feedback, so the
    // start has to be reported before this call.
    sinaWeiboSharingController_->postStatus(message().value_or(std::string()), shareLink(), viewController,
                                            sharing::detail::composerCompletion(std::move(feedback)));
}
