#pragma once

// The grid's host in the running app: the grid's packs are the store's packs, its video lists go
// to the media list, its toy parameters come from the toy log, and its wheel orders, picture and
// first-install rewards go to the character status of the shared application delegate (nothing
// while there is none); ads removed through an offer are the settings record's. Main thread only.

#include "marketing/grid/GridHost.h"

namespace app {

class AppGridHost final : public GridHost {
public:
    bool didUserReceivedGoodsViaAdOffer() override;
    void addToysUsageParams(QZAppsGrid& grid) override;
    std::optional<Packs> packsFromJSONArray(const platform::Value& json) override;
    std::optional<std::vector<std::string>>
    packsPrioritiesFromJSONArray(const platform::Value& json) override;
    void updateMediaList(const std::optional<platform::Value>& videoLists) override;
    void gridDidLoadFreshValues(const std::optional<std::vector<std::string>>& wheelNormalOrder,
                                const std::optional<std::vector<std::string>>& wheelPushOrder,
                                const std::optional<std::string>& toiletPaperUrl) override;
    void gridLoadDidSucceed(bool firstLoad, bool firstInstall) override;
    void gridLoadDidFail(bool firstLoad) override;
    void logAdsRemovedWith(const std::string& method) override;
    void newsletterSubscriptionConfirmed() override;
};

} // namespace app
