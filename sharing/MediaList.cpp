#include "sharing/MediaList.h"

#include "sharing/SharingGlobals.h"

std::shared_ptr<MediaList> MediaList::sharedMediaList() {
    auto& globals = SharingGlobals::shared();
    if (!globals.mediaList)
        globals.mediaList = std::make_shared<MediaList>();
    return globals.mediaList;
}
