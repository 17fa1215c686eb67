#pragma once

// QZFacebookSsoManager: the social network's single sign-on, which leaves the app and comes back
// at a later launch. It remembers, in the user defaults, the class of the share flow that left
// (and of the last link flow) by name, so the rebuilt share screen can resume it; a stored name
// ClassRegistry does not know loads as none. Main thread only.

#include "sharing/services/facebook/QZFacebookSdkSessionManager.h"

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZFacebookSsoManager : public platform::Object {
public:
    // User-defaults keys of the flows remembered across a sign-on.
    static constexpr const char* kLastFlowClassKey = "facebookSsoManager.lastFlowClassString";
    static constexpr const char* kLastLinkFlowClassKey = "facebookSsoManager.lastLinkFlowClassString";

    // Makes its social-network session manager.
    static std::shared_ptr<QZFacebookSsoManager> create();

    std::string className() const override { return "QZFacebookSsoManager"; }

    const std::shared_ptr<QZFacebookSdkSessionManager>& sessionManager() const { return sessionManager_; }
    // Signs on outside the app; the reply comes at a later launch.
    void authorizeOutside() { sessionManager_->authorizeOutside(); }

    // Logs the session out, forgets the remembered sharing and linking flows and clears the
    // single-sign-on flag.
    void clearSessionData();
    // Whether the address is the social network's sign-on reply that completed the session; a reply
    // marks a single sign-on and loads the remembered flow classes.
    bool determineIfComingFromFacebookAndLoadSessionData(const std::string& url);
    bool isSingleSignOn() const { return singleSignOn_; }
    void setSingleSignOn(bool singleSignOn) { singleSignOn_ = singleSignOn; }

    // The remembered flow classes, by their registered names.
    const std::optional<std::string>& lastFlowClass() const { return lastFlowClass_; }
    const std::optional<std::string>& lastLinkFlowClass() const { return lastLinkFlowClass_; }
    std::optional<std::string> loadLastFlowClass() const;
    // None removes the key; the store is written at once.
    void saveLastFlowClass(std::optional<std::string> className);
    void clearLastFlowClass() { saveLastFlowClass(std::nullopt); }
    std::optional<std::string> loadLastLinkFlowClass() const;
    void saveLastLinkFlowClass(std::optional<std::string> className);
    void clearLastLinkFlowClass() { saveLastLinkFlowClass(std::nullopt); }

private:
    std::shared_ptr<QZFacebookSdkSessionManager> sessionManager_ = std::make_shared<QZFacebookSdkSessionManager>();
    bool singleSignOn_ = false;
    std::optional<std::string> lastFlowClass_;
    std::optional<std::string> lastLinkFlowClass_;
};
