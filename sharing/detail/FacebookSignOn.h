#pragma once

// What the flows on the social network's own client share: its session, the sign-on outside the
// app and the error of a publish without a session. Main thread only.

#include "platform/core/Error.h"

#include <memory>

namespace platform {
class Object;
}
class QZFacebookSsoManager;
class QZTaskFeedback;

namespace sharing::detail {

// The social network's app is installed and there is a sign-on manager to leave through.
bool canSignOnToFacebook(const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
bool hasValidFacebookSession(const std::shared_ptr<QZFacebookSsoManager>& facebookSsoManager);
// Reports onStart, has the manager remember the flow's class and leaves the app to sign on;
// nothing more is reported (the share screen is rebuilt on the return).
void signOnToFacebookOutside(QZTaskFeedback& feedback, QZFacebookSsoManager& facebookSsoManager,
                             const platform::Object& flow);
// "FBAuthError", -666.
platform::Error facebookAuthError();

} // namespace sharing::detail
