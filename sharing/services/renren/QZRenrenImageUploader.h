#pragma once

// QZRenrenImageUploader: a photo to Renren in one signed call, "renren.api" + "/api/photos/uploadbin",
// with the caption and the JPEG as the file part "data". A reply with "error_msg" fails with that
// text as the domain and code 5; a status outside 2xx fails with "Upload failed" 5 (an error page
// is no upload); any other 2xx reply, JSON or not, is a success. Offline: fails at once with -1009.
// The delegate is not retained; main thread only.

#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

#include <memory>
#include <string>

class QZRenrenImageUploaderDelegate {
public:
    virtual ~QZRenrenImageUploaderDelegate() = default;
    virtual void renrenImageUploadStarted() = 0;
    virtual void renrenImageUploadProgress(float progress) = 0;
    virtual void renrenImageUploadCanceled() = 0;
    virtual void renrenImageUploadFinished() = 0;
    virtual void renrenImageUploadError(const platform::Error& error) = 0;
};

class QZRenrenImageUploader : public QZTaskFeedbackHttpRequestDelegate {
public:
    static constexpr const char* kPath = "/api/photos/uploadbin";
    static std::shared_ptr<QZRenrenImageUploader> create() { return std::make_shared<QZRenrenImageUploader>(); }
    std::string className() const override { return "QZRenrenImageUploader"; }

    void uploadImage(const std::string& path, const std::string& caption,
                     std::weak_ptr<QZRenrenImageUploaderDelegate> delegate);
    void cancel();

    void requestFinished(platform::FormRequest& request) override;
    const std::shared_ptr<platform::FormRequest>& request() const { return request_; }

private:
    std::shared_ptr<platform::FormRequest> request_;
    std::weak_ptr<QZRenrenImageUploaderDelegate> delegate_;
};
