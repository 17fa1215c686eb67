#pragma once

// QZAppsGridItem: an entry of the cross-promotion grid. Its class operations name this
// application, as the maker's server knows it, from the main bundle's Info dictionary.

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

// An entry of the cross-promotion grid: so far the fields the grid screen and the installed-apps
// tracker read. Main thread only.
class QZAppsGridItem : public platform::Object {
public:
    // An element of a group's "items"; nothing without a string "friendId".
    static std::shared_ptr<QZAppsGridItem> itemWithDictionary(const platform::Dictionary& element);

    const std::string& friendId() const { return friendId_; }
    int position() const { return position_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& installId() const { return installId_; }
    bool hidden() const { return hidden_; }
    std::string className() const override { return "QZAppsGridItem"; }

    // Among the URL schemes of the first URL type ("CFBundleURLTypes", "CFBundleURLSchemes"): the
    // first beginning with "qz", else the first not beginning with "fb", else the bundle
    // identifier. Nothing only when the bundle has no identifier.
    static std::optional<std::string> getAppURLScheme();
    // "CFBundleVersion"; "" when the bundle has none.
    static std::string getAppVersion();

private:
    std::string friendId_;
    int position_ = 0;
    std::optional<std::string> title_;
    std::optional<std::string> installId_; // "ia"
    bool hidden_ = false;
};
