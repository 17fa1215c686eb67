/*
 * Posts one picture through the Facebook client: the base flow calls post with a fresh helper, and
 * the helper's delegate calls come back here and end the publishing feedback through postEnded.
 */
#include "sharing/flows/facebook/QZFacebookImageSharingFlow.h"

std::shared_ptr<QZFacebookImageSharingFlow> QZFacebookImageSharingFlow::initWithFacebookSsoManager(
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
    auto flow = std::make_shared<QZFacebookImageSharingFlow>();
    flow->setFacebookSsoManager(std::move(facebookSsoManager));
    return flow;
}

void QZFacebookImageSharingFlow::post(QZFacebookSdkPostHelper& helper) {
    // The helper gets only a weak delegate, so a pending post does not keep the flow alive.
    helper.postImage(shareFile().value_or(std::string()), message(),
                     weakAs<QZFacebookSdkPostHelperImageDelegate>());
}

void QZFacebookImageSharingFlow::facebookPostImageCanceled() {
    postEnded([](QZTaskFeedback& feedback) { feedback.onCancel(); });
}

void QZFacebookImageSharingFlow::facebookPostImageFinished() {
    postEnded([](QZTaskFeedback& feedback) { feedback.onFinish(platform::Value()); });
}

void QZFacebookImageSharingFlow::facebookPostImageFailed(const platform::Error& error) {
    postEnded([&error](QZTaskFeedback& feedback) { feedback.onError(error); });
}
