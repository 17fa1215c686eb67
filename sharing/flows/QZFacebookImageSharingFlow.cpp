/*
 * Runs a photo post from the session check to its end. The sign-on questions go to shared helpers
 * along with the manager the flow was given; publishing stores the task's feedback and hands the
 * post to a newly made helper. That helper answers through the facebookPostImage methods, which
 * pass its reports to the stored feedback. An end report also clears the feedback, so whatever
 * arrives after it reaches nobody.
 */
#include "sharing/flows/QZFacebookImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FacebookSignOn.h"
#include "sharing/services/QZFacebookSsoManager.h"

std::shared_ptr<QZFacebookImageSharingFlow> QZFacebookImageSharingFlow::initWithFacebookSsoManager(
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
    auto flow = std::make_shared<QZFacebookImageSharingFlow>();
    flow->facebookSsoManager_ = std::move(facebookSsoManager);
    return flow;
}

bool QZFacebookImageSharingFlow::isAvailable() const {
    return sharing::detail::canSignOnToFacebook(facebookSsoManager_);
}

bool QZFacebookImageSharingFlow::shouldAuthorize() const {
    return !sharing::detail::hasValidFacebookSession(facebookSsoManager_);
}

// Dereferences the manager, so one must have been set before this is called.
void QZFacebookImageSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                       std::shared_ptr<QZViewController>) {
    sharing::detail::signOnToFacebookOutside(*feedback, *facebookSsoManager_, *this);
}

void QZFacebookImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                     std::shared_ptr<QZViewController>) {
    feedback->onStart();
    // Checked again although shouldAuthorize asks the same question, since a session can end in
    // between; the feedback then hears a start followed by an error, and nothing is stored.
    if (!sharing::detail::hasValidFacebookSession(facebookSsoManager_)) {
        feedback->onError(sharing::detail::facebookAuthError());
        return;
    }
    // Stored before the post begins, so a report made during postImage already finds it.
    publishingTaskFeedback_ = std::move(feedback);
    postHelper_ =
        QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(facebookSsoManager_->sessionManager());
    postHelper_->postImage(shareFile().value_or(std::string()), message(),
                           weakAs<QZFacebookSdkPostHelperImageDelegate>());
}

// Tells the feedback nothing itself: onCancel follows when the helper calls
// facebookPostImageCanceled. Before the first publish there is no helper and the call does
// nothing.
void QZFacebookImageSharingFlow::cancelPublishing() {
    if (postHelper_)
        postHelper_->cancelPosting();
}

void QZFacebookImageSharingFlow::facebookPostImageProgress(float progress) {
    if (publishingTaskFeedback_)
        publishingTaskFeedback_->onProgressChange(progress);
}

// The member is emptied before the feedback is called, so a publish started from inside onCancel
// keeps the feedback it stores.
void QZFacebookImageSharingFlow::facebookPostImageCanceled() {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onCancel();
}

void QZFacebookImageSharingFlow::facebookPostImageFinished() {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onFinish(platform::Value());
}

void QZFacebookImageSharingFlow::facebookPostImageFailed(const platform::Error& error) {
    if (auto feedback = std::exchange(publishingTaskFeedback_, nullptr))
        feedback->onError(error);
}
