#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

void QZTaskFeedbackHttpRequestDelegate::requestStarted(platform::FormRequest& request) {
    if (feedback_ && request.retryCount() <= 1)
        feedback_->onStart();
}

// The result is the response body: a finished request is any HTTP status, and an uploader that
// needs the status reads it from its own request.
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
