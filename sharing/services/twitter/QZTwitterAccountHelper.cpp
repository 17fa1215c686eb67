/*
 * Answers whether Twitter accounts can be used, asks for access to them and hands them on for
 * signing. The account methods share one store, fetched on first use by whichever of accounts() or
 * requestAccessWithFeedback runs first.
 */
#include "sharing/services/twitter/QZTwitterAccountHelper.h"

#include "sharing/services/QZAccountAccess.h"

#include "platform/device/DeviceProfile.h"

#include <cstdlib>

bool QZTwitterAccountHelper::available() {
    const auto profile = platform::DeviceProfile::current();
    if (!profile.offers(platform::DeviceProfile::kTwitterFramework))
        return false;
    // atoi reads the leading digits, so "6.1.3" gives 6 and "10.2" gives 10; comparing numbers
    // keeps 10 above 7, which comparing text would not.
    const int major = std::atoi(profile.systemVersion().c_str());
    const auto list = accounts();
    // Below 7 the store answers a list even before access was asked: any answer will do.
    return major < 7 || !list.empty();
}

void QZTwitterAccountHelper::createAccountStoreAndType() {
    accountStore_ = platform::AccountStore::shared();
    hasType_ = true;
}

std::vector<platform::SocialAccount> QZTwitterAccountHelper::accounts() {
    if (!hasType_)
        createAccountStoreAndType();
    return accountStore_->accounts(platform::SocialAccountType::twitter);
}

// Inferred from the list, so access that was granted while no account is listed also reads as
// false.
bool QZTwitterAccountHelper::accessGranted() { return !accounts().empty(); }

void QZTwitterAccountHelper::requestAccessWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) {
    feedback->onStart();
    if (!accountStore_)
        createAccountStoreAndType();
    accountStore_->requestAccess(
        platform::SocialAccountType::twitter, platform::Value(),
        QZAccountAccess::onMainLoop([feedback](bool granted, const std::optional<platform::Error>& error) {
            // A grant is tested first, so an error delivered alongside it is not reported.
            if (granted)
                feedback->onFinish(platform::Value());
            else if (error)
                feedback->onError(*error);
            else
                feedback->onCancel();
        }));
}

std::shared_ptr<QZTwitterOAuthData> QZTwitterAccountHelper::requestTwitterOAuthData() {
    return QZAccountAccess::twitterOAuthData(accounts());
}
