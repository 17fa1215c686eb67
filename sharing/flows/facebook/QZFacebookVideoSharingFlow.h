#pragma once

// QZFacebookVideoSharingFlow: the recorded video to Facebook through our social-network client
// ("FB" where the device has no Facebook account but the social network's app is installed).
// Authorizing leaves the app: the flow remembers its class with the sign-on manager and signs
// on outside; the share screen rebuilt at the next launch restores the flows' data and resumes
// at publishing. Publishing needs a valid session ("FBAuthError" -666 without one) and a video
// file that is there (the "video file not encoded" error, code 1, otherwise: the caches may have
// been emptied while the app was away); it posts the file with title videoTitle and description
// message, and keeps the posted video's address in shareLink. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/services/facebook/QZFacebookSdkPostHelper.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"

class QZFacebookVideoSharingFlow : public QZAbstractVideoSharingFlow, public QZFacebookSdkPostHelperVideoDelegate {
public:
    explicit QZFacebookVideoSharingFlow(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager = nullptr);
    static std::shared_ptr<QZFacebookVideoSharingFlow> initWithFacebookSsoManager(
        std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
        return std::make_shared<QZFacebookVideoSharingFlow>(std::move(facebookSsoManager));
    }
    std::string className() const override { return "QZFacebookVideoSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;

    // The social network's app is installed (and there is a sign-on manager to use it with).
    bool isAvailable() const override;
    // Until the client's session is valid.
    bool shouldAuthorize() const override;
    bool shouldSaveData() const override { return shouldAuthorize(); }
    bool shouldEditMessage() const override { return true; }
    bool canCancelPublishing() const override { return true; }
    bool shouldOpenLinkSharing() const override { return true; }
    std::string shareLink() const override { return shareLink_.value_or(std::string()); }
    void setShareLink(std::optional<std::string> link) { shareLink_ = std::move(link); }

    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    void facebookPostVideoProgress(float progress) override;
    void facebookPostVideoCanceled() override;
    void facebookPostVideoFinished(const std::string& videoUrl) override;
    void facebookPostVideoFailed(const platform::Error& error) override;

    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    const std::shared_ptr<QZTaskFeedback>& publishingTaskFeedback() const { return publishingTaskFeedback_; }
    const std::shared_ptr<QZFacebookSdkPostHelper>& postHelper() const { return postHelper_; }

private:
    // The feedback of the post that ended; the post client goes with it.
    std::shared_ptr<QZTaskFeedback> endPosting();

    std::optional<std::string> shareLink_;
    std::shared_ptr<QZTaskFeedback> publishingTaskFeedback_;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZFacebookSdkPostHelper> postHelper_;
};
