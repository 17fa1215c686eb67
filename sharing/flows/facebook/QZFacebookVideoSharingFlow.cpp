/*
 * Publishing parks the caller's feedback and a fresh post helper in members, and the helper
 * reports back through the facebookPostVideo callbacks. The three endings, finished, canceled and
 * failed, take the feedback out through endPosting before they report, while progress leaves it in
 * place. Signing on is a separate step that never touches these members.
 */
#include "sharing/flows/facebook/QZFacebookVideoSharingFlow.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FlowSupport.h"

QZFacebookVideoSharingFlow::QZFacebookVideoSharingFlow(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager)
    : facebookSsoManager_(std::move(facebookSsoManager)) {
    setId(std::string(kFacebook));
}

// The key written here must stay the one restoreDataFromDictionary reads, or the link is lost
// across the relaunch.
void QZFacebookVideoSharingFlow::saveDataToDictionary(platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::saveDataToDictionary(data);
    saveProperty(shareLink_, "shareLink", data);
}

void QZFacebookVideoSharingFlow::restoreDataFromDictionary(const platform::Dictionary& data) {
    QZAbstractVideoSharingFlow::restoreDataFromDictionary(data);
    shareLink_ = loadPropertyForKey("shareLink", data);
}

bool QZFacebookVideoSharingFlow::isAvailable() const {
    return facebookSsoManager_ && QZFacebookSdkSessionManager::isFacebookAppInstalled();
}

// A missing manager counts as not authorized; shouldSaveData follows this answer, so the flow's
// data is to be saved in that case too.
bool QZFacebookVideoSharingFlow::shouldAuthorize() const {
    return !facebookSsoManager_ || !facebookSsoManager_->sessionManager()->isSessionValid();
}

void QZFacebookVideoSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                       std::shared_ptr<QZViewController>) {
    feedback->onStart();
    if (!facebookSsoManager_)
        return;
    // The app is left here; the reply comes at the next launch, which resumes this flow's class.
    facebookSsoManager_->saveLastFlowClass(className());
    facebookSsoManager_->authorizeOutside();
}

void QZFacebookVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                     std::shared_ptr<QZViewController>) {
    feedback->onStart();
    if (!facebookSsoManager_ || !facebookSsoManager_->sessionManager()->isSessionValid()) {
        feedback->onError(platform::Error{sharing::errors::kFacebookAuthDomain, sharing::errors::kFacebookAuthCode, {}});
        return;
    }
    if (!checkShareFile(*feedback))
        return;
    // Both members are set before postVideo starts, so a callback arriving during that call
    // already finds the feedback. The move comes after the checks because they still report
    // through the parameter.
    publishingTaskFeedback_ = std::move(feedback);
    postHelper_ = QZFacebookSdkPostHelper::initWithFacebookSdkSessionHelper(facebookSsoManager_->sessionManager());
    // The flow owns the helper, so the helper gets only a weak reference back; a strong one would
    // keep both alive in a cycle.
    postHelper_->postVideo(*shareFile(), videoTitle(), message().value_or(std::string()),
                           weakAs<QZFacebookSdkPostHelperVideoDelegate>());
}

// Reports nothing itself: the feedback stays parked so that the helper's closing callback can
// still deliver the outcome.
void QZFacebookVideoSharingFlow::cancelPublishing() {
    if (postHelper_)
        postHelper_->cancelPosting();
}

// Runs inside a callback from the helper, so the helper is handed over for later release instead
// of being destroyed while its own code may still be on the stack. Moving the feedback out leaves
// the member null, so a second ending finds nothing and reports nothing.
std::shared_ptr<QZTaskFeedback> QZFacebookVideoSharingFlow::endPosting() {
    sharing::detail::releaseOnNextTurn(std::move(postHelper_));
    return std::move(publishingTaskFeedback_);
}

void QZFacebookVideoSharingFlow::facebookPostVideoProgress(float progress) {
    if (publishingTaskFeedback_ && publishingTaskFeedback_->respondsToProgressChange())
        publishingTaskFeedback_->onProgressChange(progress);
}

void QZFacebookVideoSharingFlow::facebookPostVideoCanceled() {
    if (auto feedback = endPosting())
        feedback->onCancel();
}

void QZFacebookVideoSharingFlow::facebookPostVideoFinished(const std::string& videoUrl) {
    // Stored before onFinish, so whoever reads shareLink from that call sees the new address.
    shareLink_ = videoUrl;
    if (auto feedback = endPosting())
        feedback->onFinish(platform::Value(platform::UrlString{videoUrl}));
}

void QZFacebookVideoSharingFlow::facebookPostVideoFailed(const platform::Error& error) {
    if (auto feedback = endPosting())
        feedback->onError(error);
}
