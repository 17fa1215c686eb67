#pragma once

// QZRenrenVideoUploader: a video to Renren in three steps with one progress (weights 0.1, 0.8, 0.1):
// the signed address call "/api/video/getUrl" (its "url" and "item_code"), the file as the part
// "upload" to that address exactly as received (no parameters, no signature), and the signed save
// "/api/video/save" with the title and the description. One start message; once cancelled, every
// later end of the step in flight reports the cancel. An address reply without a usable "url"
// fails with "Upload failed" 5 and sends the file nowhere; an upload reply with a non-zero "result"
// fails with its "message" (else "Upload failed") and its "code"; a status outside 2xx fails with
// "Upload failed" 5. One publication per uploader; the delegate is not retained; main thread only.

#include "sharing/core/QZTaskFeedbackHttpRequestDelegate.h"

#include <memory>
#include <string>

class QZRenrenVideoUploaderDelegate {
public:
    virtual ~QZRenrenVideoUploaderDelegate() = default;
    virtual void renrenVideoUploadStarted() = 0;
    virtual void renrenVideoUploadProgress(float progress) = 0;
    virtual void renrenVideoUploadCanceled() = 0;
    virtual void renrenVideoUploadFinished() = 0;
    virtual void renrenVideoUploadError(const platform::Error& error) = 0;
};

class QZRenrenVideoUploader : public QZTaskFeedbackHttpRequestDelegate {
public:
    static constexpr const char* kGetUrlPath = "/api/video/getUrl";
    static constexpr const char* kSavePath = "/api/video/save";
    enum class Step { idle, address, upload, save, done };

    static std::shared_ptr<QZRenrenVideoUploader> create() { return std::make_shared<QZRenrenVideoUploader>(); }
    std::string className() const override { return "QZRenrenVideoUploader"; }

    void uploadVideo(const std::string& path, const std::string& title, const std::string& description,
                     std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate);
    void uploadVideo(const std::string& path, const std::string& title, const std::string& description,
                     const std::string& uploadUrl, const std::string& itemCode,
                     std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate);
    void saveVideoWithTitle(const std::string& title, const std::string& description, const std::string& itemCode,
                            std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate);
    float calculateTotalProgress() const;
    void cancel();

    bool canceled() const { return canceled_; }
    Step step() const { return step_; }
    void setStepProgress(float getUrl, float upload, float save) {
        getUrlProgress_ = getUrl, uploadProgress_ = upload, saveProgress_ = save;
    }

    void requestStarted(platform::FormRequest& request) override;
    void requestFinished(platform::FormRequest& request) override;
    void requestFailed(platform::FormRequest& request) override;
    void setProgress(platform::FormRequest& request, float progress) override;

private:
    void start(std::shared_ptr<platform::FormRequest> request, Step step);
    void end();
    void fail(const platform::Error& error);

    std::shared_ptr<platform::FormRequest> request_;
    std::weak_ptr<QZRenrenVideoUploaderDelegate> delegate_;
    Step step_ = Step::idle;
    bool canceled_ = false;
    bool startReported_ = false;
    float getUrlProgress_ = 0, uploadProgress_ = 0, saveProgress_ = 0;
    std::string path_, title_, description_, itemCode_;
};
