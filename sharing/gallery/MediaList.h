#pragma once

// MediaList: the gallery's three lists, filled from the grid's "videoLists" at every grid update:
// index 0 Top, 1 New, 2 the user's own list (the very array of MyMediaList's list, shared). Videos
// the user flagged never come back into Top or New. It also remembers which impression addresses
// were requested since the gallery last closed. Main thread only.

#include "sharing/gallery/MediaArray.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <array>
#include <memory>
#include <optional>
#include <set>
#include <string>

class MediaList : public platform::Object {
public:
    static constexpr int kTopList = 0;
    static constexpr int kNewList = 1;
    static constexpr int kMyList = 2;

    MediaList();

    // The shared lists, made empty on first use (kept in SharingGlobals).
    static std::shared_ptr<MediaList> sharedMediaList();

    // A dictionary's "newList" and "topList" (a lone entry counts as a one-entry list) replace Top
    // and New; any other value (none included) empties both.
    void updateListWithJson(const std::optional<platform::Value>& json);
    // The entries (dictionaries) with a title, thumbnail, id and video address, in order.
    static SharedMediaArray parseList(const std::optional<platform::Array>& entries);
    // Nothing, or only white space and line ends.
    static bool isEmpty(const std::optional<std::string>& text);
    static void filterArray(MediaArray& array, const std::set<std::string>& videoIds);

    // Top, New and the user's list.
    const std::array<SharedMediaArray, 3>& mediaArray() const { return mediaArray_; }
    const SharedMediaArray& topList() const { return mediaArray_[kTopList]; }
    const SharedMediaArray& newList() const { return mediaArray_[kNewList]; }
    // From all three lists.
    void removeMedia(const std::string& videoId);
    void removeMediaFromMyList(const std::string& videoId);
    // Top or New holds a video.
    bool isDataReady() const;

    // False when the address was already recorded since the last reset.
    bool addSentVideoImpressUrl(const std::string& url);
    void resetVideoSentImpressUrls();

    std::string className() const override { return "MediaList"; }

private:
    std::array<SharedMediaArray, 3> mediaArray_;
    std::optional<std::set<std::string>> videoSentImpressUrls_;
};
