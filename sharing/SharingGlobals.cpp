/*
 * Holds the sharing library's counters and gallery lists in one object that is made on first use
 * and is not destroyed at exit.
 */
#include "sharing/SharingGlobals.h"

#include "sharing/recording/AnimRecording.h"
#include "sharing/services/renren/QZRenrenSessionData.h"
#include "sharing/services/youtube/QZYouTubeSessionData.h"
#include "sharing/gallery/MediaList.h"
#include "sharing/gallery/MyMediaList.h"

SharingGlobals& SharingGlobals::shared() {
    static auto* globals = new SharingGlobals();
    return *globals;
}

void SharingGlobals::resetForTesting() {
    // Assigns in place, so references from shared() stay valid.
    shared() = SharingGlobals();
    AnimRecording::resetForTesting();
    QZRenrenSessionData::resetForTesting();
    QZYouTubeSessionData::resetForTesting();
}
