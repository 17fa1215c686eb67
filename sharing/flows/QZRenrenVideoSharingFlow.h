#pragma once

// QZRenrenVideoSharingFlow: the recorded video to Renren ("RR"). Authorizing (while the saved
// session needs a login) presents the sign-in page over the share screen and reports its start
// once the page is up; the page is dismissed before the cancel or the finish is reported.
// Publishing runs the uploader's three steps (one start, one rising progress) with title
// videoTitle and description message; a missing or empty video file is the "video file not
// encoded" error and nothing is sent. Main thread only.

#include "sharing/QZRenrenSessionManager.h"
#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/services/renren/QZRenrenVideoUploader.h"
#include "sharing/services/renren/QZRenrenWebViewController.h"

class QZRenrenVideoSharingFlow : public QZAbstractVideoSharingFlow,
                                 public QZRenrenLoginDelegate,
                                 public QZRenrenVideoUploaderDelegate {
public:
    QZRenrenVideoSharingFlow();
    std::string className() const override { return "QZRenrenVideoSharingFlow"; }

    bool shouldAuthorize() const override { return sessionManager_->needToLogin(); }
    bool shouldEditMessage() const override { return true; }
    bool canCancelPublishing() const override { return true; }

    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    void renrenLoginCanceled() override;
    void renrenLoginSuccess() override;

    void renrenVideoUploadStarted() override;
    void renrenVideoUploadProgress(float progress) override;
    void renrenVideoUploadCanceled() override;
    void renrenVideoUploadFinished() override;
    void renrenVideoUploadError(const platform::Error& error) override;

    const std::shared_ptr<QZRenrenSessionManager>& sessionManager() const { return sessionManager_; }
    const std::shared_ptr<QZRenrenWebViewController>& viewController() const { return viewController_; }
    const std::shared_ptr<QZRenrenVideoUploader>& uploader() const { return uploader_; }

private:
    // Dismisses the sign-in page, then reports to the login feedback.
    void endLogin(std::function<void(QZTaskFeedback&)> report);
    std::shared_ptr<QZTaskFeedback> endUpload();

    std::shared_ptr<QZRenrenSessionManager> sessionManager_;
    std::shared_ptr<QZRenrenWebViewController> viewController_;
    std::shared_ptr<QZRenrenVideoUploader> uploader_;
    std::shared_ptr<QZTaskFeedback> loginFeedback_;
    std::shared_ptr<QZTaskFeedback> postFeedback_;
};
