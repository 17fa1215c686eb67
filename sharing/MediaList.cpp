/*
 * Holds the gallery's two video lists in one shared object and replaces both on each update.
 */
#include "sharing/MediaList.h"

#include "sharing/SharingGlobals.h"

std::shared_ptr<MediaList> MediaList::sharedMediaList() {
    auto& globals = SharingGlobals::shared();
    if (!globals.mediaList)
        globals.mediaList = std::make_shared<MediaList>();
    return globals.mediaList;
}

void MediaList::updateListWithJson(const std::optional<platform::Value>& json) {
    // Both lists are emptied first, so a key that is missing or not an array leaves its list empty
    // rather than stale.
    newList_.clear();
    topList_.clear();
    const auto* lists = json ? json->dictionary() : nullptr;
    if (!lists)
        return;
    if (const auto* list = lists->find("newList"); list && list->array())
        newList_ = *list->array();
    if (const auto* list = lists->find("topList"); list && list->array())
        topList_ = *list->array();
}
