/*
 * Runs a link post and carries its link details across a sign-on that leaves the app. Saving and
 * restoring extend the base flow's data with three fields under matching keys. Publishing needs a
 * valid session, stores the feedback and gives the post to a new helper, whose facebookPostText
 * calls lead back to that feedback until an end report clears it.
 */
#include "sharing/flows/QZFacebookTextSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FacebookSignOn.h"
#include "sharing/services/QZFacebookSsoManager.h"

std::shared_ptr<QZFacebookTextSharingFlow> QZFacebookTextSharingFlow::initWithFacebookSsoManager(
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
    auto flow = std::make_shared<QZFacebookTextSharingFlow>();
    flow->facebookSsoManager_ = std::move(facebookSsoManager);
    return flow;
}

// The keys must stay equal to those in restoreDataFromDictionary, or a field is lost on the
// return. The manager, the helper and the feedback are not saved.
void QZFacebookTextSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractTextSharingFlow::saveDataToDictionary(data);
    saveProperty(linkName_, "linkName", data);
    saveProperty(linkDescription_, "linkDescription", data);
    saveProperty(linkPictureUrl_, "linkPictureUrl", data);
}

// Overwrites all three link fields with what was loaded, so values set earlier do not survive. The
// manager is left as it is and must be set before authorizing.
void QZFacebookTextSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractTextSharingFlow::restoreDataFromDictionary(data);
    linkName_ = loadPropertyForKey("linkName", data);
    linkDescription_ = loadPropertyForKey("linkDescription", data);
    linkPictureUrl_ = loadPropertyForKey("linkPictureUrl", data);
}

bool QZFacebookTextSharingFlow::isAvailable() const {
    return sharing::detail::canSignOnToFacebook(facebookSsoManager_);
}

bool QZFacebookTextSharingFlow::shouldAuthorize() const {
    return !sharing::detail::hasValidFacebookSession(facebookSsoManager_);
}

void QZFacebookTextSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                      std::shared_ptr<QZViewController>) {
    sharing::detail::signOnToFacebookOutside(*feedback, *facebookSsoManager_, *this);
}

void QZFacebookTextSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                    std::shared_ptr<QZViewController>) {
    feedback->onStart();
    // On this path the helper of an earlier post and any stored feedback stay untouched.
    if (!sharing::detail::hasValidFacebookSession(facebookSsoManager_)) {
        feedback->onError(sharing::detail::facebookAuthError());
        return;
    }
    // From here the parameter is null; reports go through the member, which has to be set before
    // postText can call back.
    publishingTaskFeedback_ = std::move(feedback);
    postHelper_ =
        QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(facebookSsoManager_->sessionManager());
    // A null message becomes empty text, while the link and its details are passed as optionals,
    // so the helper can tell an absent one from an empty one.
    postHelper_->postText(message().value_or(std::string()), optionalShareLink(), linkName_, linkDescription_,
                          linkPictureUrl_, weakAs<QZFacebookSdkPostHelperTextDelegate>());
}

// Only asks the helper to stop; the feedback stays stored until the helper reports an end.
void QZFacebookTextSharingFlow::cancelPublishing() {
    if (postHelper_)
        postHelper_->cancelPosting();
}

void QZFacebookTextSharingFlow::facebookPostTextProgress(float progress) {
    if (publishingTaskFeedback_)
        publishingTaskFeedback_->onProgressChange(progress);
}

void QZFacebookTextSharingFlow::facebookPostTextCanceled() {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onCancel();
}

// Exchanging before the call makes the end single: a second end report finds null and is dropped.
void QZFacebookTextSharingFlow::facebookPostTextFinished() {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onFinish(platform::Value());
}

void QZFacebookTextSharingFlow::facebookPostTextFailed(const platform::Error& error) {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onError(error);
}
