#pragma once

// RiduZoviRido: this application's grid, the one entry through which every subsystem reads grid
// values. The shared object is installed as the marketing library's shared grid on first use, so
// QZAppsGrid::sharedAppsGrid() answers it from then on. It reads the application's keys after the
// base parse and, through the application's GridHost, hands fresh wheel orders and the
// toilet-paper picture to the character status and, at the end of a load cycle, refreshes the
// pack table and grants the first-install reward. Main thread only.
//
//   const int seconds = RiduZoviRido::sharedRiduZoviRido()->fullScreenAdsTimespan();

#include "marketing/grid/GridHost.h"
#include "marketing/grid/QZAppsGrid.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RiduZoviRido : public QZAppsGrid {
public:
    static constexpr const char* kPhoneGridPath = "rest/parlane/v2/iPhone/";
    static constexpr const char* kTabletGridPath = "rest/parlane/v2/iPad/";

    // The shared grid: made (and installed) when the shared grid is not a RiduZoviRido yet, for
    // the tablet family when the idiom is pad or the model names a tablet.
    static std::shared_ptr<RiduZoviRido> sharedRiduZoviRido();
    // Where the grid hands the values it does not own; installed before the grid is made, as
    // creation already asks it. It stays for the run (the marketing state's reset keeps it).
    static void setHost(std::shared_ptr<GridHost> host);
    static GridHost& host();
    // The creation steps: the endpoint of the device family, the refresh intervals, the video
    // gallery flag, "adOffers" (fixed for the run) and the toy parameters.
    void setUpForApplication();
    // "true" or "false".
    static std::string makeBooleanString(bool value) { return value ? "true" : "false"; }
    // The display family the grid is asked for: "1024" on a tablet, "960" on a retina phone,
    // "480" on other phones.
    static std::string getDisplayResolutionStr();
    // No device id is sent by this product.
    static std::optional<std::string> getDeviceID() { return std::nullopt; }
    static bool hasPurchasePacksInGrid();

    void updateAppsGridWithJSONDict(const std::optional<platform::Dictionary>& document, bool isCachedData) override;

    // "iapuPacks": pack id -> pack, and the ids in the grid's order.
    const std::map<std::string, std::shared_ptr<PurchasePack>>& purchasePacks();
    const std::vector<std::string>& purchasePacksPriorities();
    std::string fbLikeForIAPLink();
    // "iosVideoShare" / "iosImageShare": kept while a document has none or an empty list.
    std::optional<std::vector<std::string>> shareVideoPriorityList();
    std::optional<std::vector<std::string>> shareImagePriorityList();
    // "checkReward" ("true" in any case): the server is asked for rewards.
    bool shouldCheckForRewardsOnServer();
    int purchaseScreenFreeOffersCount();
    // The newsletter code kept for the next grid request (none of this system's requests reads it).
    const std::optional<std::string>& newsletterSubscriptionCodeToSend() const { return newsletterSubscriptionCodeToSend_; }
    void setNewsletterSubscriptionCodeToSend(std::optional<std::string> code) {
        newsletterSubscriptionCodeToSend_ = std::move(code);
    }

    std::string className() const override { return "RiduZoviRido"; }

protected:
    void updateGridItemsCallbackSuccess(bool firstLoad) override;
    void updateGridItemsCallbackFailed(bool firstLoad) override;

private:
    std::map<std::string, std::shared_ptr<PurchasePack>> purchasePacks_;
    std::vector<std::string> purchasePacksPriorities_;
    std::optional<std::vector<std::string>> shareVideoPriorityList_;
    std::optional<std::vector<std::string>> shareImagePriorityList_;
    bool shouldCheckForRewardsOnServer_ = false;
    std::optional<std::string> newsletterSubscriptionCodeToSend_;
};
