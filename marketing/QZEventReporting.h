#pragma once

// QZEventReporting: the marketing library's telemetry queue. The no-impression events say why
// news was not shown; they wait in the queue (to be sent later to the grid's reporting address)
// and are written to the log. Main thread only.

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QZNewsItem;

class QZEventReporting {
public:
    struct Event {
        std::string type;                  // "noimp_cache" or "noimp_item"
        std::optional<std::string> reason; // the reason text of a cached-news report
        std::optional<std::string> newsItemId;
        platform::Dictionary params;
        friend bool operator==(const Event&, const Event&) = default;
    };

    static void logEventNoImpForCacheNews(const std::string& reason);
    static void logEventNoImpForNewsItem(const std::shared_ptr<QZNewsItem>& item, const platform::Dictionary& params);

    // The events queued and not sent yet, oldest first.
    static std::vector<Event> queuedEvents();
};
