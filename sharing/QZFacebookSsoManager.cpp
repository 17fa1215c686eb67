/*
 * Counts managers made and sessions cleared in SharingGlobals, and forgets remembered sign-on
 * flows.
 */
#include "sharing/QZFacebookSsoManager.h"

#include "sharing/SharingGlobals.h"

#include "platform/foundation/UserDefaults.h"

std::shared_ptr<QZFacebookSsoManager> QZFacebookSsoManager::create() {
    ++SharingGlobals::shared().facebookSessionManagersMade;
    return std::make_shared<QZFacebookSsoManager>();
}

void QZFacebookSsoManager::clearSessionData() {
    ++SharingGlobals::shared().facebookSessionClears;
    auto& defaults = platform::UserDefaults::standard();
    // Both keys go together with the flag, so no earlier sharing or linking flow stays remembered.
    defaults.removeObject(kLastFlowClassKey);
    defaults.removeObject(kLastLinkFlowClassKey);
    singleSignOn_ = false;
}
