#pragma once

// QZTaskFeedbackHttpRequestDelegate: turns a FormRequest's callbacks into a task feedback; the
// uploaders derive from it. Starts are reported for the first attempt and the first retry only;
// a cancelled request ends with onCancel, any other failure with onError. Progress is passed on
// only when it differs from the last one passed (lastProgress starts at 0.0 and is kept across
// uploads). Main thread only.

#include "sharing/core/QZTaskFeedback.h"

#include "platform/net/FormRequest.h"

#include <memory>

class QZTaskFeedbackHttpRequestDelegate : public platform::Object, public platform::FormRequestDelegate {
public:
    std::string className() const override { return "QZTaskFeedbackHttpRequestDelegate"; }

    void requestStarted(platform::FormRequest& request) override;
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    void setProgress(platform::FormRequest& request, float progress) override;

    const std::shared_ptr<QZTaskFeedback>& feedback() const { return feedback_; }
    void setFeedback(std::shared_ptr<QZTaskFeedback> feedback) { feedback_ = std::move(feedback); }
    float lastProgress() const { return lastProgress_; }
    void setLastProgress(float progress) { lastProgress_ = progress; }

private:
    std::shared_ptr<QZTaskFeedback> feedback_;
    float lastProgress_ = 0.0f;
};
