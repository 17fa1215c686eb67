#pragma once

// QZFacebookTextSharingFlow: a link post through the social network's own client ("FB", where
// the platform offers no Facebook sheet): the edited message with the link, its name,
// description and picture. Signing on leaves the app; the flow's data (link, name, description
// and picture included) is saved before and restored on the return. Without a valid session the
// publish fails with "FBAuthError" -666. Available while the social network's app is installed.
// Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/services/QZFacebookSdkPostHelper.h"

class QZFacebookSsoManager;

class QZFacebookTextSharingFlow : public QZAbstractTextSharingFlow,
                                  public QZFacebookSdkPostHelperTextDelegate {
public:
    static std::shared_ptr<QZFacebookTextSharingFlow>
    initWithFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager);
    std::string className() const override { return "QZFacebookTextSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    bool isAvailable() const override;
    bool shouldAuthorize() const override;
    bool shouldSaveData() const override { return shouldAuthorize(); }
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                               std::shared_ptr<QZViewController> viewController) override;
    bool shouldEditMessage() const override { return true; }
    bool canCancelPublishing() const override { return true; }
    void publishWithFeedback(std::shared_ptr<QZTaskFeedback> feedback,
                             std::shared_ptr<QZViewController> viewController) override;
    void cancelPublishing() override;

    void facebookPostTextProgress(float progress) override;
    void facebookPostTextFinished() override;
    void facebookPostTextCanceled() override;
    void facebookPostTextFailed(const platform::Error& error) override;

    const std::optional<std::string>& linkName() const { return linkName_; }
    void setLinkName(std::optional<std::string> name) { linkName_ = std::move(name); }
    const std::optional<std::string>& linkDescription() const { return linkDescription_; }
    void setLinkDescription(std::optional<std::string> description) {
        linkDescription_ = std::move(description);
    }
    const std::optional<std::string>& linkPictureUrl() const { return linkPictureUrl_; }
    void setLinkPictureUrl(std::optional<std::string> url) { linkPictureUrl_ = std::move(url); }
    // What the scene reads of a flow: the link's name and picture.
    std::string videoTitle() const override { return linkName_.value_or(std::string()); }
    std::string videoThumbnailUrl() const override { return linkPictureUrl_.value_or(std::string()); }
    const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager() const { return facebookSsoManager_; }
    void setFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> manager) {
        facebookSsoManager_ = std::move(manager);
    }
    const std::shared_ptr<QZFacebookSdkPostHelper>& postHelper() const { return postHelper_; }

private:
    std::optional<std::string> linkName_;
    std::optional<std::string> linkDescription_;
    std::optional<std::string> linkPictureUrl_;
    std::shared_ptr<QZTaskFeedback> publishingTaskFeedback_;
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZFacebookSdkPostHelper> postHelper_;
};
