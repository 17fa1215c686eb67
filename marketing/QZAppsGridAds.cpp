// QZAppsGrid: the grid values that the main scene's ads, prompts and grid screen read.

#include "marketing/QZAppsGrid.h"

#include "marketing/detail/GridValues.h"

using marketing::detail::gridStrings;
using marketing::detail::gridString;

namespace {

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

std::optional<std::string> QZAppsGrid::inAppNewsText() {
    return gridString(gridDocument(), "inAppNewsText");
}

std::vector<std::string> QZAppsGrid::gridItems() {
    return gridStrings(gridDocument(), "apps").value_or(std::vector<std::string>{});
}
