/*
 * Keeps one row per video in a list that sets the order and in a map that finds it, both pointing
 * at the same row objects, and posts the changed rows to the server. updateMedia marks rows dirty;
 * sendData gathers the dirty ones, builds the body, signs it and sends it. The rows are cleaned
 * only when the callback sees an HTTP status, by way of reportAnswered. Decoding restores the list
 * alone, so the map and the flagged set have to be rebuilt from it before lookups work.
 */
#include "sharing/gallery/MediaReport.h"

#include "sharing/gallery/GalleryNames.h"

#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/data/KeyedArchiver.h"
#include "platform/foundation/data/KeyedUnarchiver.h"

#include <cmath>

// Gives null for a video without a row, which updateMedia takes as the sign to create one.
std::shared_ptr<MediaReportRow> MediaReport::rowForVideo(const std::string& videoId) const {
    auto it = mediaReportMap_.find(videoId);
    return it == mediaReportMap_.end() ? nullptr : it->second;
}

void MediaReport::updateMedia(const std::string& videoId, bool thumbUp, bool thumbDown, bool flag) {
    auto row = rowForVideo(videoId);
    if (!row) {
        // The new row goes into both the map and the list: the map alone would leave it out of
        // reports and the archive, the list alone would let the next vote add a second row for the
        // same video.
        row = MediaReportRow::initWithVideoId(videoId);
        mediaReportMap_[videoId] = row;
        mediaReportRows_.push_back(row);
    }
    // A call with only the flag set skips this, so an earlier vote stays as it was.
    if (thumbUp || thumbDown)
        row->setThumbUp(thumbUp, thumbDown);
    if (flag) {
        // setFlag does not touch the dirty mark, unlike setThumbUp, so it is set by hand here;
        // without it a flag given alone would not be reported.
        row->setFlag(true);
        row->setDirty(true);
        flaggedMedia_.insert(videoId);
    }
}

std::string MediaReport::reportBody(const std::vector<std::shared_ptr<MediaReportRow>>& rows) {
    platform::Array reports;
    for (const auto& row : rows)
        reports.push_back(row->proxyForJson());
    return platform::Json::serialize(platform::Value(platform::Dictionary{{"eventReports", std::move(reports)}}));
}

// The timestamp, uid and body must be the very values that are sent, since the hash covers all of
// them. With uid "u1", time 1500 and body "{}" the hashed text is the service name, then
// "u11500{}", then the salt, with no separators.
std::string MediaReport::signature(const std::string& uid, std::int64_t timestampMs, const std::string& body) {
    return QZURLUtils::sha1StringWithString(platform::format("%@%@%lld%@%@", platform::Value(gallery::kReportService),
                                                             platform::Value(uid),
                                                             static_cast<long long>(timestampMs),
                                                             platform::Value(body),
                                                             platform::Value(gallery::kReportSalt)));
}

std::string MediaReport::reportUrl(const std::string& uid, std::int64_t timestampMs, const std::string& body) {
    const std::string sig = QZURLUtils::URL_UTF8EncodedString(signature(uid, timestampMs, body));
    const platform::Dictionary params{
        {"timestamp", platform::format("%lld", static_cast<long long>(timestampMs))}, {"uid", uid}, {"sig", sig}};
    // The separator goes before each pair except the first, so the query neither starts nor ends
    // with "&".
    std::string query;
    for (const auto& [key, value] : params) {
        if (!query.empty())
            query += "&";
        query += key + "=" + value.asString();
    }
    const std::string address =
        "http" + QZHttpProxyHelper::marker(QZHttpProxyHelper::Host::Primary) + gallery::kReportEventPath;
    return platform::format("%@/%@/?%@", platform::Value(address), platform::Value(gallery::kReportService),
                            platform::Value(query));
}

// Rows stay dirty until an answer comes, so a second call before then sends the same rows again.
bool MediaReport::sendData() {
    std::vector<std::shared_ptr<MediaReportRow>> rows;
    std::vector<SentRow> sent;
    for (const auto& row : mediaReportRows_) {
        if (!row->dirty())
            continue;
        rows.push_back(row);
        // The flags are copied because the row itself is shared and may change before the answer;
        // reportAnswered compares against this copy.
        sent.push_back({row, row->flags()});
    }
    if (rows.empty())
        return false;
    const std::string body = reportBody(rows);
    const std::string uid = QZUtils::appUUID();
    // Whole milliseconds, rounded down: 12.3456 s becomes 12345.
    const auto ts = static_cast<std::int64_t>(std::floor(platform::Clock::shared().date().unixSeconds() * 1000));
    auto request = QZAsyncHttpRequest::create(reportUrl(uid, ts, body), "POST", true);
    request->setIsContentTypeJSON(false);
    request->setTimeoutInterval(gallery::kReportTimeout);
    // The callback holds a strong reference, so the report outlives its other owners for as long
    // as the request keeps the callback.
    auto self = std::static_pointer_cast<MediaReport>(shared_from_this());
    request->setCallbackSelector(self, [self, sent](QZAsyncHttpRequest& answer) {
        --self->reportsInFlight_;
        // A status means the server answered, whatever it said; none means it was never reached.
        if (answer.httpStatus() != 0)
            self->reportAnswered(sent);
        else
            platform::Log::info("MediaReport: the vote report failed: " + answer.getErrorString());
    });
    if (!request->sendRequestWithBody(body))
        return false;
    ++reportsInFlight_;
    return true;
}

void MediaReport::reportAnswered(const std::vector<SentRow>& sent) {
    // Only rows still as they were sent: a vote made while the report was in flight was not in it.
    for (const auto& [row, flags] : sent) {
        // A row sent as up and dirty has flags 2 + 4 = 6. If the user turns it to down meanwhile,
        // it reads 1 + 4 = 5, differs, and stays dirty.
        if (row->flags() == flags)
            row->updateSentData();
    }
}

void MediaReport::dataUpdateSent() {
    for (const auto& row : mediaReportRows_)
        row->updateSentData();
}

// Both indexes are emptied first so nothing from before the decode survives. If two rows name the
// same video, the later one wins in the map.
void MediaReport::rebuildIndexes() {
    mediaReportMap_.clear();
    flaggedMedia_.clear();
    for (const auto& row : mediaReportRows_) {
        mediaReportMap_[row->videoId()] = row;
        if (row->flag())
            flaggedMedia_.insert(row->videoId());
    }
}

void MediaReport::encodeWithCoder(platform::KeyedArchiver& coder) {
    coder.encodeObjects("mr", mediaReportRows_);
}

// A missing "mr" gives an empty report, not a failure. Objects of another class and null entries
// are dropped, because the other methods use each row without a null check.
bool MediaReport::initWithCoder(platform::KeyedUnarchiver& coder) {
    mediaReportRows_.clear();
    if (auto rows = coder.decodeObjectArrayForKey("mr")) {
        for (const auto& object : *rows) {
            if (auto row = std::dynamic_pointer_cast<MediaReportRow>(object))
                mediaReportRows_.push_back(row);
        }
    }
    rebuildIndexes();
    return true;
}
