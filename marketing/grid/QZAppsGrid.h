#pragma once

// QZAppsGrid: the grid client of the marketing library: the remote configuration document, its
// cached copy Documents/"Grid2.json" and the load cycle that fetches it (a POST answered by a zip
// holding one entry "grid"), the query parameters of the maker's requests, the usage-time count
// they report and the push-token registration. The application installs its subclass
// (RiduZoviRido) as the shared object. Main thread only; only the unzip runs on a worker.
//
// A load cycle: startUpGridLoadSequence (or a later decision) sends a request when the cache is
// stale; a failed first request of the process toggles the fallback host and is sent once more;
// an answer older than the newest success is dropped; a success is unzipped into its own folder
// Caches/"qzgc"/<request id>/, parsed first and saved to "Grid2.json" only when it parses; every
// cycle ends with "QZGridHasBeenLoaded".
//
// Document values follow the grid's conventions: integers are JSON strings ("30"; a JSON number
// counts as missing), Booleans the string "true", arrays a JSON array (a single other value is an
// array of one); a value of the wrong type counts as missing.

#include "platform/core/Error.h"
#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

class QZAppsGridGroup;
class QZAppsGridItem;
class QZAsyncHttpRequest;
class QZExtractZip;

// The grid's informal delegate (not retained).
class QZAppsGridDelegate {
public:
    virtual ~QZAppsGridDelegate() = default;
    // The grid button image is ready; false: not implemented.
    virtual bool gridIconIsAvailable() { return false; }
};

// The mutable dictionary {"gData": bytes} that "gridWillBeLoaded", "gridWillBeSaved" and
// "gridWasSaved" carry as their object; observers may change it.
class QZAppsGridData : public platform::Object {
public:
    explicit QZAppsGridData(platform::Dictionary values) : values(std::move(values)) {}
    std::string className() const override { return "NSMutableDictionary"; }
    platform::Dictionary values;
};

class QZAppsGrid : public platform::Object {
public:
    static constexpr double kDefaultRefreshInterval = 86400;
    static constexpr double kDefaultPushTokenRefreshInterval = 604800;
    static constexpr double kRequestTimeout = 30;
    static constexpr double kDevelRequestTimeout = 60;
    static constexpr double kPushRequestTimeout = 20;
    static constexpr const char* kLibVersion = "2.9.5";
    static constexpr const char* kFirstRequestId = "1st_req";
    static constexpr const char* kSecondRequestId = "2nd_req";
    // Notifications with a dictionary {"gData": bytes}.
    static constexpr const char* kGridWillBeLoadedNotification = "gridWillBeLoaded";
    static constexpr const char* kGridWillBeSavedNotification = "gridWillBeSaved";
    static constexpr const char* kGridWasSavedNotification = "gridWasSaved";
    static constexpr const char* kGridDataKey = "gData";
    // User defaults.
    static constexpr const char* kViaWifiKey = "gViaWifi";
    static constexpr const char* kUsageCurrentKey = "g_cut";
    static constexpr const char* kUsagePreviousKey = "g_put";
    static constexpr const char* kLastPushRegistrationKey = "lastAPNReg";
    static constexpr const char* kLastPushStatusKey = "lastAPNRegStat";
    static constexpr const char* kPushPermissionAskedKey = "APNRegResp2";
    static constexpr const char* kPushSubscriptionLoggedKey = "APNRegResp2FS";

    QZAppsGrid();
    ~QZAppsGrid() override;

    // ---- class operations
    // Made on first use; the application installs its own subclass with setSharedAppsGrid.
    static std::shared_ptr<QZAppsGrid> sharedAppsGrid();
    static bool hasSharedAppsGrid();
    static void setSharedAppsGrid(std::shared_ptr<QZAppsGrid> grid);
    static std::string dataFilePath();
    // Marks the cached document as old (its date in 2001), so the next decision fetches.
    static void invalidateLastCheckDate();
    // invalidateLastCheckDate of the grid and of the news.
    static void pushForceGridNewsRefresh();
    static void deleteGridFile();
    // On a missing or different Documents/"bversion.txt": refresh forced, grid file deleted,
    // the version written.
    static void cleanAppIfAppVersionChanged();
    // The device model names a tablet.
    static bool isIPad();
    // "%.0f" of the file's modification time (seconds since 2001), "0" without the file.
    static std::string getGridLastTimeUpdatedStr();
    static std::string getFileLastUpdatedTime(const std::string& path);
    // {"appname", "v", "dm", "uid"}: the backend ping's query.
    static platform::Dictionary genericProxyPingParams();
    // "timeZoneId=…&timeZoneOffset=…" (offset in milliseconds, daylight saving left out).
    static std::string getTimeZoneInfoParams();

    std::string className() const override { return "QZAppsGrid"; }

    // ---- load cycle
    const std::string& appsGridBaseURL() const { return appsGridBaseURL_; }
    void setAppsGridBaseURL(std::string url) { appsGridBaseURL_ = std::move(url); }
    double appsGridRefreshInterval() const { return appsGridRefreshInterval_; }
    void setAppsGridRefreshInterval(double seconds) { appsGridRefreshInterval_ = seconds; }
    double lastDateCheck() const { return lastDateCheck_; }
    bool forceGridRefreshFlag() const { return forceGridRefreshFlag_; }
    void setForceGridRefreshFlag(bool force) { forceGridRefreshFlag_ = force; }
    bool gridUpdateInProgress() const { return gridUpdateInProgress_; }
    int gridRequestsCounter() const { return gridRequestsCounter_; }
    int gridRequestsCounterPerSession() const { return gridRequestsCounterPerSession_; }
    int gridRequestsMaxIdCompleted() const { return gridRequestsMaxIdCompleted_; }
    void clearRequestsCounterPerSession() { gridRequestsCounterPerSession_ = 0; }
    bool didStartWithCachedGrid() const { return didStartWithCachedGrid_; }
    std::shared_ptr<QZAppsGridDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QZAppsGridDelegate> delegate) { delegate_ = std::move(delegate); }
    // Why the last cycle failed ("grid-load", "grid-zip-extract", "grid-parse"); none after a success.
    const std::optional<std::string>& lastLoadFailureReason() const { return lastLoadFailureReason_; }
    // Extractions running, by request id.
    std::size_t runningExtractions() const { return zips_.size(); }

    bool cachedGridExists() const;
    bool gridFileExists() const { return cachedGridExists(); }
    static std::string getGridZIPDir();
    // The work folder of one request: Caches/"qzgc"/<id>/ (two answers never share files).
    static std::string getGridZIPDir(int requestId);
    static std::string getGridZIPPath(int requestId);
    static std::string getGridExtractedZIPPath(int requestId);

    // Loads the cache when no document is in memory, counts a launch, decides, and posts
    // "QZGridHasBeenLoaded" at once when no request started.
    void startUpGridLoadSequence();
    void updateGridItemsIfNeeded();
    // Sends a grid request; false, with nothing changed, without internet. idString "1st_req",
    // "2nd_req" or none.
    bool updateGridItems(const std::optional<std::string>& idString);
    void updateGridItemsCallback(QZAsyncHttpRequest& request);
    // The end of one cycle. reason: "grid-load", "grid-zip-extract" or "grid-parse" on failure.
    void gridLoadDone(const std::optional<std::string>& error, const std::optional<std::string>& zipExtractPath,
                      bool gridViaWifi, int requestId = 0);

    // Posts "gridWillBeLoaded" with the cached file's bytes, then parses what the observers left;
    // false when it is missing or empty (or an observer took its bytes). A file the observers took
    // counts as parsed: values asked for later do not read it again.
    bool updateAppsGridFromFile();
    // Parses a document text (a failed fresh parse is reported as "grid-parse"); false when the
    // text is not a JSON object.
    bool updateAppsGridWithJSONStr(const std::string& text, bool isCachedData);
    // The parse of a document (none when it did not parse).
    virtual void updateAppsGridWithJSONDict(const std::optional<platform::Dictionary>& document, bool isCachedData);
    // Writes "Grid2.json" atomically between "gridWillBeSaved" and "gridWasSaved".
    bool saveGridData(const platform::Data& data);
    // The installed apps are scanned (and reported when they changed), then "QZGridHasBeenLoaded".
    void postGridHasBeenLoadedNotification();
    // Every item starts the disk load of its cached icon.
    void preloadGridItemImages();

    // ---- pages (QZAppsGridPages.cpp): the groups cut into pages that fit the screen
    static constexpr int kPortraitPageSize = 9;
    static constexpr int kLandscapePageSize = 8;
    // Rebuilds the pages when there are none or the landscape flag changed (phones in a landscape
    // status bar orientation; tablets always portrait).
    void updateGridItemsAccordingToOrientation();
    // Groups of at most a page stay whole (hidden items included); larger ones are re-cut from
    // their visible items. Also sets homeGroup.
    std::vector<std::shared_ptr<QZAppsGridGroup>>
    prepareGridGroups(const std::vector<std::shared_ptr<QZAppsGridGroup>>& groups, bool landscapeDisplay);
    // 0 without groups, else the number of pages.
    int getGroupCount();
    // The caller passes an index below getGroupCount (nothing otherwise).
    std::shared_ptr<QZAppsGridGroup> appsGridGroupForPage(int page);
    // A negative page: every item; otherwise the page's items, nothing for a page that does not
    // exist. Parses the cached document first when nothing was parsed yet.
    std::optional<std::vector<std::shared_ptr<QZAppsGridItem>>> getGridItemsForPage(int page);
    std::vector<std::shared_ptr<QZAppsGridItem>> getGridItems();
    // The first page with this application; a phone build on a tablet: else the page of
    // "<scheme>ipad"; else 0.
    int homeGroup() const { return homeGroup_; }
    bool landscapeMode() const { return landscapeMode_; }

    // ---- grid button image and picture cache (QZAppsGridImages.cpp)
    static constexpr const char* kImageCacheFolder = "GridCache";
    static constexpr const char* kGridButtonIconChangedNotification = "QZGridButtonIconChanged";
    static constexpr double kGridIconNoticeDelay = 0.01;
    using ImageCallback = std::function<void(QZAsyncHttpRequest& request, const std::string& url)>;
    // The button picture named by the items (this application's entry, else on a tablet running
    // the phone build "<scheme>ipad", else the first that names one): the cached image (when
    // readImageFromDisk), else nothing while its download runs. " " or "disabled" disables the
    // grid (*isGridDisabled YES, no download).
    std::shared_ptr<platform::Image> getGridItemButtonImage(const std::vector<std::shared_ptr<QZAppsGridItem>>& items,
                                                            bool readImageFromDisk, bool* isGridDisabled = nullptr);
    std::shared_ptr<platform::Image> getGridItemButtonImage();
    // The button's address after the retina rewrite (nothing when none is named or it is disabled).
    std::optional<std::string> gridButtonImageUrl(const std::vector<std::shared_ptr<QZAppsGridItem>>& items);
    // The display's variant of a picture: a size number replaced in the last path component only
    // (icons 57 -> 114 on retina phones, 72 -> 144 on retina tablets with "icons2x"; buttons 60 ->
    // 120 on retina phones, 120 -> 240 on retina tablets, 120 -> 60 for the phone build on a
    // plain tablet).
    static std::string getRetinaImageUrl(const std::string& url, bool isAppIcon);
    // The cached picture (read when readImageFromDisk), else a GET into the cache answered by
    // callback when a target is given; nothing then.
    static std::shared_ptr<platform::Image> getGridImage(const std::string& url,
                                                         const std::shared_ptr<platform::Object>& target,
                                                         const ImageCallback& callback, bool readImageFromDisk = true);
    // Caches/"GridCache".
    static std::string imageCacheFilePath();
    // Where a picture of the address is cached: its last path component, or, for a component that
    // cannot be a file name, the SHA-1 of the address with its extension.
    static std::string imageCachePathForUrl(const std::string& url);
    static bool isRetinaDisplay();
    // Writes a successful answer into the cache; false otherwise.
    bool iconLoadCallback(QZAsyncHttpRequest& request, const std::string& url);
    void gridIconLoadCallback(QZAsyncHttpRequest& request, const std::string& url);
    // The delegate's gridIconIsAvailable 0.01 s later, then "QZGridButtonIconChanged".
    void notifyGridButtonChanged();
    // After a fresh document: the button image looked up (a cached one announced at once), and
    // without the HTML grid and unless the grid is disabled, every item loads its icon.
    void refreshGridImages();
    bool canShowHTMLGrid();
    bool gridImageExistsOnDisk() const { return gridImageExistsOnDisk_; }
    bool retinaGridButtonDisabled() const { return retinaGridButtonDisabled_; }
    void setRetinaGridButtonDisabled(bool disabled) { retinaGridButtonDisabled_ = disabled; }

    // ---- grid screen (QZAppsGridEvents.cpp)
    static constexpr const char* kLastGridCloseKey = "lGridClose";
    // YES when "lGridClose" was never written (below 100) or lies more than seconds back.
    static bool canShowGridAfterMinTimeInterval(double seconds);
    // "lGridClose" = now (seconds since 2001).
    static void resetGridShownTime();
    void didClickOnGridItemWillOpenAppOnDevice(const QZAppsGridItem& item);
    void didClickOnGridItemWillOpenAppStorePage(const QZAppsGridItem& item);
    void didClickOnGridItemGiftIcon(const QZAppsGridItem& item);
    // "GridPageShown" {"group"}; nothing for an index outside the pages.
    void didShowPage(int page);
    void didClickOnGridItemTellAFriendIcon();
    void didSendTellAFriendEMail();
    void didCloseGridView();
    void logGridItemClick(const QZAppsGridItem& item, const std::string& location);

    // ---- request parameters
    platform::Dictionary genericUrlParameters() const;
    platform::Dictionary genericPushParameters() const;
    platform::Dictionary genericVideoParameters() const;
    // The grid request's whole query set (standard, grid, then the optional pairs).
    platform::Dictionary gridUrlParameters(const std::string& appName, bool getNews);
    // Nothing: the standard set.
    std::string createQueryStringFromDict(const std::optional<platform::Dictionary>& dict) const;
    std::string createGridUrlWithParams(const std::string& baseUrl, const std::string& appName, bool getNews);
    std::string createNewsUrlByAddingStdParams(const std::string& url) const;
    std::string getShareVideoUrl(const std::string& format, const std::string& appName,
                                 const std::string& videoUrl) const;
    // Keeps value under key for every later grid request's query; a later value for the same key
    // replaces the earlier one, and an optional pair replaces a standard one of the same key.
    void addOptionalUrlParameter(const std::string& value, const std::string& key);
    const platform::Dictionary& optionalUrlParameters() const { return optionalUrlParameters_; }

    bool inAppPurchaseUpgrade() const { return inAppPurchaseUpgrade_; }
    void setInAppPurchaseUpgrade(bool upgraded) { inAppPurchaseUpgrade_ = upgraded; }
    const std::optional<std::string>& inAppPurchaseUpgradeIDs() const { return inAppPurchaseUpgradeIDs_; }
    void setInAppPurchaseUpgradeIDs(std::optional<std::string> ids) { inAppPurchaseUpgradeIDs_ = std::move(ids); }
    const std::optional<std::string>& countryCodeOverride() const { return countryCodeOverride_; }
    void setCountryCodeOverride(std::optional<std::string> code) { countryCodeOverride_ = std::move(code); }
    bool videoSharingGalleryEnabled() const { return videoSharingGalleryEnabled_; }
    void setVideoSharingGalleryEnabled(bool enabled) { videoSharingGalleryEnabled_ = enabled; }
    // The app was opened from a push message: "rp" is sent until a load succeeds.
    bool sendRewardedPushParam() const { return sendRewardedPushParam_; }
    void setSendRewardedPushParam(bool send) { sendRewardedPushParam_ = send; }

    // ---- usage time ("g_cut", "g_put")
    void loadUsageTimeData();
    void saveUsageTimeData();
    void updateUsageTime(bool save);
    void resetUsageTimeStartTime();
    void resetUsageTimeData();
    void usageTimeGridUpdateSuccess();
    void usageTimeGridUpdateFailure();
    // Seconds of use reported as "ut", within the int range.
    int getUserUsageTimeForUrl();
    double usageTimeCurrent() const { return usageTimeCurrent_; }
    double usageTimePrevious() const { return usageTimePrevious_; }

    // ---- push registration
    bool arePushNotificationsEnabled() { return pushNotificationsURL().has_value(); }
    // Once per process, while push is enabled: asks the platform for alert, badge and sound.
    void registerForPushNotifications();
    // Keeps the token while push is enabled and registers it; nothing does nothing.
    void registerPushNotificationsToken(const std::optional<platform::Data>& token);
    void registerForPushWithProvider(const platform::Data& token);
    bool shouldSendPushTokenUpdate() const;
    void sendPushProviderDeviceToken(const std::string& token);
    void sendPushProviderDeviceTokenCallback(QZAsyncHttpRequest& request);
    std::optional<std::string> getPushNotificationsURL(const std::string& token);
    // "%d" of the enabled remote notification types.
    static std::string getPushSubscriptionStatus();
    void monitorPushNotificationStatusForSomeTime();
    void monitorPushNotificationStatusLoop();
    void sendPushSubscriptionStatusEvent();
    static bool didFirstRegisterForRemoteNotificationTypes();
    static void setDidFirstRegisterForRemoteNotificationTypes();
    bool isRegisteredForPushAlerts() const;
    double getLastPushRegistrationTimestamp() const;
    bool didRegisterPushToken() const { return getLastPushRegistrationTimestamp() > 10; }
    static bool isFirstPushNotificationRegistrationResponse() { return false; }
    // The push message that opened the app: its "pnd" string is sent with every grid request.
    void setPushPayload(const platform::Dictionary& message);
    const std::optional<std::string>& pushPayloadDataToSend() const { return pushPayloadDataToSend_; }
    const std::optional<platform::Dictionary>& pushNotificationPayload() const { return pushNotificationPayload_; }
    void setPushNotificationPayload(platform::Dictionary payload);
    const std::optional<std::string>& pushDeviceToken() const { return pushDeviceToken_; }
    double pushTokenRefreshInterval() const { return pushTokenRefreshInterval_; }
    void setPushTokenRefreshInterval(double seconds) { pushTokenRefreshInterval_ = seconds; }
    bool pushTokenUpdateInProgress() const { return pushTokenUpdateInProgress_; }
    int pushSubStatusLoopCount() const { return pushSubStatusLoopCount_; }

    // ---- values of the document (parsed at start-up and after each fetch; until a parse ran, the
    // cached file goes through updateAppsGridFromFile when a value is first asked for)
    // Parses the cached document now as cached data; false, with nothing changed, when it is
    // missing or not a JSON object.
    bool loadCachedGrid();
    // Every base and application value by its document key, as the parse kept it: strings,
    // integers, Booleans, tri-states (absent for none), arrays, objects, links ("0" for none).
    const platform::Dictionary& parsedValues();
    static std::map<std::string, std::map<std::string, std::string>> parseSharingPromoTextArray(
        const std::optional<platform::Array>& array);

    bool iPadRetinaIconsEnabled();
    std::optional<bool> childModeAdsEnabled(); // "cmads"
    std::optional<bool> ageScreenEnabled();
    std::optional<bool> qzAdsAdLabelEnabled(); // "adLabel"
    std::optional<std::string> rateAppUrl();
    std::optional<std::string> reportingId();
    std::optional<std::string> reportingUrl();
    std::optional<std::string> newsZIPIndexSHA1();
    std::optional<std::vector<std::string>> adProvidersList(); // "adProviderPriority"
    std::optional<std::vector<std::string>> adRewardsProvidersList();
    std::optional<std::vector<std::string>> fullScreenAdProvidersList();
    int fullScreenAdsTimespan();
    // Entries of any type, in place: a weight that is not text counts as 0 for its position.
    std::optional<platform::Array> adProviderWeights();
    int adLoadTimeoutInterval();
    int adRefreshInterval();
    int adParallelRequests();
    int adParallelWaitTime();
    int adRichMediaTimespan();
    // Values only the library facade hands out.
    int floaterAdTimespan();
    std::optional<std::string> floaterAd();
    int videoRollAdTimespan();
    std::optional<std::string> videoPreRollAd();
    std::optional<std::string> videoPostRollAd();
    std::optional<std::string> clientCountryCode();
    std::optional<std::string> htmlAppsGridUrl();
    std::optional<std::string> updateUrl();
    bool appCircleEnabled() const { return appCircleEnabled_; }
    bool tapJoyEnabled() const { return tapJoyEnabled_; }
    // Every parse turns both off again; nothing in this app turns them on.
    void setAppCircleEnabled(bool enabled) { appCircleEnabled_ = enabled; }
    void setTapJoyEnabled(bool enabled) { tapJoyEnabled_ = enabled; }
    std::optional<platform::Value> myWanIp(); // "ip", unchanged
    std::string fbLikeLink();
    // Links with "0" when missing.
    std::string aboutFBLink();
    std::string aboutTWLink();
    std::optional<std::string> appStoreGiftUrl();
    // "pnp": where push tokens are registered; push registration works only while it is set.
    std::optional<std::string> pushNotificationsURL();
    const std::map<std::string, std::map<std::string, std::string>>& sharingPromoText();
    std::optional<std::string> promoText();
    std::optional<std::string> promoHTML();
    bool firstInstall() const { return firstInstall_; }
    void setFirstInstall(bool first) { firstInstall_ = first; }
    std::optional<std::string> newsletterSubscribeBody();
    std::optional<std::string> newsletterSubscribeSubject();
    // "subscribed", kept only when it is "true".
    std::optional<std::string> newsletterSubscriptionCode();
    std::optional<std::string> newsletterSubscribeToken();
    std::optional<std::string> newsletterSubscribeEmail();
    std::optional<std::string> inAppNewsAlertURL();
    std::optional<std::string> inAppNewsAlertImpressionURL();
    std::optional<std::string> inAppNewsAlertClickURL();
    std::optional<std::string> inAppNewsAlertText(); // "promoVideoText"
    std::optional<std::string> inAppNewsText() { return inAppNewsAlertText(); }
    std::optional<platform::Dictionary> extendedAppAttributes();
    std::optional<std::string> infoShopUrl();
    std::optional<std::string> infoWebsiteUrl();
    const std::vector<std::shared_ptr<QZAppsGridGroup>>& appsGridGroups();
    const std::vector<std::shared_ptr<QZAppsGridItem>>& allGridItems();
    // The titles (else the ids) of allGridItems: what the grid screen lists.
    std::vector<std::string> gridItems();
    std::vector<std::string> gridItemIds();

protected:
    // Hooks of the load cycle's end; the flag: no cached document existed before this load.
    virtual void updateGridItemsCallbackSuccess(bool firstLoad) { (void)firstLoad; }
    virtual void updateGridItemsCallbackFailed(bool firstLoad) { (void)firstLoad; }

    // Reads the cached file (updateAppsGridFromFile) when no parse ran yet.
    void ensureParsed();
    // The application's own keys keep their values here too.
    void setParsedValue(const std::string& key, std::optional<platform::Value> value);
    std::optional<std::string> stringValue(const char* key);
    std::optional<std::vector<std::string>> stringsValue(const char* key);
    int integerValue(const char* key);

private:
    std::optional<bool> triValue(const char* key);
    std::string linkValue(const char* key);
    void extractAnswer(int requestId, const platform::Data& body, bool viaWifi);
    void finishExtraction(int requestId, const std::optional<platform::Error>& error, bool viaWifi);
    void reportGridError(const std::string& reason, bool onlyIfNetConnection);
    // "iapu": the upgrade ids when set, else "0" or "1".
    std::string iapuValue() const;

    // load cycle
    std::string appsGridBaseURL_;
    double appsGridRefreshInterval_ = kDefaultRefreshInterval;
    double lastDateCheck_ = 0;
    bool forceGridRefreshFlag_ = false;
    bool gridUpdateInProgress_ = false;
    int gridRequestsCounter_ = 0;
    int gridRequestsCounterPerSession_ = 0;
    int gridRequestsMaxIdCompleted_ = 0;
    int gridRequestsMaxIdSaved_ = 0; // newest request whose document was saved
    bool didStartWithCachedGrid_ = false;
    std::optional<std::string> lastLoadFailureReason_;
    std::map<int, std::shared_ptr<QZExtractZip>> zips_;
    std::weak_ptr<QZAppsGridDelegate> delegate_;

    // pages and images
    std::optional<std::vector<std::shared_ptr<QZAppsGridGroup>>> appsGridGroupsPreordered_;
    bool landscapeMode_ = false;
    int homeGroup_ = 0;
    bool retinaGridButtonDisabled_ = false;
    bool gridImageExistsOnDisk_ = false;

    // document
    bool documentParsed_ = false; // a document was parsed, or the cached one refused: no lazy read
    platform::Dictionary values_;
    std::vector<std::shared_ptr<QZAppsGridGroup>> groups_;
    std::vector<std::shared_ptr<QZAppsGridItem>> allGridItems_;
    std::map<std::string, std::map<std::string, std::string>> sharingPromoText_;
    bool appCircleEnabled_ = false;
    bool tapJoyEnabled_ = false;
    bool firstInstall_ = false;

    // parameters
    platform::Dictionary optionalUrlParameters_;
    bool inAppPurchaseUpgrade_ = false;
    std::optional<std::string> inAppPurchaseUpgradeIDs_;
    std::optional<std::string> countryCodeOverride_;
    bool videoSharingGalleryEnabled_ = false;
    bool sendRewardedPushParam_ = false;

    // usage time
    double usageTimeCurrent_ = 0;
    double usageTimePrevious_ = 0;
    double usageTimeStartTime_ = 0;

    // push
    std::optional<platform::Dictionary> pushNotificationPayload_;
    std::optional<std::string> pushPayloadDataToSend_;
    std::optional<std::string> pushDeviceToken_;
    double pushTokenRefreshInterval_ = kDefaultPushTokenRefreshInterval;
    bool pushTokenUpdateInProgress_ = false;
    int pushSubStatusLoopCount_ = 0;
};
