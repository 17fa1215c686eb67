// QZAppsGrid: the grid values that the main scene's ads, prompts and grid screen read.

#include "marketing/QZAppsGrid.h"

#include "marketing/detail/GridValues.h"

using marketing::detail::gridInteger;
using marketing::detail::gridStrings;
using marketing::detail::gridString;

namespace {

// Three results: nothing when the key has no string value, true for exactly "true", and false for
// other text, so "True" and "1" both give false. Callers can thus tell a setting that is switched
// off from one that is missing.
std::optional<bool> optionalBoolean(const platform::Value& document, const char* key) {
    auto text = gridString(document, key);
    if (!text)
        return std::nullopt;
    return *text == "true";
}

} // namespace

std::optional<std::vector<std::string>> QZAppsGrid::adProvidersList() {
    return gridStrings(gridDocument(), "adProviders");
}

std::optional<bool> QZAppsGrid::childModeAdsEnabled() {
    return optionalBoolean(gridDocument(), "childModeAdsEnabled");
}

std::optional<bool> QZAppsGrid::qzAdsAdLabelEnabled() {
    return optionalBoolean(gridDocument(), "adLabelEnabled");
}

std::optional<platform::Array> QZAppsGrid::adProviderWeights() {
    // The document is held in a local because weights is bound by reference and must not outlive
    // the value it is read from.
    const platform::Value document = gridDocument();
    const platform::Value& weights = document["adProviderWeights"];
    // A missing key and a null value end here, before the wrapping below could turn them into a
    // list holding one null.
    if (weights.isNull())
        return std::nullopt;
    if (weights.isArray())
        return *weights.array();
    return platform::Array{weights}; // a single value counts as a list of one
}

int QZAppsGrid::adLoadTimeoutInterval() {
    return gridInteger(gridDocument(), "adLoadTimeout");
}

int QZAppsGrid::adRefreshInterval() {
    return gridInteger(gridDocument(), "adRefreshInterval");
}

int QZAppsGrid::adParallelRequests() {
    return gridInteger(gridDocument(), "adParallelRequests");
}

int QZAppsGrid::adParallelWaitTime() {
    return gridInteger(gridDocument(), "adParallelWaitTime");
}

std::optional<std::string> QZAppsGrid::inAppNewsText() {
    return gridString(gridDocument(), "inAppNewsText");
}

// Unlike the provider lists, a missing list comes back empty, so callers cannot tell it from an
// empty one.
std::vector<std::string> QZAppsGrid::gridItems() {
    return gridStrings(gridDocument(), "apps").value_or(std::vector<std::string>{});
}
