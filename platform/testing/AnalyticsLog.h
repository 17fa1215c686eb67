#pragma once

// loggedEvents: the events an app home's analytics log ("analytics.jsonl" at its top) holds, in
// order, as the analytics client wrote them; lines that do not parse are skipped. Empty when the
// home has no log.
//
//   EXPECT_EQ(loggedEventCount(home, "AppLaunched"), 1);

#include "platform/core/Value.h"

#include <string>
#include <vector>

namespace platform::testing {

struct LoggedEvent {
    std::string name;
    Dictionary args;
};

std::vector<LoggedEvent> loggedEvents(const std::string& home);
// How many lines of the home's log carry the event name.
int loggedEventCount(const std::string& home, const std::string& name);
// The share screen's events in order, each as its name and the destination under the share type's
// key ("video", "image", "link"): "ShareMenuClicked email", "ShareMenuCompleted email"; "?" when
// the event has no such key.
std::vector<std::string> shareMenuEvents(const std::string& home, const std::string& shareType);

} // namespace platform::testing
