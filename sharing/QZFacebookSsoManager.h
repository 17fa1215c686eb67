#pragma once

// QZFacebookSsoManager: the social network's single-sign-on manager. Until the sharing flows are
// built it only makes its session manager, forgets the remembered flows and records its calls.
// Main thread only.

#include "platform/core/Object.h"

#include <memory>
#include <string>

class QZFacebookSsoManager : public platform::Object {
public:
    // User-defaults keys of the flows remembered across a sign-on.
    static constexpr const char* kLastFlowClassKey = "facebookSsoManager.lastFlowClassString";
    static constexpr const char* kLastLinkFlowClassKey = "facebookSsoManager.lastLinkFlowClassString";

    // Makes its social-network session manager.
    static std::shared_ptr<QZFacebookSsoManager> create();

    std::string className() const override { return "QZFacebookSsoManager"; }

    // Logs the session out, forgets the remembered sharing and linking flows and clears the
    // single-sign-on flag.
    void clearSessionData();
    // Whether the address is the social network's sign-on reply (its scheme begins with "fb", in
    // any case); a reply marks a single sign-on.
    bool determineIfComingFromFacebookAndLoadSessionData(const std::string& url);
    bool isSingleSignOn() const { return singleSignOn_; }
    void setSingleSignOn(bool singleSignOn) { singleSignOn_ = singleSignOn; }

private:
    bool singleSignOn_ = false;
};
