#pragma once

// QZTwitterAccountHelper: the Twitter accounts of the older platform generation ("twitterFramework").
// Available below system version 7 whenever the store answers (access may not have been asked
// yet), from 7 on only with an account. Access answers come back on the main loop: granted
// finishes, an error fails with it, a refusal without one (the user said no) cancels. Main thread.

#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/twitter/QZTwitterOAuthData.h"

#include "platform/social/AccountStore.h"

#include <memory>
#include <vector>

class QZTwitterAccountHelper : public platform::Object {
public:
    static std::shared_ptr<QZTwitterAccountHelper> create() { return std::make_shared<QZTwitterAccountHelper>(); }
    std::string className() const override { return "QZTwitterAccountHelper"; }

    bool available();
    void createAccountStoreAndType();
    bool accessGranted();
    std::vector<platform::SocialAccount> accounts();
    void requestAccessWithFeedback(std::shared_ptr<QZTaskFeedback> feedback);
    std::shared_ptr<QZTwitterOAuthData> requestTwitterOAuthData();

private:
    std::shared_ptr<platform::AccountStore> accountStore_;
    bool hasType_ = false;
};
