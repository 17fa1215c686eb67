#pragma once

// QZIos6AccountHelper: the device's Facebook (1) or Twitter (2) accounts through the account store,
// and for Twitter the OAuth Echo of a verify-credentials request. Any other identifier raises
// "NSInvalidArgumentException" "Unknown account type %d". Access answers come back on the main
// loop: granted finishes, denied (code 7) cancels, another error fails with it, and a refusal
// without an error fails with "QZIos6AccountAccessErrorDomain" 1. Main thread only.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/twitter/QZTwitterOAuthData.h"

#include "platform/core/Value.h"
#include "platform/social/AccountStore.h"

#include <memory>
#include <optional>
#include <vector>

class QZIos6AccountHelper : public platform::Object {
public:
    static constexpr const char* kErrorDomain = "QZIos6AccountAccessErrorDomain";
    static constexpr unsigned kFacebook = 1;
    static constexpr unsigned kTwitter = 2;

    static std::shared_ptr<QZIos6AccountHelper> initWithAccountType(unsigned accountTypeIdentifier);
    std::string className() const override { return "QZIos6AccountHelper"; }

    unsigned accountTypeIdentifier() const { return identifier_; }
    bool available() const;
    void createAccountStoreAndType();
    bool accessGranted();
    std::vector<platform::SocialAccount> accounts();
    void requestAccessWithOptions(platform::Value options, std::shared_ptr<QZTaskFeedback> feedback);
    std::shared_ptr<QZTwitterOAuthData> requestTwitterOAuthData();

private:
    platform::SocialAccountType accountType() const;

    unsigned identifier_ = 0;
    std::shared_ptr<platform::AccountStore> accountStore_;
    std::optional<platform::SocialAccountType> accountType_;
};
