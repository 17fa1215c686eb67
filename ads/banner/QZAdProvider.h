#pragma once

// QZAdProvider: one entry of the banner view's provider queue: the network id a provider string
// of the grid names, the house-ad server's address for the house ids, the weight of the weighted
// choice, the string as given and the adapter once one was made. Main thread only.
//
//   auto provider = QZAdProvider::providerFromString("Pelmora:http://host/ad");  // id 5

#include "platform/core/Object.h"

#include <memory>
#include <optional>
#include <string>

class QZBaseAdAdapter;

class QZAdProvider : public platform::Object {
public:
    // Network ids.
    static constexpr int kIAd = 1;
    static constexpr int kInMobi = 2;
    static constexpr int kMillennialMedia = 4;
    static constexpr int kHouseAd = 5;
    static constexpr int kHouseAdPost = 6;
    static constexpr int kAdMob = 7;
    static constexpr int kNexage = 13;
    static constexpr int kDomob = 15;
    static constexpr int kMoPub = 16;
    static constexpr int kAdam = 19;
    static constexpr int kHouseDefault = 99;

    static std::shared_ptr<QZAdProvider> initWithId(int providerId, std::optional<std::string> providerUrl);
    // The string lower-cased and matched whole against the network names, then the two house-ad
    // prefixes (the address cut from the string in its given case); nothing when none matches.
    static std::shared_ptr<QZAdProvider> providerFromString(const std::string& text);

    int providerId() const { return providerId_; }
    const std::optional<std::string>& providerUrl() const { return providerUrl_; }
    int providerWeight() const { return providerWeight_; }
    void setProviderWeight(int weight) { providerWeight_ = weight; }
    const std::string& providerName() const { return providerName_; }
    void setProviderName(std::string name) { providerName_ = std::move(name); }
    const std::shared_ptr<QZBaseAdAdapter>& adAdapter() const { return adAdapter_; }
    void setAdAdapter(std::shared_ptr<QZBaseAdAdapter> adapter) { adAdapter_ = std::move(adapter); }

    std::string className() const override { return "QZAdProvider"; }

    struct Private;
    QZAdProvider(const Private&, int providerId, std::optional<std::string> providerUrl);

private:
    int providerId_;
    std::optional<std::string> providerUrl_;
    int providerWeight_ = 0;
    std::string providerName_;
    std::shared_ptr<QZBaseAdAdapter> adAdapter_;
};
