#pragma once

// QZAppsGridItem: an entry of the cross-promotion grid, one of the maker's apps: whether it is
// installed, how its store page, gift page or the app itself opens, and its icon, fetched once
// into Caches/"GridCache" and read back from there. Its class operations name this application,
// as the maker's server knows it, from the main bundle's Info dictionary.
//
// Main thread only, except the icon file's decoding, which runs on one operation queue shared by
// every item (at most 4 at once); the decoded icon is stored, "qzgriditemiconchanged" posted
// (object: the item) and loadingIconFromDisk cleared on the main thread.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
}

class QZAsyncHttpRequest;

class QZAppsGridItem : public platform::Object {
public:
    static constexpr const char* kIconChangedNotification = "qzgriditemiconchanged";
    static constexpr int kIconQueueWidth = 4;

    // initWithAppId: appId and appDeviceURL (appId + "://"); every other field at its default.
    static std::shared_ptr<QZAppsGridItem> initWithAppId(const std::string& appId);
    explicit QZAppsGridItem(std::string appId);

    std::string className() const override { return "QZAppsGridItem"; }

    // ---- who this application is
    // Among the URL schemes of the first URL type ("CFBundleURLTypes", "CFBundleURLSchemes"): the
    // first beginning with "qz", else the first not beginning with "fb", else the bundle
    // identifier. Nothing only when the bundle has no identifier.
    static std::optional<std::string> getAppURLScheme();
    // "CFBundleIdentifier"; "" when the bundle has none.
    static std::string getBundleID();
    // "CFBundleVersion"; "" when the bundle has none.
    static std::string getAppVersion();

    // ---- fields
    const std::optional<std::string>& appClassId() const { return appClassId_; }
    void setAppClassId(std::optional<std::string> id) { appClassId_ = std::move(id); }
    const std::string& appId() const { return appId_; }
    const std::string& appDeviceURL() const { return appDeviceURL_; }
    const std::optional<std::string>& appStoreURL() const { return appStoreURL_; }
    void setAppStoreURL(std::optional<std::string> url) { appStoreURL_ = std::move(url); }
    const std::optional<std::string>& appGridButtonUrl() const { return appGridButtonUrl_; }
    void setAppGridButtonUrl(std::optional<std::string> url) { appGridButtonUrl_ = std::move(url); }
    const std::optional<std::string>& iconURL() const { return iconURL_; }
    // Stores the display's variant of the address (QZAppsGrid::getRetinaImageUrl, app icon).
    void setIconURL(const std::optional<std::string>& url);
    const std::shared_ptr<platform::Image>& iconImage() const { return iconImage_; }
    // On a retina screen an image over 100 points wide or tall is re-made at scale 2 first, so
    // that a 114-pixel icon shows at 57 points.
    void setIconImage(std::shared_ptr<platform::Image> image);
    float price() const { return price_; }
    void setPrice(float price) { price_ = price; }
    int positionInGrid() const { return positionInGrid_; }
    void setPositionInGrid(int position) { positionInGrid_ = position; }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> title) { title_ = std::move(title); }
    // "description" (Object::description is the debug text).
    const std::optional<std::string>& appDescription() const { return description_; }
    void setAppDescription(std::optional<std::string> text) { description_ = std::move(text); }
    bool giftIconEnabled() const { return giftIconEnabled_; }
    // YES only when asked for and the price is not negative.
    void setGiftIconEnabled(bool enabled);
    // The backend's view: the entry's "ia" was the string "1".
    bool wasAppInstalledOnDevice() const { return wasAppInstalledOnDevice_; }
    void setWasAppInstalledOnDevice(bool installed) { wasAppInstalledOnDevice_ = installed; }
    bool isAppHidden() const { return isAppHidden_; }
    void setIsAppHidden(bool hidden) { isAppHidden_ = hidden; }
    bool isApp2for1Disabled() const { return isApp2for1Disabled_; }
    void setIsApp2for1Disabled(bool disabled) { isApp2for1Disabled_ = disabled; }
    bool loadingIconFromDisk() const { return loadingIconFromDisk_.load(); }

    // ---- answers
    // The application can open appId + "://".
    bool isAppInstalled() const;
    bool isThisAppItem() const;
    // |price| < 0.00001.
    bool isFreeApp() const;
    // The description when it is not empty, else the title ("" without either).
    std::string getLongAppTitle() const;
    // -1, 0 or 1 by positionInGrid.
    int comparePositions(const QZAppsGridItem& other) const;

    // ---- openers (through QZHttpProxyHelper::openUrl); NO when there is nothing to open
    bool openAppStoreUrl() const;
    bool openAppDeviceUrl() const;
    // The grid's "giftUrl" with its first "%@" replaced by the store id (the text after "id=" in
    // the store URL, letter case ignored, cut at "&"); every other "%" stays as it is.
    bool openAppStoreGiftUrl() const;
    // The gift page's address, or nothing (what openAppStoreGiftUrl opens).
    std::optional<std::string> appStoreGiftUrl() const;

    // ---- icon
    // The cached icon's path when the file exists.
    std::optional<std::string> cachedIconImageExists() const;
    // Loads the cached icon (async: on the shared queue; else now, posting nothing) or fetches it
    // into the cache. Nothing when an icon is loaded or the address is shorter than 2 characters.
    void loadIconImageForIconUrl(bool async = true);
    // Starts the asynchronous disk load when no icon is loaded and the file is cached.
    void preloadIconImageFromDisk();
    void loadIconFromDiskAsync(const std::string& path);
    void loadIconForIconUrlCallback(QZAsyncHttpRequest& request, const std::string& url);

private:
    void loadIconFromDiskDone(const std::shared_ptr<platform::Image>& image);

    std::optional<std::string> appClassId_;
    std::string appId_;
    std::optional<std::string> appStoreURL_;
    std::string appDeviceURL_;
    std::optional<std::string> appGridButtonUrl_;
    std::optional<std::string> iconURL_;
    std::shared_ptr<platform::Image> iconImage_;
    float price_ = 0;
    int positionInGrid_ = 0;
    std::optional<std::string> title_;
    std::optional<std::string> description_;
    bool giftIconEnabled_ = false;
    bool wasAppInstalledOnDevice_ = false;
    bool isAppHidden_ = false;
    bool isApp2for1Disabled_ = false;
    // Written on the main thread; the queue's thread only reads it.
    std::atomic<bool> loadingIconFromDisk_{false};
};
