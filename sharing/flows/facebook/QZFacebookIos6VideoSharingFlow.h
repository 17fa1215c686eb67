#pragma once

// QZFacebookIos6VideoSharingFlow: the recorded video to Facebook through the device's Facebook
// account ("FB" where the device has one). Authorizing asks the account store twice, for "email"
// and then for "publish_stream" (the given feedback hears a start per step; a refusal cancels).
// Publishing uploads the file with the first account's token, title videoTitle and description
// message, and keeps the posted video's address in shareLink. With no account left there is no
// token: the access error ("QZIos6AccountAccessErrorDomain" 1) is reported and nothing is sent;
// a missing or empty video file is the "video file not encoded" error. Main thread only.

#include "sharing/flows/QZAbstractVideoSharingFlow.h"
#include "sharing/services/facebook/QZFacebookVideoPostHelper.h"
#include "sharing/services/QZIos6AccountHelper.h"

class QZFacebookIos6VideoSharingFlow : public QZAbstractVideoSharingFlow {
public:
    QZFacebookIos6VideoSharingFlow();
    std::string className() const override { return "QZFacebookIos6VideoSharingFlow"; }

    void saveDataToDictionary(platform::Dictionary& data) override;
    void restoreDataFromDictionary(const platform::Dictionary& data) override;

    bool isAvailable() const override { return accountHelper_->available(); }
    bool shouldAuthorize() const override { return true; }
    bool shouldShowAuthorizingView() const override { return true; }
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

    // The options of one access step.
    static platform::Value accessOptions(const std::string& permission);

    const std::shared_ptr<QZIos6AccountHelper>& accountHelper() const { return accountHelper_; }
    const std::shared_ptr<QZFacebookVideoPostHelper>& postHelper() const { return postHelper_; }

private:
    void endPosting();

    std::optional<std::string> shareLink_;
    std::shared_ptr<QZIos6AccountHelper> accountHelper_;
    std::shared_ptr<QZFacebookVideoPostHelper> postHelper_;
};
