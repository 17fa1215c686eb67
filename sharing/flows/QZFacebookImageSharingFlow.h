#pragma once

// QZFacebookImageSharingFlow: a photo post through the social network's own client ("FB", where
// the platform offers no Facebook sheet). Signing on leaves the app; the flow's data is saved
// before (shouldSaveData while it needs to sign on). The configured text is posted unedited with
// the picture's bytes; without a valid session the publish fails with "FBAuthError" -666.
// Available while the social network's app is installed. Main thread only.

#include "sharing/flows/QZAbstractImageSharingFlow.h"
#include "sharing/services/QZFacebookSdkPostHelper.h"

class QZFacebookSsoManager;

class QZFacebookImageSharingFlow : public QZAbstractImageSharingFlow,
                                   public QZFacebookSdkPostHelperImageDelegate {
public:
    static std::shared_ptr<QZFacebookImageSharingFlow>
    initWithFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager);
    std::string className() const override { return "QZFacebookImageSharingFlow"; }

    bool isAvailable() const override;
    bool shouldAuthorize() const override;
    bool shouldSaveData() const override { return shouldAuthorize(); }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    void facebookPostImageProgress(float progress) override;
    void facebookPostImageCanceled() override;
    void facebookPostImageFinished() override;
    void facebookPostImageFailed(const platform::Error& error) override;

    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    void setFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> manager) {
        facebookSsoManager_ = std::move(manager);
    }
    const std::shared_ptr<QZFacebookSdkPostHelper>& postHelper() const { return postHelper_; }

private:
    std::shared_ptr<QZTaskFeedback> publishingTaskFeedback_;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZFacebookSdkPostHelper> postHelper_;
};
