// The grid button's picture and the picture cache it shares with the item icons.

#include "marketing/grid/QZAppsGrid.h"

#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/detail/GridCacheName.h"
#include "marketing/detail/GridIconCache.h"
#include "marketing/detail/UrlComponents.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Image.h"

using marketing::detail::replaceInLastPathComponent;
using platform::FileSystem;

namespace {

bool isPadIdiom() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

} // namespace

// The result is the cache folder, not a file: imageCachePathForUrl appends a file name to it, and
// getGridImage creates it before a download.
std::string QZAppsGrid::imageCacheFilePath() {
    return QZUtils::cachesPath(kImageCacheFolder);
}

// The file name is derived from the address alone, so a picture is found again only under the
// exact address it was stored with. Size variants from getRetinaImageUrl are different addresses,
// so the variant must be chosen before the path is asked for.
std::string QZAppsGrid::imageCachePathForUrl(const std::string& url) {
    return imageCacheFilePath() + "/" + marketing::detail::gridCacheFileName(url);
}

bool QZAppsGrid::isRetinaDisplay() {
    return QZUtils::isRetinaDisplay();
}

// Picks the size variant of a picture by swapping the number in the last path component. On a
// retina phone an icon named "a57.png" becomes "a114.png" and a button "b60.png" becomes
// "b120.png"; with the Pad idiom a retina button goes from 120 to 240. A case that matches no rule
// returns the address as it came.
std::string QZAppsGrid::getRetinaImageUrl(const std::string& url, bool isAppIcon) {
    const bool retina = isRetinaDisplay();
    const bool pad = isPadIdiom();
    // The grid's switch concerns the button only; icons pass on to the rules below. Without a
    // shared grid it counts as not set.
    if (!isAppIcon && hasSharedAppsGrid() && sharedAppsGrid()->retinaGridButtonDisabled())
        return url;
    if (retina && !pad)
        return isAppIcon ? replaceInLastPathComponent(url, "57", "114") : replaceInLastPathComponent(url, "60", "120");
    if (retina && pad) {
        if (!isAppIcon)
            return replaceInLastPathComponent(url, "120", "240");
        // Larger tablet icons are opt-in: unless a shared grid exists and enables them, the plain
        // address is kept.
        const bool retinaIcons = hasSharedAppsGrid() && sharedAppsGrid()->iPadRetinaIconsEnabled();
        return retinaIcons ? replaceInLastPathComponent(url, "72", "144") : url;
    }
    // A tablet running under another idiom, without retina: the button goes down from 120 to 60.
    // gridButtonImageUrl treats the same mix of idiom and device specially when it looks for the
    // "ipad" entry.
    if (!retina && !pad && isIPad() && !isAppIcon)
        return replaceInLastPathComponent(url, "120", "60");
    return url;
}

// Answers from the cache, or starts a download and returns null. Null therefore also means
// "cached, but reading was not asked for", and the callback runs only after a download, never for
// a file already on disk.
std::shared_ptr<platform::Image> QZAppsGrid::getGridImage(const std::string& url,
                                                          const std::shared_ptr<platform::Object>& target,
                                                          const ImageCallback& callback, bool readImageFromDisk) {
    const std::string path = imageCachePathForUrl(url);
    if (FileSystem::exists(path)) {
        // With readImageFromDisk false, a cached file and a started download both return null;
        // this flag is how refreshGridImages tells them apart. It is only raised here, so the
        // caller must clear it first.
        sharedAppsGrid()->gridImageExistsOnDisk_ = true;
        // Checked like an icon, but kept at its own size: the retina button halves a large one.
        return readImageFromDisk ? marketing::detail::GridIconCache::load(path, 0) : nullptr;
    }
    // Made before the request goes out, so that the folder is in place when the reply is stored.
    FileSystem::createDirectories(imageCacheFilePath());
    // Without a target nothing is fetched, and the call is only a look into the cache.
    if (target) {
        auto request = QZAsyncHttpRequest::create(url, "GET", true);
        request->setMaximumBodyLength(marketing::detail::GridIconCache::kMaxPictureBytes);
        // The address is captured by value because the reply comes after this function has
        // returned, and the receiver needs it to work out the cache path.
        request->setCallbackSelector(target, [callback, url](QZAsyncHttpRequest& done) {
            if (callback)
                callback(done, url);
        });
        request->sendRequest();
    }
    return nullptr;
}

// Chooses the button's address in three steps: this application's own entry, then its "ipad"
// sibling on a tablet running under another idiom, then the first entry that has an address. The
// markers " " and "disabled" count as addresses here, so one on this application's entry ends the
// search and switches the button off.
std::optional<std::string> QZAppsGrid::gridButtonImageUrl(const std::vector<std::shared_ptr<QZAppsGridItem>>& items) {
    const std::shared_ptr<QZAppsGridItem>* chosen = nullptr;
    for (const auto& item : items)
        if (item->isThisAppItem()) {
            if (item->appGridButtonUrl())
                chosen = &item;
            // The search stops at the first entry of this application even when it has no button
            // address; the later steps then decide.
            break;
        }
    if (!chosen && !isPadIdiom() && isIPad()) {
        // A scheme "qzabc" looks for the app id "qzabcipad".
        const std::string tabletId = QZAppsGridItem::getAppURLScheme().value_or("") + "ipad";
        for (const auto& item : items)
            if (item->appId() == tabletId) {
                if (item->appGridButtonUrl())
                    chosen = &item;
                break;
            }
    }
    if (!chosen)
        for (const auto& item : items)
            if (item->appGridButtonUrl()) {
                chosen = &item;
                break;
            }
    if (!chosen)
        return std::nullopt;
    return (*chosen)->appGridButtonUrl();
}

std::shared_ptr<platform::Image>
QZAppsGrid::getGridItemButtonImage(const std::vector<std::shared_ptr<QZAppsGridItem>>& items, bool readImageFromDisk,
                                   bool* isGridDisabled) {
    // Reset first, so the caller gets a definite answer on every path out.
    if (isGridDisabled)
        *isGridDisabled = false;
    const auto url = gridButtonImageUrl(items);
    if (!url)
        return nullptr;
    // These two values are markers, not addresses, and must be caught before a size variant or a
    // request is made from them. The flag separates this null from the null for "no address".
    if (*url == " " || *url == "disabled") {
        if (isGridDisabled)
            *isGridDisabled = true;
        return nullptr;
    }
    // The callback holds the grid weakly and does nothing if the grid is gone when the reply
    // arrives.
    return getGridImage(getRetinaImageUrl(*url, false), shared_from_this(),
                        [weak = weakAs<QZAppsGrid>()](QZAsyncHttpRequest& request, const std::string& address) {
                            if (auto self = weak.lock())
                                self->gridIconLoadCallback(request, address);
                        },
                        readImageFromDisk);
}

std::shared_ptr<platform::Image> QZAppsGrid::getGridItemButtonImage() {
    return getGridItemButtonImage(getGridItems(), true);
}

// Returns the result of the store, and false for a failed or empty reply, which stores nothing.
// The url must be the one requested, since the cache path is derived from it.
bool QZAppsGrid::iconLoadCallback(QZAsyncHttpRequest& request, const std::string& url) {
    if (!request.isHTTPSuccess() || !request.receivedData())
        return false;
    return marketing::detail::GridIconCache::store(imageCachePathForUrl(url), *request.receivedData());
}

void QZAppsGrid::gridIconLoadCallback(QZAsyncHttpRequest& request, const std::string& url) {
    if (iconLoadCallback(request, url))
        notifyGridButtonChanged();
}

// Observers of the notification hear of the change at once, the delegate only after
// kGridIconNoticeDelay. The delegate is captured weakly and checked again when the delay ends, as
// it may have gone by then.
void QZAppsGrid::notifyGridButtonChanged() {
    if (delegate_.lock())
        platform::RunLoop::main().performAfterDelay(shared_from_this(), kGridIconNoticeDelay,
                                                    [weak = delegate_] {
                                                        if (auto delegate = weak.lock())
                                                            delegate->gridIconIsAvailable();
                                                    });
    platform::NotificationCenter::defaultCenter().post(kGridButtonIconChangedNotification);
}

void QZAppsGrid::refreshGridImages() {
    // Must come before the call below: a value left from an earlier refresh would announce a
    // picture that is still being downloaded.
    gridImageExistsOnDisk_ = false;
    bool disabled = false;
    getGridItemButtonImage(getGridItems(), false, &disabled);
    if (gridImageExistsOnDisk_)
        notifyGridButtonChanged();
    // The item icons are not needed when an HTML grid can be shown or the button is disabled, so
    // their downloads are skipped.
    if (canShowHTMLGrid() || disabled)
        return;
    for (const auto& item : getGridItems())
        item->loadIconImageForIconUrl();
}

bool QZAppsGrid::canShowHTMLGrid() {
    const auto url = htmlAppsGridUrl();
    return url && !url->empty();
}

// Unlike refreshGridImages this downloads nothing: items whose icon is not cached are left as they
// are.
void QZAppsGrid::preloadGridItemImages() {
    // What an older version kept (junk, or more than the cache's total) goes before anything is read.
    marketing::detail::GridIconCache::trim(imageCacheFilePath());
    for (const auto& item : getGridItems())
        item->preloadIconImageFromDisk();
}
