/*
 * Turns a provider string into a provider object. The string is lower-cased only for matching: the
 * name table is searched first, then the house-ad prefixes, and a hit goes through initWithId.
 * QZAdView fills its queue from the results and skips the null that an unknown string gives.
 */
#include "ads/banner/QZAdProvider.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

struct NamedNetwork {
    std::string_view name;
    int id;
};

// Matched in this order.
constexpr NamedNetwork kNetworks[] = {
    {"admob", 7},  {"nexage", 13},      {"nexagenp", 14},      {"iad", 1},        {"mobclix2", 3},
    {"inmobi", 2}, {"inmobi3d", 230},   {"youmi", 8},          {"adam", 19},      {"domob", 15},
    {"mopub", 16}, {"jumptap", 18},     {"madhouse", 17},      {"faad", 9},       {"chartboost", 10},
    {"cauly", 12}, {"flurryclips", 11}, {"millenialmedia", 4}, {"qzdefault", 99},
};

// Neither prefix begins the other, as they part at the eighth character, so their test order does
// not matter. "Pelmora:HostA" gives kHouseAd and the address "HostA", its case kept.
constexpr std::string_view kPostPrefix = "pelmorap:";
constexpr std::string_view kGetPrefix = "pelmora:";

} // namespace

// Defined here and only declared in the header: make_shared needs a public constructor, and this
// tag keeps other code from calling it.
struct QZAdProvider::Private {};

QZAdProvider::QZAdProvider(const Private&, int providerId, std::optional<std::string> providerUrl)
    : providerId_(providerId), providerUrl_(std::move(providerUrl)) {}

std::shared_ptr<QZAdProvider> QZAdProvider::initWithId(int providerId,
                                                       std::optional<std::string> providerUrl) {
    return std::make_shared<QZAdProvider>(Private{}, providerId, std::move(providerUrl));
}

std::shared_ptr<QZAdProvider> QZAdProvider::providerFromString(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::shared_ptr<QZAdProvider> provider;
    auto named = std::find_if(std::begin(kNetworks), std::end(kNetworks),
                              [&](const NamedNetwork& n) { return n.name == lower; });
    if (named != std::end(kNetworks))
        provider = initWithId(named->id, std::nullopt);
    else if (lower.starts_with(kPostPrefix))
        provider = initWithId(kHouseAdPost, text.substr(kPostPrefix.size()));
    else if (lower.starts_with(kGetPrefix))
        provider = initWithId(kHouseAd, text.substr(kGetPrefix.size()));
    // Keeps the text as given; QZAdView compares it with its list entries to find the displayed
    // provider again.
    if (provider)
        provider->setProviderName(text);
    return provider;
}
