#pragma once

// QZFacebookSdkInviteHelper: the social network's friend-invite dialog ("apprequests"). Available
// from system version 5 with the device's Facebook account, else with the Facebook application
// installed. Authorizes through the device account's access (under the account store's Facebook
// option keys, as the video flow asks: app id, ["email"], friends) or by signing on outside the app. The dialog's token is the device account's (an empty account
// list fails the invite with "QZIos6AccountAccessErrorDomain" 1 and opens nothing) or the
// session's. The delegate hears exactly one of inviteSuccess (the to[n] ids of the completed
// dialog), inviteCanceled, inviteFailed; the helper and the delegate are kept until then. Main
// thread only.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/facebook/QZFacebookSsoManager.h"
#include "sharing/services/QZIos6AccountHelper.h"

#include "platform/social/FacebookWebDialog.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZFacebookSdkInviteHelperInviteDelegate {
public:
    virtual ~QZFacebookSdkInviteHelperInviteDelegate() = default;
    virtual void inviteSuccess(const std::vector<std::string>& ids) = 0;
    virtual void inviteCanceled() = 0;
    virtual void inviteFailed(const platform::Error& error) = 0;
};

class QZFacebookSdkInviteHelper : public platform::Object, public platform::FacebookWebDialogDelegate {
public:
    static std::shared_ptr<QZFacebookSdkInviteHelper> initWithFacebookSsoManager(
        std::shared_ptr<QZFacebookSsoManager> facebookSsoManager);
    std::string className() const override { return "QZFacebookSdkInviteHelper"; }

    bool available();
    bool shouldAuthorize();
    void authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback);
    void showInviteFriendsDialogWithMessage(const std::string& message, const std::optional<std::string>& title,
                                            const std::optional<std::vector<std::string>>& excludedIds,
                                            std::shared_ptr<QZFacebookSdkInviteHelperInviteDelegate> delegate);
    // The dialog's parameters for the message, title and excluded ids.
    static platform::Dictionary dialogParameters(const std::string& message, const std::optional<std::string>& title,
                                                 const std::optional<std::vector<std::string>>& excludedIds);
    // The values of the "to[n]" keys of a completed dialog's address, in their order.
    static std::vector<std::string> invitedIds(const std::string& url);

    void dialogCompleteWithUrl(platform::FacebookWebDialog& dialog, const std::string& url) override;
    void dialogDidNotCompleteWithUrl(platform::FacebookWebDialog& dialog, const std::string& url) override;
    void dialogDidFailWithError(platform::FacebookWebDialog& dialog, const platform::Error& error) override;

    const std::shared_ptr<QZIos6AccountHelper>& accountHelper() const { return accountHelper_; }
    const std::shared_ptr<platform::FacebookWebDialog>& facebook() const { return facebook_; }

private:
    void end();

    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager_;
    std::shared_ptr<QZIos6AccountHelper> accountHelper_;
    std::shared_ptr<platform::FacebookWebDialog> facebook_;
    std::shared_ptr<QZFacebookSdkInviteHelperInviteDelegate> inviteDelegate_;
    std::shared_ptr<Object> keepAlive_;
};
