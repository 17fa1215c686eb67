#pragma once

// MyMediaList: the user's own gallery list (videos given a thumbs up, newest first) and the vote
// report, kept as a keyed archive (root "kMediaList", keys "ml" and "mr") in
// Documents/"myMediaList.plist". A file that cannot be read is set aside beside it (".bad") and
// logged, and an empty list is used, so the next save cannot write over what it held. The shared
// list is loaded on first use and kept for the run. Main thread only.

#include "sharing/gallery/MediaArray.h"
#include "sharing/gallery/MediaReport.h"

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <string>

class MediaInfo;

class MyMediaList : public platform::Object, public platform::Coding {
public:
    MyMediaList();

    static std::shared_ptr<MyMediaList> sharedMyMediaList();
    static std::shared_ptr<MyMediaList> loadMyMediaList();
    // Cancels a pending delayed save and writes the list atomically; false when it could not.
    static bool save(const std::shared_ptr<MyMediaList>& list);
    static std::string filePath();

    const SharedMediaArray& myList() const { return myList_; }
    const std::shared_ptr<MediaReport>& mediaReport() const { return mediaReport_; }

    void saveMyListWithDelay();
    void saveMyListDontCall();
    // Posts "mediaThumbed" for a vote, records it in the report, and keeps the user's list: an up
    // vote adds the video once at the top, a down vote or a flag takes it out.
    void updateMedia(const std::shared_ptr<MediaInfo>& info, bool thumbUp, bool thumbDown, bool flag);
    bool sendData() { return mediaReport_->sendData(); }

    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    std::string className() const override { return "MyMediaList"; }

    // Registers the archive's classes with the class registry.
    static void registerArchiveClasses();

private:
    SharedMediaArray myList_;
    std::shared_ptr<MediaReport> mediaReport_;
};
