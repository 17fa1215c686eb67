/*
 * Turns no-impression reports into queued events, each with a matching log line. Both public log
 * methods go through queue, which appends to the shared marketing state, and queuedEvents returns
 * a copy of that list.
 */
#include "marketing/QZEventReporting.h"

#include "marketing/QZNews.h"
#include "marketing/detail/MarketingState.h"

#include "platform/core/Log.h"

namespace {

void queue(QZEventReporting::Event event, const std::string& text) {
    platform::Log::info("QZEventReporting: " + text);
    marketing::detail::marketingState().telemetry.push_back(std::move(event));
}

} // namespace

void QZEventReporting::logEventNoImpForCacheNews(const std::string& reason) {
    queue({"noimp_cache", reason, std::nullopt, {}}, "no impression: " + reason);
}

void QZEventReporting::logEventNoImpForNewsItem(const std::shared_ptr<QZNewsItem>& item,
                                                const platform::Dictionary& params) {
    std::optional<std::string> id;
    // A report without an item is still queued, with no id and "(none)" in the log text.
    if (item)
        id = item->identifier();
    std::string text = "no impression for news " + id.value_or("(none)");
    // The log text shows string values only, such as " source=grid"; the queued event keeps the
    // full params.
    for (const auto& [key, value] : params)
        if (auto string = value.string())
            text += " " + key + "=" + *string;
    queue({"noimp_item", std::nullopt, id, params}, text);
}

std::vector<QZEventReporting::Event> QZEventReporting::queuedEvents() {
    return marketing::detail::marketingState().telemetry;
}
