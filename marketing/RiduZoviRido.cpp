/*
 * Adds the application's own values to the general apps grid and passes grid events to a host the
 * application installs. The first call for the shared grid creates it, configures it and puts it
 * in the marketing state. Each update runs the base parsing first, then fills the packs, share
 * lists and flags that the getters return.
 */
#include "marketing/RiduZoviRido.h"

#include "marketing/detail/GridValues.h"
#include "marketing/detail/MarketingState.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZJSONArrayExt.h"

#include "platform/device/DeviceProfile.h"

using namespace marketing::detail;

namespace {

// Installed once by the application, so the marketing state's test reset keeps it.
std::shared_ptr<GridHost>& installedHost() {
    static std::shared_ptr<GridHost> host;
    return host;
}

} // namespace

GridHost& RiduZoviRido::host() {
    // The base bodies answer while the application has installed none.
    static GridHost none;
    const auto& installed = installedHost();
    // The reference is good only until setHost replaces the host, so it should be fetched anew for
    // each use.
    return installed ? *installed : none;
}

void RiduZoviRido::setHost(std::shared_ptr<GridHost> host) {
    installedHost() = std::move(host);
}

std::shared_ptr<RiduZoviRido> RiduZoviRido::sharedRiduZoviRido() {
    auto& shared = marketingState().sharedAppsGrid;
    // The cast also fails when the slot holds a plain QZAppsGrid; that one is then replaced by a
    // grid of this class.
    if (auto grid = std::dynamic_pointer_cast<RiduZoviRido>(shared))
        return grid;
    auto grid = std::make_shared<RiduZoviRido>();
    // Set-up runs before the grid is published. A host must work on the grid it is handed, since
    // asking for the shared one during set-up would start another set-up.
    grid->setUpForApplication();
    QZAppsGrid::setSharedAppsGrid(grid);
    return grid;
}

void RiduZoviRido::setUpForApplication() {
    const bool tablet =
        platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad || isIPad();
    // The marker has to supply everything between "http" and the path.
    setAppsGridBaseURL("http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) +
                       (tablet ? kTabletGridPath : kPhoneGridPath));
    setAppsGridRefreshInterval(kDefaultRefreshInterval);
    setPushTokenRefreshInterval(kDefaultPushTokenRefreshInterval);
    setVideoSharingGalleryEnabled(true);
    // The host is asked once, during set-up, so it must be installed before the shared grid is
    // first used for its answer to count.
    addOptionalUrlParameter(makeBooleanString(host().didUserReceivedGoodsViaAdOffer()), "adOffers");
    host().addToysUsageParams(*this);
}

bool RiduZoviRido::hasPurchasePacksInGrid() {
    return !sharedRiduZoviRido()->purchasePacks().empty();
}

void RiduZoviRido::updateAppsGridWithJSONDict(const std::optional<platform::Dictionary>& document, bool isCachedData) {
    QZAppsGrid::updateAppsGridWithJSONDict(document, isCachedData);
    std::optional<platform::Value> doc;
    if (document)
        doc = platform::Value(*document);
    // Without a document the values from an earlier update stay as they are.
    if (doc) {
        const auto* packs = document->find("iapuPacks");
        // A missing "iapuPacks" reaches the host as an empty value, and a nullopt answer clears
        // the packs, so packs the grid no longer lists do not linger.
        const platform::Value packList = packs ? *packs : platform::Value();
        purchasePacks_ = host().packsFromJSONArray(packList).value_or(decltype(purchasePacks_){});
        purchasePacksPriorities_ =
            host().packsPrioritiesFromJSONArray(packList).value_or(decltype(purchasePacksPriorities_){});
        setParsedValue("iapFreeOffersCount", platform::Value(static_cast<std::int64_t>(gridInteger(*doc, "iapFreeOffersCount"))));
        const auto* videoLists = document->find("videoLists");
        host().updateMediaList(videoLists ? std::optional<platform::Value>(*videoLists) : std::nullopt);
        setParsedValue("fblIAP", platform::Value(gridString(*doc, "fblIAP").value_or("0")));
        shouldCheckForRewardsOnServer_ = gridBoolean(*doc, "checkReward", true);
        setParsedValue("checkReward", platform::Value(shouldCheckForRewardsOnServer_));
        // Unlike the packs, a missing or empty share list keeps the previous one.
        if (auto list = gridStrings(*doc, "iosVideoShare"); list && !list->empty())
            shareVideoPriorityList_ = list;
        if (auto list = gridStrings(*doc, "iosImageShare"); list && !list->empty())
            shareImagePriorityList_ = list;
    }
    // Cached data fills the getters but is not announced to the host as fresh.
    if (isCachedData)
        return;
    // Fresh data, also without a document: the status takes the wheel orders and the picture.
    const platform::Value none;
    const platform::Value& source = doc ? *doc : none;
    // A fresh update without a document passes three nullopts, so the host is still told of the
    // load.
    host().gridDidLoadFreshValues(doc ? gridStrings(source, "wheelToothpasteNormal") : std::nullopt,
                                  doc ? gridStrings(source, "wheelToothpastePush") : std::nullopt,
                                  doc ? gridString(source, "tissueBackgroundUrl") : std::nullopt);
}

const std::map<std::string, std::shared_ptr<PurchasePack>>& RiduZoviRido::purchasePacks() {
    // Parsing may still be due when a getter is called, so it is ensured before the member is
    // read.
    ensureParsed();
    return purchasePacks_;
}

const std::vector<std::string>& RiduZoviRido::purchasePacksPriorities() {
    ensureParsed();
    return purchasePacksPriorities_;
}

std::string RiduZoviRido::fbLikeForIAPLink() {
    return stringValue("fblIAP").value_or("0");
}

std::optional<std::vector<std::string>> RiduZoviRido::shareVideoPriorityList() {
    ensureParsed();
    return shareVideoPriorityList_;
}

std::optional<std::vector<std::string>> RiduZoviRido::shareImagePriorityList() {
    ensureParsed();
    return shareImagePriorityList_;
}

bool RiduZoviRido::shouldCheckForRewardsOnServer() {
    ensureParsed();
    return shouldCheckForRewardsOnServer_;
}

int RiduZoviRido::purchaseScreenFreeOffersCount() {
    return integerValue("iapFreeOffersCount");
}

void RiduZoviRido::updateGridItemsCallbackSuccess(bool firstLoad) {
    // Dropped only after a successful load; the failure callback leaves it set for the next
    // attempt.
    setSendRewardedPushParam(false);
    // The host must be given the first-install flag before it is cleared below, or it would be
    // told false on the first install as well.
    host().gridLoadDidSucceed(firstLoad, firstInstall());
    setFirstInstall(false);
}

void RiduZoviRido::updateGridItemsCallbackFailed(bool firstLoad) {
    host().gridLoadDidFail(firstLoad);
}
