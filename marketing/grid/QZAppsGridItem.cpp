/*
 * Holds the behaviour of one grid entry: whether its app is installed, which page opens for it,
 * and how its icon reaches memory. An icon goes from the network into the cache file, is decoded
 * from there on a shared queue, and is handed back to the main thread, which stores it and posts
 * the notification. A freshly downloaded icon takes the same path as one cached earlier. The
 * loading flag keeps an item from queueing two decodes and also lets a waiting one be called off.
 */
#include "marketing/grid/QZAppsGridItem.h"

#include "marketing/grid/QZAppsGrid.h"
#include "marketing/detail/GridIconCache.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/OperationQueue.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"
#include "platform/ui/app/Application.h"

#include <cmath>
#include <mutex>
#include <vector>

using platform::FileSystem;

namespace {

// Shared by every item, made on first use.
platform::OperationQueue& iconQueue() {
    // A function-local static is built once, even if several threads arrive together, and the
    // width is set before any operation can be added.
    static const std::shared_ptr<platform::OperationQueue> queue = [] {
        auto made = platform::OperationQueue::create("grid icons");
        made->setMaxConcurrentOperationCount(QZAppsGridItem::kIconQueueWidth);
        return made;
    }();
    return *queue;
}

// The pixels an icon's tile spans: 57 or 72 points, at the display's scale.
int iconTilePixels() {
    const bool pad = platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
    // For example 57 * 2 = 114 pixels on a retina phone, and 72 * 1 = 72 on a tablet without
    // retina.
    return (pad ? 72 : 57) * (QZAppsGrid::isRetinaDisplay() ? 2 : 1);
}

bool equalsIgnoringCase(char a, char b) {
    // The casts are needed because std::tolower is undefined for negative values, which a plain
    // char above 127 can have.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

} // namespace

std::shared_ptr<QZAppsGridItem> QZAppsGridItem::initWithAppId(const std::string& appId) {
    return std::make_shared<QZAppsGridItem>(appId);
}

// The URL is built from the member appId_, because the parameter has been moved from by then. This
// relies on appId_ being declared before appDeviceURL_ in the class; swapping the two would read
// an unbuilt string.
QZAppsGridItem::QZAppsGridItem(std::string appId) : appId_(std::move(appId)), appDeviceURL_(appId_ + "://") {}

std::optional<std::string> QZAppsGridItem::getAppURLScheme() {
    return QZUtils::getAppURLScheme();
}

std::string QZAppsGridItem::getBundleID() {
    return platform::Bundle::main().bundleIdentifier();
}

std::string QZAppsGridItem::getAppVersion() {
    return QZUtils::getAppVersion();
}

// ---- answers

bool QZAppsGridItem::isAppInstalled() const {
    // Asked anew on each call and not remembered, so an app installed or removed in the meantime
    // shows at the next scan.
    return platform::Application::shared().canOpenURL(appDeviceURL_);
}

// Without a scheme for this application no entry matches. The comparison is exact, including
// letter case.
bool QZAppsGridItem::isThisAppItem() const {
    const auto self = getAppURLScheme();
    return self && appDeviceURL_ == *self + "://";
}

bool QZAppsGridItem::isFreeApp() const {
    // A tolerance instead of == 0, since the price is a float. A negative price such as -1 is not
    // free.
    return std::fabs(price_) < 0.00001f;
}

std::string QZAppsGridItem::getLongAppTitle() const {
    if (description_ && !description_->empty())
        return *description_;
    return title_.value_or("");
}

void QZAppsGridItem::setGiftIconEnabled(bool enabled) {
    // The price is looked at only now: set it before calling this, as a later setPrice does not
    // revisit the flag.
    giftIconEnabled_ = enabled && price_ >= 0;
}

// Compares instead of subtracting, which could overflow for distant values. Negative positions are
// normal: the group's -100 sorts before -99, and both before 0.
int QZAppsGridItem::comparePositions(const QZAppsGridItem& other) const {
    if (positionInGrid_ < other.positionInGrid_)
        return -1;
    return positionInGrid_ > other.positionInGrid_ ? 1 : 0;
}

// ---- openers

bool QZAppsGridItem::openAppStoreUrl() const {
    return appStoreURL_ && QZHttpProxyHelper::openUrl(*appStoreURL_);
}

bool QZAppsGridItem::openAppDeviceUrl() const {
    return QZHttpProxyHelper::openUrl(appDeviceURL_);
}

// Takes the store id out of the store address and puts it into the grid's format. A store address
// ending in "ID=123&mt=8" gives "123", and a format ending in "gift/%@" then ends in "gift/123".
// Nothing is returned when the format, the store address or the "id=" is missing.
std::optional<std::string> QZAppsGridItem::appStoreGiftUrl() const {
    const auto format = QZAppsGrid::sharedAppsGrid()->appStoreGiftUrl();
    if (!format || !appStoreURL_)
        return std::nullopt;
    const std::string& store = *appStoreURL_;
    static const std::string kIdKey = "id=";
    const auto at = std::search(store.begin(), store.end(), kIdKey.begin(), kIdKey.end(), equalsIgnoringCase);
    if (at == store.end())
        return std::nullopt;
    std::string storeId(at + static_cast<std::ptrdiff_t>(kIdKey.size()), store.end());
    // Without an "&" the id runs to the end of the address.
    if (const auto amp = storeId.find('&'); amp != std::string::npos)
        storeId.resize(amp);
    // The format comes from the server: filled as text, never as a printf format.
    std::string url = *format;
    // A format without the placeholder is returned unchanged.
    if (const auto placeholder = url.find("%@"); placeholder != std::string::npos)
        url.replace(placeholder, 2, storeId);
    return url;
}

bool QZAppsGridItem::openAppStoreGiftUrl() const {
    const auto url = appStoreGiftUrl();
    return url && QZHttpProxyHelper::openUrl(*url);
}

// ---- icon

void QZAppsGridItem::setIconURL(const std::optional<std::string>& url) {
    // The variant is chosen on setting, so the cache lookup and the download both use the stored
    // address and agree on one file.
    iconURL_ = url ? std::optional<std::string>(QZAppsGrid::getRetinaImageUrl(*url, true)) : std::nullopt;
}

void QZAppsGridItem::setIconImage(std::shared_ptr<platform::Image> image) {
    // The limit separates large variants from plain icons: 114 at scale 1 is over 100 and becomes
    // 57 points at scale 2, while a 57-pixel icon stays as it is. A null image passes through and
    // clears the icon.
    if (image && QZAppsGrid::isRetinaDisplay() && (image->size().width > 100 || image->size().height > 100))
        image = image->withScale(2.0);
    iconImage_ = std::move(image);
}

std::optional<std::string> QZAppsGridItem::cachedIconImageExists() const {
    if (!iconURL_ || iconURL_->empty())
        return std::nullopt;
    std::string path = QZAppsGrid::imageCachePathForUrl(*iconURL_);
    if (!FileSystem::exists(path))
        return std::nullopt;
    return path;
}

void QZAppsGridItem::loadIconImageForIconUrl(bool async) {
    // The length check keeps a one-character address such as " " from being requested.
    if (iconImage_ || !iconURL_ || iconURL_->size() < 2)
        return;
    if (const auto path = cachedIconImageExists()) {
        if (async) {
            loadIconFromDiskAsync(*path);
        } else {
            // Calls off a decode still waiting on the queue, which checks this flag before it
            // starts. One already running is dropped in loadIconFromDiskDone if this load gave an
            // image.
            loadingIconFromDisk_ = false;
            setIconImage(marketing::detail::GridIconCache::load(*path, iconTilePixels()));
        }
        return;
    }
    FileSystem::createDirectories(QZAppsGrid::imageCacheFilePath());
    // A copy, because iconURL_ may change during the transfer and the bytes must be stored under
    // the address they came from.
    const std::string url = *iconURL_;
    auto request = QZAsyncHttpRequest::create(url, "GET", true);
    request->setMaximumBodyLength(marketing::detail::GridIconCache::kMaxPictureBytes);
    request->setCallbackSelector(shared_from_this(), [weak = weakAs<QZAppsGridItem>(), url](QZAsyncHttpRequest& done) {
        if (auto self = weak.lock())
            self->loadIconForIconUrlCallback(done, url);
    });
    // Equal requests already running are joined by the request layer: one transfer per address.
    request->sendRequest();
}

void QZAppsGridItem::loadIconForIconUrlCallback(QZAsyncHttpRequest& request, const std::string& url) {
    if (!request.isHTTPSuccess() || !request.receivedData())
        return;
    if (!marketing::detail::GridIconCache::store(QZAppsGrid::imageCachePathForUrl(url), *request.receivedData()))
        return;
    // Reads back through the current iconURL_, not the url of the reply. If the address has
    // changed meanwhile, the old picture is cached but not shown.
    preloadIconImageFromDisk();
}

void QZAppsGridItem::preloadIconImageFromDisk() {
    if (iconImage_)
        return;
    if (const auto path = cachedIconImageExists())
        loadIconFromDiskAsync(*path);
}

void QZAppsGridItem::loadIconFromDiskAsync(const std::string& path) {
    if (loadingIconFromDisk_ || iconImage_)
        return;
    // Set before the operation is queued, since the operation gives up when it finds the flag
    // cleared.
    loadingIconFromDisk_ = true;
    // The strong reference keeps the item alive until the posted step has run. Path and tile size
    // are captured as values, so the queue's thread reads nothing of the item but the atomic flag.
    auto self = sharedAs<QZAppsGridItem>();
    const int tile = iconTilePixels();
    iconQueue().addOperation(platform::Operation::create("grid icon", [self, path, tile](platform::Operation&) {
        if (!self->loadingIconFromDisk_)
            return;
        auto image = marketing::detail::GridIconCache::load(path, tile);
        // The image goes back to the main thread, as iconImage_ is not protected against use from
        // two threads.
        platform::RunLoop::main().post([self, image] { self->loadIconFromDiskDone(image); });
    }));
}

void QZAppsGridItem::loadIconFromDiskDone(const std::shared_ptr<platform::Image>& image) {
    // An icon set while the decode ran wins over the decoded one.
    const bool show = image && !iconImage_;
    // Cleared on failure too, otherwise the item could not start another load. It also comes
    // before the notification, so observers find the load finished.
    loadingIconFromDisk_ = false;
    if (!show)
        return;
    setIconImage(image);
    platform::NotificationCenter::defaultCenter().post(kIconChangedNotification, shared_from_this());
}
