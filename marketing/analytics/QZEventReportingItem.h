#pragma once

// QZEventReportingItem: one queued telemetry report: its type (the last path segment of its
// request), the session it was made in, the reporting session of the news item it is about (0
// without one), its query parameters and the failed attempts to send it over all runs. Kept in
// the queue's keyed archive under "kType", "kSession", "kNewsSession", "kParams", "kRetryC".
// Main thread only.

#include "platform/core/Object.h"
#include "platform/core/Value.h"
#include "platform/foundation/data/Coding.h"

#include <memory>
#include <optional>
#include <string>

class QZNewsItem;

class QZEventReportingItem : public platform::Object, public platform::Coding {
public:
    QZEventReportingItem() = default;
    // A report of the type: "newsSession" from the item (0 without one), "session" the current
    // count, and the parameters "rts" (now, ms since 1970), "sessions", "sessionDuration" and,
    // for a news item, its "reportingId", "newsId", "rp" and "cacheDuration" where it has them.
    static std::shared_ptr<QZEventReportingItem> create(const std::string& type,
                                                        const std::shared_ptr<QZNewsItem>& newsItem);

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    int retryCount() const { return retryCount_; }
    void setRetryCount(int count) { retryCount_ = count; }
    int session() const { return session_; }
    void setSession(int session) { session_ = session; }
    int newsSession() const { return newsSession_; }
    void setNewsSession(int session) { newsSession_ = session; }
    const platform::Dictionary& params() const { return params_; }

    // Merges the pairs into the parameters, replacing values of the same key; nothing is ignored.
    void addParams(const std::optional<platform::Dictionary>& params);
    void addParam(const std::string& value, const std::string& key);

    // The current count - newsSession + 1, "%d": the request's "currentSession".
    std::string getCurrentSessionsCountString() const;
    // session - newsSession + 1, "%d": the report's "sessions".
    std::string getEventSessionsCountString() const;
    // "type,session,newsSession,retryCount,params".
    std::string getDescription() const;
    std::string description() const override { return getDescription(); }

    std::string className() const override { return "QZEventReportingItem"; }
    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    // False for an archived report without a type: it could not be sent anywhere.
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;

private:
    std::string type_;
    int retryCount_ = 0;
    int session_ = 0;
    int newsSession_ = 0;
    platform::Dictionary params_;
};
