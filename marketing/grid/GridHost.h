#pragma once

// GridHost: where the application's grid hands the values it does not own: the pack table, the
// character status, the media list, the toy log and the settings record are the product's, which
// the marketing library does not link. The application installs its host with
// RiduZoviRido::setHost before the grid is made; the base bodies do nothing, so a grid without a
// host keeps only its own values. Main thread only.
//
//   RiduZoviRido::setHost(std::make_shared<app::AppGridHost>());

#include "platform/core/Value.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PurchasePack;
class QZAppsGrid;

class GridHost {
public:
    using Packs = std::map<std::string, std::shared_ptr<PurchasePack>>;

    virtual ~GridHost() = default;

    // Creation: whether the user ever received goods through an ad offer ("adOffers"), and the
    // toy parameters the grid's requests carry.
    virtual bool didUserReceivedGoodsViaAdOffer() { return false; }
    virtual void addToysUsageParams(QZAppsGrid& /*grid*/) {}

    // A parse: "iapuPacks" read into packs and into their order (nothing when the host reads no
    // packs), and "videoLists" handed to the media list.
    virtual std::optional<Packs> packsFromJSONArray(const platform::Value& /*json*/) { return std::nullopt; }
    virtual std::optional<std::vector<std::string>>
    packsPrioritiesFromJSONArray(const platform::Value& /*json*/) {
        return std::nullopt;
    }
    virtual void updateMediaList(const std::optional<platform::Value>& /*videoLists*/) {}

    // Fresh data (also without a document): the wheel orders and the toilet-paper picture for the
    // character status, which then saves and takes the grid update.
    virtual void gridDidLoadFreshValues(const std::optional<std::vector<std::string>>& /*wheelNormalOrder*/,
                                        const std::optional<std::vector<std::string>>& /*wheelPushOrder*/,
                                        const std::optional<std::string>& /*toiletPaperUrl*/) {}

    // The end of a load cycle, with the first-load flag: the pack table refreshes, and a first
    // load grants the first-install or reinstall reward.
    virtual void gridLoadDidSucceed(bool /*firstLoad*/, bool /*firstInstall*/) {}
    virtual void gridLoadDidFail(bool /*firstLoad*/) {}

    // A 2-for-1 offer completed: the settings record tells whether this removed the ads, which
    // is logged once.
    virtual void logAdsRemovedWith(const std::string& /*method*/) {}

    // The newsletter's server confirmed the subscription: the character status gives its
    // newsletter pack and shows the rewards waiting.
    virtual void newsletterSubscriptionConfirmed() {}
};
