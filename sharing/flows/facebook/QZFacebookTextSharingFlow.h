#pragma once

// QZFacebookTextSharingFlow: a link post through the social network's own client ("FB", where
// the platform offers no Facebook sheet): the edited message with the link, its name,
// description and picture (see QZFacebookClientSharingFlow). The flow data saved before a sign-on
// holds the link, its name, description and picture too. Main thread only.

#include "sharing/flows/QZAbstractTextSharingFlow.h"
#include "sharing/flows/facebook/QZFacebookClientSharingFlow.h"

class QZFacebookTextSharingFlow : public QZFacebookClientSharingFlow<QZAbstractTextSharingFlow>,
                                  public QZFacebookSdkPostHelperTextDelegate {
public:
    static std::shared_ptr<QZFacebookTextSharingFlow>
    initWithFacebookSsoManager(std::shared_ptr<QZFacebookSsoManager> facebookSsoManager);
    std::string className() const override { return "QZFacebookTextSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;
    bool shouldEditMessage() const override { return true; }

    void facebookPostTextProgress(float progress) override { postProgress(progress); }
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

protected:
    void post(QZFacebookSdkPostHelper& helper) override;

private:
    std::optional<std::string> linkName_;
    std::optional<std::string> linkDescription_;
    std::optional<std::string> linkPictureUrl_;
};
