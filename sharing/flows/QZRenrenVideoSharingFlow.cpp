/*
 * Uploads the recorded video to Renren, after a sign-in on Renren's page where one is needed.
 * authorizeWithFeedback and publishWithFeedback each store a feedback and a helper object, and the
 * delegate calls that follow are turned into reports on it. The ends of the two phases run through
 * endLogin and endUpload, which take the stored objects out of the flow before anything is
 * reported.
 */
#include "sharing/flows/QZRenrenVideoSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FlowSheet.h"
#include "sharing/detail/FlowSupport.h"

#include "shell/QZViewController.h"

QZRenrenVideoSharingFlow::QZRenrenVideoSharingFlow() : sessionManager_(std::make_shared<QZRenrenSessionManager>()) {
    setId(std::string(kRenren));
}

void QZRenrenVideoSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                     std::shared_ptr<QZViewController> viewController) {
    loginFeedback_ = std::move(feedback);
    viewController_ = QZRenrenWebViewController::initWithSessionManager(sessionManager_);
    auto weak = weakAs<QZRenrenVideoSharingFlow>();
    if (!viewController)
        return;
    sharing::detail::presentFlowSheet(viewController_, viewController, [weak] {
        auto self = weak.lock();
        // A sign-in that ended before the sheet was shown has emptied these members, so it is not
        // started afterwards.
        if (!self || !self->loginFeedback_ || !self->viewController_)
            return;
        self->loginFeedback_->onStart();
        self->viewController_->startLoginWithDelegate(self->weakAs<QZRenrenLoginDelegate>());
    });
}

void QZRenrenVideoSharingFlow::endLogin(std::function<void(QZTaskFeedback&)> report) {
    // Moved out before the dismissal, so a repeated callback has neither a page nor a feedback to
    // act on.
    auto page = std::move(viewController_);
    auto feedback = std::move(loginFeedback_);
    // With no page to dismiss, the report is made at once instead of being dropped.
    if (!page) {
        if (feedback)
            report(*feedback);
        return;
    }
    // The completion holds the page as well as the feedback, so the page lives at least until its
    // dismissal is done.
    page->dismissViewControllerAnimated(true, [page, feedback, report = std::move(report)] {
        if (feedback)
            report(*feedback);
    });
}

void QZRenrenVideoSharingFlow::renrenLoginCanceled() {
    endLogin([](QZTaskFeedback& feedback) { feedback.onCancel(); });
}

void QZRenrenVideoSharingFlow::renrenLoginSuccess() {
    endLogin([](QZTaskFeedback& feedback) { feedback.onFinish(platform::Value()); });
}

void QZRenrenVideoSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                   std::shared_ptr<QZViewController>) {
    // Without a file no uploader is made. The start is reported first, so the receiver sees a
    // start and then the error, and postFeedback_ stays untouched.
    if (!hasShareFile()) {
        feedback->onStart();
        checkShareFile(*feedback); // the "video file not encoded" error
        return;
    }
    postFeedback_ = std::move(feedback);
    uploader_ = QZRenrenVideoUploader::create();
    uploader_->uploadVideo(*shareFile(), videoTitle(), message().value_or(std::string()),
                           weakAs<QZRenrenVideoUploaderDelegate>());
}

void QZRenrenVideoSharingFlow::cancelPublishing() {
    // The feedback is not told here; the cancel is reported when the uploader calls
    // renrenVideoUploadCanceled.
    if (uploader_)
        uploader_->cancel();
}

std::shared_ptr<QZTaskFeedback> QZRenrenVideoSharingFlow::endUpload() {
    // Hands the uploader over instead of destroying it here, because the delegate call that led to
    // this comes from the uploader itself.
    sharing::detail::releaseOnNextTurn(std::move(uploader_));
    // The move leaves the member null, so only the first end of an upload gets a feedback; a later
    // one gets null and reports nothing.
    return std::move(postFeedback_);
}

void QZRenrenVideoSharingFlow::renrenVideoUploadStarted() {
    if (postFeedback_)
        postFeedback_->onStart();
}

void QZRenrenVideoSharingFlow::renrenVideoUploadProgress(float progress) {
    // Progress is optional for a feedback, so it is asked first whether it takes it.
    if (postFeedback_ && postFeedback_->respondsToProgressChange())
        postFeedback_->onProgressChange(progress);
}

void QZRenrenVideoSharingFlow::renrenVideoUploadCanceled() {
    if (auto feedback = endUpload())
        feedback->onCancel();
}

void QZRenrenVideoSharingFlow::renrenVideoUploadFinished() {
    // The feedback is a local by now, so a report that starts another publish can fill
    // postFeedback_ anew without losing it.
    if (auto feedback = endUpload())
        feedback->onFinish(platform::Value());
}

void QZRenrenVideoSharingFlow::renrenVideoUploadError(const platform::Error& error) {
    if (auto feedback = endUpload())
        feedback->onError(error);
}
