/*
 * Sets the sign-on flag from the given URL; a refused URL clears it and leaves the remembered
 * classes untouched.
 */
#include "sharing/services/facebook/QZFacebookSsoManager.h"

bool QZFacebookSsoManager::determineIfComingFromFacebookAndLoadSessionData(const std::string& url) {
    singleSignOn_ = sessionManager_->handleUrl(url);
    if (singleSignOn_) {
        lastFlowClass_ = loadLastFlowClass();
        lastLinkFlowClass_ = loadLastLinkFlowClass();
    }
    return singleSignOn_;
}
