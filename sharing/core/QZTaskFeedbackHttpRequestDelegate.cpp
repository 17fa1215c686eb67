#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

void QZTaskFeedbackHttpRequestDelegate::requestStarted(platform::FormRequest& request) {
    if (feedback_ && request.retryCount() <= 1)
        feedback_->onStart();
}

// The finished request is the result; the feedback reads its status and body from it.
void QZTaskFeedbackHttpRequestDelegate::requestFinished(platform::FormRequest& request) {
    if (feedback_)
        feedback_->onFinish(platform::Value(request.responseString()));
}

void QZTaskFeedbackHttpRequestDelegate::requestFailed(platform::FormRequest& request) {
    if (!feedback_ || !request.error())
        return;
    const auto& error = *request.error();
    if (error.domain == platform::FormRequest::kErrorDomain && error.code == platform::FormRequest::kCancelled)
        feedback_->onCancel();
    else
        feedback_->onError(error);
}

void QZTaskFeedbackHttpRequestDelegate::setProgress(platform::FormRequest&, float progress) {
    if (!feedback_ || !feedback_->respondsToProgressChange() || progress == lastProgress_)
        return;
    feedback_->onProgressChange(progress);
    lastProgress_ = progress;
}
