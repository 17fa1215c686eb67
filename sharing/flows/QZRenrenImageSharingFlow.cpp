/*
 * Signs in to Renren when the session asks for it and then uploads the picture, as two separate
 * phases. Each phase stores its feedback and its helper object, waits for delegate calls and ends
 * in one place: endLogin for the sign-in page, endUpload for the uploader. Both clear the members
 * before they report, so the receiver may start the next phase from within its callback.
 */
#include "sharing/flows/QZRenrenImageSharingFlow.h"

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/detail/FlowSheet.h"

#include "shell/QZViewController.h"

// One session manager serves the flow's whole life: shouldAuthorize asks it and each sign-in page
// is given it, so both work on the same session.
QZRenrenImageSharingFlow::QZRenrenImageSharingFlow()
    : sessionManager_(std::make_shared<QZRenrenSessionManager>()) {}

bool QZRenrenImageSharingFlow::shouldAuthorize() const {
    return sessionManager_->needToLogin();
}

void QZRenrenImageSharingFlow::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                     std::shared_ptr<QZViewController> viewController) {
    if (!viewController) {
        feedback->onCancel(); // nowhere to show the sign-in page
        return;
    }
    loginFeedback_ = std::move(feedback);
    viewController_ = QZRenrenWebViewController::initWithSessionManager(sessionManager_);
    auto weakSelf = weakAs<QZRenrenImageSharingFlow>();
    sharing::detail::presentFlowSheet(viewController_, viewController, [weakSelf] {
        auto self = weakSelf.lock();
        // By the time the sheet is shown the flow may be gone or the sign-in already ended; then
        // neither a start is reported nor a login begun.
        if (!self || !self->loginFeedback_ || !self->viewController_)
            return;
        self->loginFeedback_->onStart();
        self->viewController_->startLoginWithDelegate(weakSelf);
    });
}

void QZRenrenImageSharingFlow::renrenLoginCanceled() {
    endLogin(false);
}

void QZRenrenImageSharingFlow::renrenLoginSuccess() {
    endLogin(true);
}

void QZRenrenImageSharingFlow::endLogin(bool signedIn) {
    // Both members are emptied at once, so a second login callback finds nothing and is ignored.
    auto page = std::exchange(viewController_, nullptr);
    auto feedback = std::exchange(loginFeedback_, nullptr);
    if (!page || !feedback)
        return;
    // The completion uses only what it captured, not the flow, so the answer arrives even if the
    // flow is released during the dismissal.
    page->dismissViewControllerAnimated(true, [signedIn, feedback] {
        if (signedIn)
            feedback->onFinish(platform::Value());
        else
            feedback->onCancel();
    });
}

void QZRenrenImageSharingFlow::publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                                                   std::shared_ptr<QZViewController>) {
    // No start is reported here; it comes with renrenImageUploadStarted. A missing path or message
    // reaches the uploader as an empty string.
    postFeedback_ = std::move(feedback);
    uploader_ = QZRenrenImageUploader::create();
    uploader_->uploadImage(shareFile().value_or(std::string()), message().value_or(std::string()),
                           weakAs<QZRenrenImageUploaderDelegate>());
}

void QZRenrenImageSharingFlow::cancelPublishing() {
    // Only passes the request on: the feedback stays in place until the uploader answers through a
    // delegate call. Without a running upload nothing happens.
    if (uploader_)
        uploader_->cancel();
}

void QZRenrenImageSharingFlow::renrenImageUploadStarted() {
    if (postFeedback_)
        postFeedback_->onStart();
}

void QZRenrenImageSharingFlow::renrenImageUploadProgress(float progress) {
    if (postFeedback_)
        postFeedback_->onProgressChange(progress);
}

void QZRenrenImageSharingFlow::renrenImageUploadCanceled() {
    endUpload([](QZTaskFeedback& feedback) { feedback.onCancel(); });
}

void QZRenrenImageSharingFlow::renrenImageUploadFinished() {
    endUpload([](QZTaskFeedback& feedback) { feedback.onFinish(platform::Value()); });
}

void QZRenrenImageSharingFlow::renrenImageUploadError(const platform::Error& error) {
    // The lambda refers to error without copying it, so endUpload must call it before returning
    // and must not store it.
    endUpload([&error](QZTaskFeedback& feedback) { feedback.onError(error); });
}

void QZRenrenImageSharingFlow::endUpload(const std::function<void(QZTaskFeedback&)>& report) {
    // Released before the report: the report may start the next phase.
    uploader_.reset();
    if (auto feedback = std::exchange(postFeedback_, nullptr))
        report(*feedback);
}
