/*
 * Removes the saved session from the user defaults and counts each logout call.
 */
#include "sharing/QZYouTubeSessionManager.h"

#include "sharing/SharingGlobals.h"

#include "platform/foundation/UserDefaults.h"

void QZYouTubeSessionManager::logout() {
    ++SharingGlobals::shared().youTubeLogouts;
    platform::UserDefaults::standard().removeObject(kSessionDataKey);
}
