#pragma once

// QZAppsGridGroup: one group of the cross-promotion grid ("appGroups"): its id, title, colour and
// its items sorted by position. So far what the grid screen reads. Main thread only.

#include "marketing/QZAppsGridItem.h"

#include "platform/core/Object.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZAppsGridGroup : public platform::Object {
public:
    // initWithDictionary:andThisAppUrl:. Items without a "friendId" are skipped.
    static std::shared_ptr<QZAppsGridGroup> initWithDictionary(const platform::Value& group,
                                                               const std::optional<std::string>& thisAppUrl);

    const std::optional<std::string>& groupId() const { return groupId_; }
    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& color() const { return color_; }
    const std::vector<std::shared_ptr<QZAppsGridItem>>& appsGridItems() const { return items_; }
    std::string className() const override { return "QZAppsGridGroup"; }

private:
    std::optional<std::string> groupId_;
    std::optional<std::string> title_;
    std::optional<std::string> color_;
    std::vector<std::shared_ptr<QZAppsGridItem>> items_;
};
