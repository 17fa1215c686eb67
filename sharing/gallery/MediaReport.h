#pragma once

// MediaReport: the user's votes and flags, one row per video in the order of the first vote, and
// the signed report that tells the maker's server about the rows changed since the last report
// that got an answer. Only the rows are archived ("mr"); the index by video and the set of
// flagged videos are rebuilt when decoded. Main thread only.
//
// A report is a POST of {"eventReports": [rows]} to
// <rest server>/rest/parlane/v1/video/report-event/YouTube/?timestamp=T&uid=U&sig=S through the
// fallback-host rewrite, signed with SHA-1 over "YouTube" + uid + T + body + salt. Any answer of
// the server cleans the rows it carried, unless the user changed one of them while the report was
// in flight: that row stays dirty, so the newer vote goes out with the next report. Without an
// answer (offline, no server configured, a transport failure) every row stays dirty.

#include "sharing/gallery/MediaReportRow.h"

#include "platform/core/Object.h"
#include "platform/foundation/data/Coding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class MediaReport : public platform::Object, public platform::Coding {
public:
    const std::vector<std::shared_ptr<MediaReportRow>>& mediaReportRows() const { return mediaReportRows_; }
    const std::map<std::string, std::shared_ptr<MediaReportRow>>& mediaReportMap() const {
        return mediaReportMap_;
    }
    std::shared_ptr<MediaReportRow> rowForVideo(const std::string& videoId) const;
    const std::set<std::string>& flaggedMedia() const { return flaggedMedia_; }

    // A vote replaces the video's previous vote; a flag stays for good.
    void updateMedia(const std::string& videoId, bool thumbUp, bool thumbDown, bool flag);

    // Sends the dirty rows; none: no request. False when no request went out.
    bool sendData();
    // Every row clean.
    void dataUpdateSent();
    // Reports sent and not yet answered.
    int reportsInFlight() const { return reportsInFlight_; }

    // The parts of a report, for the request and its checks.
    static std::string reportBody(const std::vector<std::shared_ptr<MediaReportRow>>& rows);
    static std::string signature(const std::string& uid, std::int64_t timestampMs, const std::string& body);
    // The address before the fallback-host rewrite.
    static std::string reportUrl(const std::string& uid, std::int64_t timestampMs, const std::string& body);

    void encodeWithCoder(platform::KeyedArchiver& coder) override;
    bool initWithCoder(platform::KeyedUnarchiver& coder) override;
    std::string className() const override { return "MediaReport"; }

private:
    struct SentRow {
        std::shared_ptr<MediaReportRow> row;
        int flags = 0;
    };
    void reportAnswered(const std::vector<SentRow>& sent);
    void rebuildIndexes();

    std::vector<std::shared_ptr<MediaReportRow>> mediaReportRows_;
    std::map<std::string, std::shared_ptr<MediaReportRow>> mediaReportMap_;
    std::set<std::string> flaggedMedia_;
    int reportsInFlight_ = 0;
};
