/*
 * Asks the shared recorder afresh on each call and caches nothing.
 */
#include "app/hosts/AppAdsHost.h"

#include "sharing/recording/AnimRecording.h"

namespace app {

bool AppAdsHost::isRecording() {
    return AnimRecording::sharedRecording()->isRecording();
}

} // namespace app
