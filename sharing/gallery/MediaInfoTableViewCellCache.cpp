// The thumbnail cache of the gallery rows and their tracking requests.

#include "sharing/gallery/MediaInfoTableViewCell.h"

#include "sharing/gallery/GalleryNames.h"
#include "sharing/gallery/MediaInfo.h"
#include "sharing/gallery/MediaList.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZFileLib.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Log.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>

namespace {

void sendTrackingRequest(const std::string& url) {
    auto request = QZAsyncHttpRequest::createWithStringURL(url);
    request->setIsContentTypeJSON(false);
    request->sendRequest(); // the answer is ignored
}

std::shared_ptr<platform::Image> loadImage(const std::string& path) {
    return platform::Image::fromFile(path, platform::Screen::mainScreen().scale());
}

} // namespace

std::string MediaInfoTableViewCell::iconStorePath() {
    return QZUtils::cachesPath(gallery::kThumbnailFolderName);
}

// Dropping every slash and colon turns an address into one flat file name, so "a:/b/c.jpg" becomes
// "abc.jpg" and needs no subfolders.
std::string MediaInfoTableViewCell::getKeyFromUrl(const std::string& url) {
    std::string key = url;
    std::erase(key, '/');
    std::erase(key, ':');
    return key;
}

// Only the part after the last slash counts, so a key that still holds a path lands directly in
// the cache folder: "x/y.jpg" is stored as "y.jpg". Keys from getKeyFromUrl have no slash and pass
// unchanged.
std::string MediaInfoTableViewCell::getIconStringPath(const std::string& key) {
    const auto slash = key.rfind('/');
    return iconStorePath() + "/" + (slash == std::string::npos ? key : key.substr(slash + 1));
}

std::string MediaInfoTableViewCell::getIconPath(const QZAsyncHttpRequest& request) {
    return getIconStringPath(getKeyFromUrl(request.urlStr()));
}

// A cached file is loaded and returned at once. Otherwise the result is null, and a download
// starts only when both a target and a callback are given; without them the call merely asks the
// cache.
std::shared_ptr<platform::Image>
MediaInfoTableViewCell::getImage(const MediaInfo& info, std::shared_ptr<platform::Object> target,
                                 std::function<void(QZAsyncHttpRequest&)> callback) {
    const std::string key = getKeyFromUrl(info.thumbnailUrl);
    if (key.empty())
        return nullptr;
    const std::string path = getIconStringPath(key);
    if (platform::FileSystem::exists(path))
        return loadImage(path);
    // Made before the request goes out, so that saveIcon has a folder to write into when the
    // answer arrives.
    platform::FileSystem::createDirectories(iconStorePath());
    if (target && callback) {
        auto request = QZAsyncHttpRequest::createWithStringURL(info.thumbnailUrl);
        request->setIsContentTypeJSON(false);
        // The id travels with the request because iconLoadCallback needs it on a 404, when the
        // cell may already show another video.
        request->setRequestIdStr(info.videoId);
        request->setCallbackSelector(std::move(target), std::move(callback));
        request->sendRequest();
    }
    return nullptr;
}

void MediaInfoTableViewCell::saveIcon(const QZAsyncHttpRequest& request) {
    if (!request.isHTTPSuccess() || !request.receivedData())
        return;
    platform::Error error;
    if (!platform::FileSystem::writeFileAtomically(getIconPath(request), *request.receivedData(), &error))
        platform::Log::error("MediaInfoTableViewCell: cannot cache a thumbnail: " + error.localizedDescription());
}

// The cache is emptied as a whole, not file by file. A folder of exactly the limit is kept, and a
// removed one is made again at once for later writes.
void MediaInfoTableViewCell::limitIconCacheSize() {
    const std::string folder = iconStorePath();
    if (QZFileLib::folderSize(folder) <= gallery::kThumbnailCacheLimit)
        return;
    platform::FileSystem::removeItem(folder);
    platform::FileSystem::createDirectories(folder);
}

void MediaInfoTableViewCell::iconLoadCallback(QZAsyncHttpRequest& request) {
    // The notification below can make the gallery remove this very row, so the cell holds itself
    // until the method ends.
    auto keepAlive = shared_from_this();
    // Saving comes first because the image is read back from the stored file. It happens for a
    // reused cell too, so the download still fills the cache.
    saveIcon(request);
    if (request.isHTTPSuccess()) {
        // A reused cell may show another video by now.
        if (mediaInfo_ && QZHttpProxyHelper::getUrl(mediaInfo_->thumbnailUrl) == request.urlStr()) {
            activity_->stopAnimating();
            activity_->removeFromSuperview();
            imgView_->setImage(loadImage(getIconPath(request)));
        }
    } else if (request.httpStatus() == 404) {
        // Only a 404 has the video taken out of the lists; after other failures the row stays as
        // it is.
        platform::NotificationCenter::defaultCenter().post(
            gallery::kMediaUnaccessibleNotification, nullptr,
            platform::Dictionary{{gallery::kVideoIdKey, request.requestIdStr()}});
    }
}

void MediaInfoTableViewCell::sendAsyncImpressionRequest(const MediaInfo& info) {
    if (!info.impressUrl || MediaList::isEmpty(info.impressUrl))
        return;
    // The address is recorded before it is requested, so a row shown twice sends one impression
    // until the gallery closes and resets the record.
    if (MediaList::sharedMediaList()->addSentVideoImpressUrl(*info.impressUrl))
        sendTrackingRequest(*info.impressUrl);
}

void MediaInfoTableViewCell::sendAsyncClickRequest(const MediaInfo& info) {
    if (!info.clickUrl || MediaList::isEmpty(info.clickUrl))
        return;
    sendTrackingRequest(*info.clickUrl);
}
