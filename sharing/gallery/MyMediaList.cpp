/*
 * Keeps the voted-up videos and the vote report together and moves both to and from one archive
 * file. Votes enter through updateMedia, which changes memory only; writing to disk takes a
 * separate call to save or saveMyListWithDelay. The delayed save ends in the same save function,
 * which first cancels any save still waiting for that list.
 */
#include "sharing/gallery/MyMediaList.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaInfo.h"
#include "sharing/SharingGlobals.h"

#include "shell/foundation/QZFileLib.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/ClassRegistry.h"
#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"

#include <algorithm>

namespace {
// Names the delayed save, so that it can be found and cancelled again.
constexpr char kSaveKey[] = "saveMyList";
} // namespace

MyMediaList::MyMediaList() : myList_(std::make_shared<MediaArray>()), mediaReport_(std::make_shared<MediaReport>()) {}

// Loading and saving both call this first, so the four classes are registered before an archive is
// read or written.
void MyMediaList::registerArchiveClasses() {
    platform::ClassRegistry::registerClass<MyMediaList>("MyMediaList");
    platform::ClassRegistry::registerClass<MediaInfo>("MediaInfo");
    platform::ClassRegistry::registerClass<MediaReport>("MediaReport");
    platform::ClassRegistry::registerClass<MediaReportRow>("MediaReportRow");
}

std::string MyMediaList::filePath() {
    return QZUtils::documentsPath(gallery::kMyMediaListFileName);
}

std::shared_ptr<MyMediaList> MyMediaList::sharedMyMediaList() {
    auto& globals = SharingGlobals::shared();
    if (!globals.myMediaList)
        globals.myMediaList = loadMyMediaList();
    return globals.myMediaList;
}

std::shared_ptr<MyMediaList> MyMediaList::loadMyMediaList() {
    registerArchiveClasses();
    const auto path = filePath();
    std::shared_ptr<MyMediaList> list;
    if (platform::FileSystem::exists(path)) {
        // The cast also gives null when the root object is of another class, so such a file is
        // treated like one that cannot be read.
        list = std::dynamic_pointer_cast<MyMediaList>(
            platform::KeyedUnarchiver::unarchiveObjectWithFile(path, gallery::kMyMediaListRootKey));
        // The next save would write over the votes it may hold.
        if (!list)
            QZFileLib::setAsideUnreadableFile(path, "gallery list");
    }
    return list ? list : std::make_shared<MyMediaList>();
}

bool MyMediaList::save(const std::shared_ptr<MyMediaList>& list) {
    if (!list)
        return false;
    // This write already carries the current state, so a waiting save of the same list would only
    // repeat it.
    platform::RunLoop::main().cancelPreviousPerformRequests(list.get(), kSaveKey);
    registerArchiveClasses();
    platform::Error error;
    if (platform::KeyedArchiver::archiveRootObject(list, filePath(), gallery::kMyMediaListRootKey, &error))
        return true;
    platform::Log::error("MyMediaList: cannot save the gallery list: " + error.localizedDescription());
    return false;
}

// Each call restarts the one-second wait, so a burst of votes leads to one write: calls at 0 s and
// 0.5 s save once, at about 1.5 s.
void MyMediaList::saveMyListWithDelay() {
    auto& loop = platform::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kSaveKey);
    // The perform keeps the list alive until it has saved.
    loop.performAfterDelay(shared_from_this(), 1.0, [self = shared_from_this()] {
        std::static_pointer_cast<MyMediaList>(self)->saveMyListDontCall();
    }, kSaveKey);
}

void MyMediaList::saveMyListDontCall() {
    save(std::static_pointer_cast<MyMediaList>(shared_from_this()));
}

void MyMediaList::updateMedia(const std::shared_ptr<MediaInfo>& info, bool thumbUp, bool thumbDown, bool flag) {
    if (!info)
        return;
    // Observers of the notification may let go of the list; this reference keeps it alive to the
    // end of the method.
    auto self = shared_from_this();
    // Posted before the report and the list change, so an observer that runs during the post still
    // sees the old state.
    if (thumbUp || thumbDown)
        platform::NotificationCenter::defaultCenter().post(gallery::kMediaThumbedNotification, info);
    mediaReport_->updateMedia(info->videoId, thumbUp, thumbDown, flag);
    // Compares by video id, since two info objects can stand for the same video.
    const auto sameVideo = [&](const std::shared_ptr<MediaInfo>& m) { return m && m->videoId == info->videoId; };
    auto& list = *myList_;
    // With [A, B], an up vote on C gives [C, A, B], an up vote on A changes nothing, and a down
    // vote on A leaves [B]. The array is edited in place, so holders of the pointer from myList()
    // see the change.
    if (thumbUp) {
        if (std::none_of(list.begin(), list.end(), sameVideo))
            list.insert(list.begin(), info);
    } else if (thumbDown || flag) {
        if (auto it = std::find_if(list.begin(), list.end(), sameVideo); it != list.end())
            list.erase(it);
    }
}

void MyMediaList::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeObjects("ml", *myList_);
    coder.encodeObject("mr", mediaReport_);
}

bool MyMediaList::initWithCoder(platform::KeyedUnarchiver& coder) {
    myList_ = std::make_shared<MediaArray>();
    if (auto list = coder.decodeObjectArrayForKey("ml")) {
        for (const auto& object : *list) {
            if (auto info = std::dynamic_pointer_cast<MediaInfo>(object))
                myList_->push_back(info);
        }
    }
    mediaReport_ = coder.decodeObjectOfClass<MediaReport>("mr");
    // An archive without a report gets an empty one, because updateMedia and sendData use the
    // pointer unchecked.
    if (!mediaReport_)
        mediaReport_ = std::make_shared<MediaReport>();
    return true;
}
