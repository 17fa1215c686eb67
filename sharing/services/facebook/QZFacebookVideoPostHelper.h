#pragma once

// QZFacebookVideoPostHelper: the direct multipart upload of a video to "facebook.graph" +
// "/me/videos" with the device account's token: values "title", "description", "access_token" in
// that order, the file part "source" "video/<ext>", 15 s time-out, 3 retries. The reply decides:
// "error_msg" fails with that text as the domain and code 1; an "id" finishes with the video's
// address ("/photo.php?v=<id>" on "facebook.www"); anything else (not JSON, an error page) fails
// with "UNKNOWN" 1. Offline: fails at once with -1009. One upload per helper; main thread only.

#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

#include <memory>
#include <string>

class QZFacebookVideoPostHelper : public QZTaskFeedbackHttpRequestDelegate {
public:
    static constexpr const char* kPath = "/me/videos";
    static std::shared_ptr<QZFacebookVideoPostHelper> create() { return std::make_shared<QZFacebookVideoPostHelper>(); }
    std::string className() const override { return "QZFacebookVideoPostHelper"; }

    void postVideo(const std::string& path, const std::string& title, const std::string& description,
                   const std::string& accessToken, std::shared_ptr<QZTaskFeedback> feedback);
    void cancel();

    void requestFinished(platform::FormRequest& request) override;
    const std::shared_ptr<platform::FormRequest>& request() const { return request_; }

private:
    std::shared_ptr<platform::FormRequest> request_;
};
