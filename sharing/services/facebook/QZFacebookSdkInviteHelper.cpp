/*
 * Shows the friend-invite dialog and turns its ending into one call on the delegate. available()
 * does more than answer: it stores accountHelper_ when the device account can be used, and that
 * field then decides how shouldAuthorize(), authorizeWithFeedback() and the dialog get their
 * access. Without it they fall back to the session manager, so call available() first to use the
 * device account. While a dialog is open the helper holds a reference to itself, which end()
 * drops.
 */
#include "sharing/services/facebook/QZFacebookSdkInviteHelper.h"

#include "shell/foundation/StringExtras.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/social/AccountStore.h"

#include <cstdlib>

std::shared_ptr<QZFacebookSdkInviteHelper> QZFacebookSdkInviteHelper::initWithFacebookSsoManager(
    std::shared_ptr<QZFacebookSsoManager> facebookSsoManager) {
    auto helper = std::make_shared<QZFacebookSdkInviteHelper>();
    // A null manager is replaced by a new one, so the session paths below can use the member
    // without a check.
    helper->facebookSsoManager_ = facebookSsoManager ? std::move(facebookSsoManager) : QZFacebookSsoManager::create();
    return helper;
}

bool QZFacebookSdkInviteHelper::available() {
    // strtod reads the leading number only: "4.3.5" gives 4.3 and is refused, "5.1" passes, and
    // text without a number gives 0 and is refused.
    if (std::strtod(platform::DeviceProfile::current().systemVersion().c_str(), nullptr) < 5)
        return false;
    auto helper = QZIos6AccountHelper::initWithAccountType(QZIos6AccountHelper::kFacebook);
    if (helper->available()) {
        // Stored only on success; its presence switches the other methods to the device account.
        accountHelper_ = helper;
        return true;
    }
    return QZFacebookSdkSessionManager::isFacebookAppInstalled();
}

bool QZFacebookSdkInviteHelper::shouldAuthorize() {
    // The device account route needs authorizing as long as it yields no accounts.
    if (accountHelper_)
        return !accountHelper_->accessGranted();
    return !facebookSsoManager_->sessionManager()->isSessionValid();
}

void QZFacebookSdkInviteHelper::authorizeWithFeedback(std::shared_ptr<QZTaskFeedback> feedback) {
    if (!accountHelper_) {
        feedback->onStart();
        // Leaves the app; the feedback hears nothing more in this run.
        facebookSsoManager_->authorizeOutside();
        return;
    }
    using platform::AccountStore;
    platform::Dictionary options{
        {AccountStore::kFacebookAppIdKey, QZFacebookSdkSessionManager::kAppId},
        {AccountStore::kFacebookPermissionsKey, platform::Value(platform::Array{platform::Value("email")})},
        {AccountStore::kFacebookAudienceKey, AccountStore::kFacebookAudienceFriends}};
    accountHelper_->requestAccessWithOptions(platform::Value(std::move(options)), std::move(feedback));
}

platform::Dictionary QZFacebookSdkInviteHelper::dialogParameters(const std::string& message,
                                                                  const std::optional<std::string>& title,
                                                                  const std::optional<std::vector<std::string>>& excludedIds) {
    platform::Dictionary params;
    if (title)
        params.set("title", *title);
    // An absent and an empty list both leave the key out. Ids 1, 2 and 3 become "1,2,3", with no
    // comma at either end.
    if (excludedIds && !excludedIds->empty()) {
        std::string joined = excludedIds->front();
        for (std::size_t i = 1; i < excludedIds->size(); ++i)
            joined += "," + (*excludedIds)[i];
        params.set("exclude_ids", joined);
    }
    params.set("message", message);
    return params;
}

std::vector<std::string> QZFacebookSdkInviteHelper::invitedIds(const std::string& url) {
    const auto parsed = platform::Url::parse(url);
    // An address that does not parse, or has no query, is read as an empty query.
    const auto query = queryDictionaryFromFormEncodedString(parsed && parsed->query() ? *parsed->query() : "");
    std::vector<std::string> ids;
    // With to[0]=12&to[1]=34&request=9 the values 12 and 34 are taken and 9 is passed over.
    for (const auto& [key, value] : query)
        if (key.starts_with("to[") && key.ends_with("]"))
            ids.push_back(value.asString());
    return ids;
}

void QZFacebookSdkInviteHelper::showInviteFriendsDialogWithMessage(
    const std::string& message, const std::optional<std::string>& title,
    const std::optional<std::vector<std::string>>& excludedIds,
    std::shared_ptr<QZFacebookSdkInviteHelperInviteDelegate> delegate) {
    // With neither a device account nor session data, the dialog is created with an empty token
    // and no expiry.
    std::string token;
    std::optional<platform::Date> expiry;
    if (accountHelper_) {
        const auto accounts = accountHelper_->accounts();
        // The failure is posted, so the delegate is not called from inside this method; the
        // closure holds it until then.
        if (accounts.empty()) {
            // No account to take a token from: nothing to show the dialog with.
            platform::RunLoop::main().post([delegate] {
                if (delegate)
                    delegate->inviteFailed(platform::Error::make(QZIos6AccountHelper::kErrorDomain, 1,
                                                                 "No Facebook account on the device."));
            });
            // Leaves before the members below are set, so this path needs no end().
            return;
        }
        token = accounts.front().oauthToken;
        expiry = platform::Date{1e12}; // the distant future
    } else if (const auto& data = facebookSsoManager_->sessionManager()->fbSession().tokenData()) {
        token = data->accessToken;
        expiry = data->expirationDate;
    }
    facebook_ = platform::FacebookWebDialog::create(QZFacebookSdkSessionManager::kAppId, token, expiry);
    inviteDelegate_ = std::move(delegate);
    // A deliberate cycle: the helper survives even if the caller lets go of it. It is set before
    // show(), together with the delegate, so a callback during that call finds both.
    keepAlive_ = shared_from_this();
    facebook_->show("apprequests", dialogParameters(message, title, excludedIds),
                    std::dynamic_pointer_cast<platform::FacebookWebDialogDelegate>(shared_from_this()));
}

// Breaks the cycle made by keepAlive_, so the helper may be destroyed here unless the caller holds
// a reference.
void QZFacebookSdkInviteHelper::end() {
    inviteDelegate_.reset();
    facebook_.reset();
    keepAlive_.reset();
}

void QZFacebookSdkInviteHelper::dialogCompleteWithUrl(platform::FacebookWebDialog&, const std::string& url) {
    // Keeps this object alive through the method, since end() may drop the last other reference.
    auto self = shared_from_this();
    // Copied before end() clears the member. With the state cleared before the delegate is called,
    // the delegate can open another dialog from its callback without that one's state being wiped.
    auto delegate = inviteDelegate_;
    end();
    if (!delegate)
        return;
    const auto ids = invitedIds(url);
    // A dialog that completes without naming anyone counts as canceled.
    if (ids.empty())
        delegate->inviteCanceled();
    else
        delegate->inviteSuccess(ids);
}

void QZFacebookSdkInviteHelper::dialogDidNotCompleteWithUrl(platform::FacebookWebDialog&, const std::string&) {
    // Same order as in dialogCompleteWithUrl: hold the helper, copy the delegate, clear, then
    // report.
    auto self = shared_from_this();
    auto delegate = inviteDelegate_;
    end();
    if (delegate)
        delegate->inviteCanceled();
}

void QZFacebookSdkInviteHelper::dialogDidFailWithError(platform::FacebookWebDialog&, const platform::Error& error) {
    // Here too the references are taken before end() clears the members.
    auto self = shared_from_this();
    auto delegate = inviteDelegate_;
    end();
    if (delegate)
        delegate->inviteFailed(error);
}
