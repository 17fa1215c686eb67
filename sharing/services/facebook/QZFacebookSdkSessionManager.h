#pragma once

// QZFacebookSdkSessionManager: owns the one session of our social-network client, made on first
// use and opened at once from a token an earlier run cached while that token is still valid. A
// session is valid with a token whose expiry lies strictly after now (no expiry: not valid).
// Signing on leaves the app (authorizeOutside); the reply URL of a later launch completes it
// (handleUrl). Main thread only.

#include "platform/core/Object.h"
#include "platform/social/FacebookSession.h"

#include <memory>
#include <string>

class QZFacebookSdkSessionManager : public platform::Object {
public:
    static constexpr const char* kAppId = "731840562097418";
    static constexpr const char* kPermission = "publish_stream";

    std::string className() const override { return "QZFacebookSdkSessionManager"; }

    // The social network's app is there: the platform can open "fb://".
    static bool isFacebookAppInstalled();

    platform::FacebookSession& fbSession();
    std::unique_ptr<platform::FacebookSession> createNewSession() const;
    bool isSessionValid();
    // Logs out, then opens a fresh session, which leaves the app to sign on.
    void authorizeOutside();
    // Closes the session, clears its cached token and drops it.
    void logout();
    // Whether the URL (a reply beginning "fb") completed a sign-on.
    bool handleUrl(const std::string& url);

private:
    static bool isValid(const platform::FacebookSession& session);

    std::unique_ptr<platform::FacebookSession> session_;
};
