#pragma once

// QZAppsGridItem: an entry of the cross-promotion grid. Its class operations name this
// application, as the maker's server knows it, from the main bundle's Info dictionary.

#include <optional>
#include <string>

class QZAppsGridItem {
public:
    // Among the URL schemes of the first URL type ("CFBundleURLTypes", "CFBundleURLSchemes"): the
    // first beginning with "qz", else the first not beginning with "fb", else the bundle
    // identifier. Nothing only when the bundle has no identifier.
    static std::optional<std::string> getAppURLScheme();
    // "CFBundleVersion"; "" when the bundle has none.
    static std::string getAppVersion();
};
