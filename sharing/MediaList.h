#pragma once

// MediaList: the video gallery's lists. So far only whether they are loaded; the lists and their
// loading grow in place. Main thread only.

#include "platform/core/Object.h"

#include <memory>

class MediaList : public platform::Object {
public:
    // The shared lists, made on first use (kept in SharingGlobals).
    static std::shared_ptr<MediaList> sharedMediaList();

    // The lists are loaded. Nothing loads them yet, so tests and tools set it.
    bool isDataReady() const { return dataReady_; }
    void setDataReady(bool ready) { dataReady_ = ready; }

    std::string className() const override { return "MediaList"; }

private:
    bool dataReady_ = false;
};
