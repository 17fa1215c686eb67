/*
 * Hands out one lazily made session and drives it through sign-on, reply and logout. Validity
 * checks, logout and URL handling all go through fbSession, so any of them may first create the
 * session and open it from a cached token. After a logout the slot is empty and the next use
 * starts afresh.
 */
#include "sharing/services/facebook/QZFacebookSdkSessionManager.h"

#include "platform/foundation/time/Clock.h"
#include "platform/ui/app/Application.h"

#include <algorithm>
#include <cctype>

bool QZFacebookSdkSessionManager::isFacebookAppInstalled() { return platform::Application::shared().canOpenURL("fb://"); }

std::unique_ptr<platform::FacebookSession> QZFacebookSdkSessionManager::createNewSession() const {
    return std::make_unique<platform::FacebookSession>(kAppId, std::vector<std::string>{kPermission});
}

platform::FacebookSession& QZFacebookSdkSessionManager::fbSession() {
    if (!session_) {
        session_ = createNewSession();
        if (session_->state() == platform::FacebookSession::State::createdTokenLoaded && isValid(*session_))
            session_->open();
    }
    return *session_;
}

bool QZFacebookSdkSessionManager::isValid(const platform::FacebookSession& session) {
    const auto& token = session.tokenData();
    // The comparison is strict: with an expiry of 1000, a clock at 999 passes and one at 1000 does
    // not.
    return token && !token->accessToken.empty() && token->expirationDate &&
           token->expirationDate->seconds > platform::Clock::shared().now();
}

bool QZFacebookSdkSessionManager::isSessionValid() { return isValid(fbSession()); }

void QZFacebookSdkSessionManager::authorizeOutside() {
    logout();
    fbSession().open();
}

void QZFacebookSdkSessionManager::logout() {
    fbSession().closeAndClearTokenInformation();
    session_.reset();
}

bool QZFacebookSdkSessionManager::handleUrl(const std::string& url) {
    // substr clamps to the length, so an empty or one-letter URL gives a shorter prefix and is
    // refused below.
    std::string start = url.substr(0, 2);
    std::transform(start.begin(), start.end(), start.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (start != "fb")
        return false;
    auto& session = fbSession();
    if (!session.reopenForReply())
        return false;
    return session.handleOpenURL(url);
}
