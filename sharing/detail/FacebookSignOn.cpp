/*
 * Answers whether a sign-on or a publish can go ahead, starts the sign-on outside the app and
 * builds the error for a missing session. Both checks accept a null manager and answer false,
 * while the sign-on takes a reference and so needs one to exist.
 */
#include "sharing/detail/FacebookSignOn.h"

#include "sharing/core/QZSharingErrors.h"
#include "sharing/core/QZTaskFeedback.h"
#include "sharing/services/QZFacebookSsoManager.h"

#include "platform/core/ClassRegistry.h"

namespace sharing::detail {

bool canSignOnToFacebook(const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    return facebookSsoManager && QZFacebookSdkSessionManager::isFacebookAppInstalled();
}

bool hasValidFacebookSession(const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager) {
    return facebookSsoManager && facebookSsoManager->sessionManager()->isSessionValid();
}

void signOnToFacebookOutside(QZTaskFeedback& feedback, QZFacebookSsoManager& facebookSsoManager,
                             const platform::Object& flow) {
    feedback.onStart();
    // The class name is stored before leaving, since the flow that is rebuilt on return is not
    // this object and can be found again only by what was saved.
    facebookSsoManager.saveLastFlowClass(platform::ClassRegistry::nameOf(flow));
    facebookSsoManager.authorizeOutside();
}

platform::Error facebookAuthError() {
    return platform::Error::make(sharing::errors::kFacebookAuthDomain, sharing::errors::kFacebookAuthCode);
}

} // namespace sharing::detail
