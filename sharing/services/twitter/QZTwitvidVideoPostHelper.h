#pragma once

// QZTwitvidVideoPostHelper: the multipart upload of a video to "twitvid.upload" + "/api/upload",
// proven by the OAuth Echo of the user's Twitter identity. 15 s time-out, 3 retries on time-out.
// The reply's "rsp" decides: "stat" "ok" with a usable "media_url" finishes with that address;
// "ok" without one fails ("no media_url in reply": the tweet would otherwise lack its video);
// otherwise its "err" gives the code and the message. A reply without either, or not JSON, fails
// with code 0 naming the HTTP status. All in "QZTwitvidVideoPostHelperErrorDomain". Without an
// upload address the upload fails at once as offline. One upload per helper; main thread only.

#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"
#include "sharing/services/twitter/QZTwitterOAuthData.h"

#include <memory>
#include <string>

class QZTwitvidVideoPostHelper : public QZTaskFeedbackHttpRequestDelegate {
public:
    static constexpr const char* kErrorDomain = "QZTwitvidVideoPostHelperErrorDomain";
    static constexpr const char* kUploadPath = "/api/upload";

    static std::shared_ptr<QZTwitvidVideoPostHelper> create() { return std::make_shared<QZTwitvidVideoPostHelper>(); }
    std::string className() const override { return "QZTwitvidVideoPostHelper"; }

    void uploadVideo(const std::string& path, const std::string& title, const std::string& description,
                     const std::shared_ptr<QZTwitterOAuthData>& oAuthData, std::shared_ptr<QZTaskFeedback> feedback);
    void cancel();

    void requestFinished(platform::FormRequest& request) override;
    const std::shared_ptr<platform::FormRequest>& request() const { return request_; }

private:
    std::shared_ptr<platform::FormRequest> request_;
};
