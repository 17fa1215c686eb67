#pragma once

// QZAppsGridGroup: one group of the cross-promotion grid ("appGroups"): its id, title, colour and
// its entries in display order. The parse decides which entries are hidden: by their own "hidden",
// or because another edition of their app fits the device better. Main thread only.

#include "marketing/grid/QZAppsGridItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAppsGridGroup : public platform::Object {
public:
    static constexpr int kThisAppPosition = -100;
    static constexpr int kThisAppClassPosition = -99;

    // initWithDictionary:andThisAppUrl: an "appGroups" entry. Entries of "appGroupItems" without a
    // "friendId" are skipped; this application's entry goes first (-100, gift icon), visible
    // entries of its app class next (-99), the others by "position".
    static std::shared_ptr<QZAppsGridGroup> initWithDictionary(const platform::Value& group,
                                                               const std::optional<std::string>& thisAppUrl);
    // initWithQZAppsGridGroup: the other group's id, title and colour, no entries.
    static std::shared_ptr<QZAppsGridGroup> initWithQZAppsGridGroup(const QZAppsGridGroup& other);

    const std::optional<std::string>& groupId() const { return groupId_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& color() const { return color_; }
    const std::vector<std::shared_ptr<QZAppsGridItem>>& appsGridItems() const { return items_; }
    void addAppsGridItem(std::shared_ptr<QZAppsGridItem> item) { items_.push_back(std::move(item)); }
    std::string className() const override { return "QZAppsGridGroup"; }

private:
    std::optional<std::string> groupId_;
    std::optional<std::string> title_;
    std::optional<std::string> color_;
    std::vector<std::shared_ptr<QZAppsGridItem>> items_;
};
