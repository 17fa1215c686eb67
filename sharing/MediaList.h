#pragma once

// MediaList: the video gallery's lists: the newest and the top videos, as the grid's "videoLists"
// gives them, and whether they are loaded. Filtering out videos the user flagged comes with the
// gallery. Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>

class MediaList : public platform::Object {
public:
    // The shared lists, made on first use (kept in SharingGlobals).
    static std::shared_ptr<MediaList> sharedMediaList();

    // The lists are loaded. Nothing loads them yet, so tests and tools set it.
    bool isDataReady() const { return dataReady_; }
    void setDataReady(bool ready) { dataReady_ = ready; }

    // A dictionary's "newList" and "topList" arrays replace the lists; any other value (none
    // included) empties both.
    void updateListWithJson(const std::optional<platform::Value>& json);
    const platform::Array& newList() const { return newList_; }
    const platform::Array& topList() const { return topList_; }

    std::string className() const override { return "MediaList"; }

private:
    bool dataReady_ = false;
    platform::Array newList_;
    platform::Array topList_;
};
