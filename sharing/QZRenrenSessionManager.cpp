#include "sharing/QZRenrenSessionManager.h"

#include "sharing/SharingGlobals.h"

#include "platform/foundation/UserDefaults.h"

void QZRenrenSessionManager::logout() {
    ++SharingGlobals::shared().renrenLogouts;
    platform::UserDefaults::standard().removeObject(kSessionDataKey);
}
