/*
 * Turns the grid's JSON into lists of playable videos and takes single videos out of them again.
 * An update parses "newList" and "topList", drops incomplete entries, filters out what the user
 * flagged and then swaps in the new arrays beside the user's own. The arrays are shared by pointer
 * with the gallery tables, so erasing from one changes what its table counts. A separate set of
 * addresses lets the cells send an impression once per gallery visit.
 */
#include "sharing/gallery/MediaList.h"

#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MyMediaList.h"
#include "sharing/SharingGlobals.h"

#include "shell/foundation/QZJSONArrayExt.h"

#include <algorithm>

MediaList::MediaList() {
    for (auto& list : mediaArray_)
        list = std::make_shared<MediaArray>();
}

std::shared_ptr<MediaList> MediaList::sharedMediaList() {
    auto& globals = SharingGlobals::shared();
    if (!globals.mediaList) {
        globals.mediaList = std::make_shared<MediaList>();
        // The user's list is there before the first grid update too.
        globals.mediaList->mediaArray_[kMyList] = MyMediaList::sharedMyMediaList()->myList();
    }
    return globals.mediaList;
}

void MediaList::updateListWithJson(const std::optional<platform::Value>& json) {
    const platform::Value lists = json && json->isDictionary() ? *json : platform::Value();
    auto newList = parseList(QZJSONArrayExt::getArrayFromJSONDict(lists, "newList"));
    auto topList = parseList(QZJSONArrayExt::getArrayFromJSONDict(lists, "topList"));
    auto mine = MyMediaList::sharedMyMediaList();
    const auto& flagged = mine->mediaReport()->flaggedMedia();
    filterArray(*newList, flagged);
    filterArray(*topList, flagged);
    // The order must match kTopList, kNewList and kMyList. Top and New become new arrays, so a
    // table opened earlier keeps its old one until it is rebuilt.
    mediaArray_ = {topList, newList, mine->myList()};
}

SharedMediaArray MediaList::parseList(const std::optional<platform::Array>& entries) {
    auto list = std::make_shared<MediaArray>();
    if (!entries)
        return list;
    for (const auto& entry : *entries) {
        const auto* fields = entry.dictionary();
        if (!fields)
            continue;
        auto info = MediaInfo::fromJson(*fields);
        if (isEmpty(info->title) || isEmpty(info->thumbnailUrl) || isEmpty(info->videoId) || isEmpty(info->mediaUrl))
            continue;
        list->push_back(std::move(info));
    }
    return list;
}

bool MediaList::isEmpty(const std::optional<std::string>& text) {
    if (!text)
        return true;
    // all_of is true for an empty range, so an empty string counts as empty too.
    return std::all_of(text->begin(), text->end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

void MediaList::filterArray(MediaArray& array, const std::set<std::string>& videoIds) {
    std::erase_if(array, [&](const std::shared_ptr<MediaInfo>& info) { return !info || videoIds.contains(info->videoId); });
}

void MediaList::removeMedia(const std::string& videoId) {
    for (auto& list : mediaArray_)
        std::erase_if(*list, [&](const std::shared_ptr<MediaInfo>& info) { return info->videoId == videoId; });
}

void MediaList::removeMediaFromMyList(const std::string& videoId) {
    std::erase_if(*mediaArray_[kMyList],
                  [&](const std::shared_ptr<MediaInfo>& info) { return info->videoId == videoId; });
}

// The user's own list does not count: with only own videos present the answer is false.
bool MediaList::isDataReady() const {
    return !mediaArray_[kTopList]->empty() || !mediaArray_[kNewList]->empty();
}

bool MediaList::addSentVideoImpressUrl(const std::string& url) {
    if (!videoSentImpressUrls_)
        videoSentImpressUrls_.emplace();
    // The insert reports whether the address was new, so the first call for it gives true and a
    // repeat gives false.
    return videoSentImpressUrls_->insert(url).second;
}

void MediaList::resetVideoSentImpressUrls() {
    if (videoSentImpressUrls_)
        videoSentImpressUrls_->clear();
}
