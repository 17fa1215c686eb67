/*
 * Reads an app home's event log and answers questions about it. The count and the share list both
 * go through loggedEvents(), so they skip the same lines, and each call reads the file afresh.
 */
#include "platform/testing/AnalyticsLog.h"

#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Json.h"

#include <algorithm>
#include <sstream>

namespace platform::testing {

std::vector<LoggedEvent> loggedEvents(const std::string& home) {
    std::vector<LoggedEvent> events;
    // A log that cannot be read becomes an empty text, which yields no lines and so no events.
    std::istringstream lines(FileSystem::readText(home + "/analytics.jsonl").value_or(""));
    for (std::string line; std::getline(lines, line);) {
        const auto parsed = Json::parse(line);
        if (!parsed)
            continue;
        const Value& event = *parsed;
        if (!event["name"].isString())
            continue;
        // An event whose args are absent or not an object is kept, with empty args, so it still
        // counts.
        const auto* args = event["args"].dictionary();
        events.push_back({event["name"].asString(), args ? *args : Dictionary()});
    }
    return events;
}

// Names must match exactly here, while shareMenuEvents() takes any name with its prefix.
int loggedEventCount(const std::string& home, const std::string& name) {
    const auto events = loggedEvents(home);
    return static_cast<int>(
        std::count_if(events.begin(), events.end(), [&](const LoggedEvent& e) { return e.name == name; }));
}

std::vector<std::string> shareMenuEvents(const std::string& home, const std::string& shareType) {
    std::vector<std::string> shares;
    for (const auto& event : loggedEvents(home))
        if (event.name.starts_with("ShareMenu")) {
            // A value that is not text gives "?" too, just as a missing key does.
            const auto* where = event.args.get(shareType).string();
            shares.push_back(event.name + " " + (where ? *where : std::string("?")));
        }
    return shares;
}

} // namespace platform::testing
