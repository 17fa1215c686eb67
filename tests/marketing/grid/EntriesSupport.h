#pragma once

// What the grid entry and installed-apps tests share: documents made of groups, the analytics
// log as the user's analytics service received it, and the files below the home.

#include "platform/analytics/AnalyticsSimulator.h"
#include "platform/core/Value.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/files/Sandbox.h"

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace grid_test {

// {"appGroups": [{"id": id, "title": id, "appGroupItems": items}, ...]} plus extra keys.
inline std::string documentWith(const std::vector<std::pair<std::string, platform::Array>>& groups,
                                platform::Dictionary extra = {}) {
    platform::Array list;
    for (const auto& [id, items] : groups)
        list.push_back(platform::Dictionary{{"id", id}, {"title", id}, {"appGroupItems", items}});
    extra.set("appGroups", std::move(list));
    return platform::Json::serialize(platform::Value(std::move(extra)));
}

// n plain entries "<prefix>0".. with positions 1..n; `hidden` lists the hidden indexes.
inline platform::Array plainItems(const std::string& prefix, int n, std::set<int> hidden = {}) {
    platform::Array items;
    for (int i = 0; i < n; ++i) {
        platform::Dictionary item{{"friendId", prefix + std::to_string(i)}, {"position", std::to_string(i + 1)}};
        if (hidden.contains(i))
            item.set("hidden", "1");
        items.push_back(std::move(item));
    }
    return items;
}

// The events of the analytics log: (name, arguments).
inline std::vector<std::pair<std::string, platform::Value>> analyticsEvents(const std::string& name = {}) {
    std::vector<std::pair<std::string, platform::Value>> events;
    std::istringstream text(
        platform::FileSystem::readText(platform::AnalyticsSimulator::logFilePath()).value_or(""));
    for (std::string line; std::getline(text, line);) {
        const auto value = platform::Json::parse(line);
        if (!value || !value->isDictionary())
            continue;
        const std::string event = value->dictionary()->get("name").asString();
        if (name.empty() || event == name)
            events.emplace_back(event, value->dictionary()->get("args"));
    }
    return events;
}

// Every regular file below the folder.
inline std::set<std::string> filesBelow(const std::string& folder) {
    std::set<std::string> files;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        if (it->is_regular_file())
            files.insert(it->path().string());
    return files;
}

} // namespace grid_test
