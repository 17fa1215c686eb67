/*
 * Maps a numeric identifier to a device account type and runs account queries and access requests
 * against the shared account store. The store and type are fetched on first need and then kept.
 * The identifier is checked only when the type is worked out, not when the helper is made, so a
 * wrong one throws from a later call.
 */
#include "sharing/services/QZIos6AccountHelper.h"

#include "sharing/services/QZAccountAccess.h"

#include "platform/core/Error.h"
#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/social/ComposeViewController.h"

using platform::SocialAccountType;

std::shared_ptr<QZIos6AccountHelper> QZIos6AccountHelper::initWithAccountType(unsigned accountTypeIdentifier) {
    auto helper = std::make_shared<QZIos6AccountHelper>();
    helper->identifier_ = accountTypeIdentifier;
    return helper;
}

SocialAccountType QZIos6AccountHelper::accountType() const {
    if (identifier_ == kFacebook)
        return SocialAccountType::facebook;
    if (identifier_ == kTwitter)
        return SocialAccountType::twitter;
    throw platform::NamedException(platform::NamedException::kInvalidArgument,
                                   "Unknown account type " + std::to_string(identifier_));
}

bool QZIos6AccountHelper::available() const {
    // On a device without the social framework this returns before accountType(), so an unknown
    // identifier gives false here and throws elsewhere.
    if (!platform::DeviceProfile::current().offers(platform::DeviceProfile::kSocialFramework))
        return false;
    const auto type = accountType();
    return platform::ComposeViewController::isAvailableForServiceType(
        type == SocialAccountType::facebook ? platform::ComposeServiceType::facebook
                                            : platform::ComposeServiceType::twitter);
}

void QZIos6AccountHelper::createAccountStoreAndType() {
    // Resolved before either field is set: if it throws, both stay empty. accounts() tests the
    // type and requestAccessWithOptions the store, which works because the two are filled
    // together.
    const auto type = accountType();
    accountStore_ = platform::AccountStore::shared();
    accountType_ = type;
}

std::vector<platform::SocialAccount> QZIos6AccountHelper::accounts() {
    if (!accountType_)
        createAccountStoreAndType();
    return accountStore_->accounts(*accountType_);
}

// Access is read off the account list, so granted access with no accounts also counts as false.
bool QZIos6AccountHelper::accessGranted() { return !accounts().empty(); }

void QZIos6AccountHelper::requestAccessWithOptions(platform::Value options, std::shared_ptr<QZTaskFeedback> feedback) {
    feedback->onStart();
    if (!accountStore_)
        createAccountStoreAndType();
    accountStore_->requestAccess(
        *accountType_, std::move(options),
        QZAccountAccess::onMainLoop([feedback](bool granted, const std::optional<platform::Error>& error) {
            // The grant is tested first, so an error passed along with it is ignored.
            if (granted)
                feedback->onFinish(platform::Value());
            else if (error && error->code == platform::AccountStore::kAccessDeniedCode)
                feedback->onCancel();
            else if (error)
                feedback->onError(*error);
            else
                feedback->onError(platform::Error::make(kErrorDomain, 1, "Access to the accounts was not granted."));
        }));
}

std::shared_ptr<QZTwitterOAuthData> QZIos6AccountHelper::requestTwitterOAuthData() {
    return QZAccountAccess::twitterOAuthData(accounts());
}
