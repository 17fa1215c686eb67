/*
 * Acts as delegate of both the sign-in page and the uploader, so their callbacks arrive on the
 * flow itself. The sign-in members are filled by authorizeWithFeedback and emptied by endLogin,
 * the upload members are filled by publishWithFeedback and emptied by endUpload. A null member
 * therefore means that its phase is not running.
 */
#pragma once

// QZRenrenImageSharingFlow: a photo upload to Renren ("RR") with the message as caption. Signing
// in shows Renren's page over the share screen (onStart once shown); the page is dismissed
// before the sign-in reports its cancel or its success. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/services/renren/QZRenrenImageUploader.h"
#include "sharing/services/renren/QZRenrenWebViewController.h"

class QZRenrenImageSharingFlow : public QZAbstractImageSharingFlow,
                                 public QZRenrenLoginDelegate,
                                 public QZRenrenImageUploaderDelegate {
public:
    QZRenrenImageSharingFlow();
    std::string className() const override { return "QZRenrenImageSharingFlow"; }

    bool shouldAuthorize() const override;
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    // Goes together with cancelPublishing, which passes the cancel on to the uploader.
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    void renrenLoginCanceled() override;
    void renrenLoginSuccess() override;
    void renrenImageUploadStarted() override;
    void renrenImageUploadProgress(float progress) override;
    void renrenImageUploadCanceled() override;
    void renrenImageUploadFinished() override;
    void renrenImageUploadError(const platform::Error& error) override;

    const std::shared_ptr<QZRenrenSessionManager>& sessionManager() const { return sessionManager_; }
    // Null except while a sign-in is under way.
    const std::shared_ptr<QZRenrenWebViewController>& viewController() const { return viewController_; }
    const std::shared_ptr<QZRenrenImageUploader>& uploader() const { return uploader_; }

private:
    // Dismisses the page and then reports: true gives onFinish with an empty value, false gives
    // onCancel.
    void endLogin(bool signedIn);
    // Calls report at most once per upload, and not at all when no feedback is waiting.
    void endUpload(const std::function<void(QZTaskFeedback&)>& report);

    std::shared_ptr<QZRenrenSessionManager> sessionManager_;
    std::shared_ptr<QZRenrenWebViewController> viewController_;
    std::shared_ptr<QZRenrenImageUploader> uploader_;
    // Kept apart from postFeedback_, so a late login callback cannot end an upload.
    std::shared_ptr<QZTaskFeedback> loginFeedback_;
    std::shared_ptr<QZTaskFeedback> postFeedback_;
};
