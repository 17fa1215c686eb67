/*
 * Plugs a fake video gallery into a MakerServer, registering its routes from the constructor. A
 * report request is checked against a recomputed signature and answered, and its parsed form is
 * kept under a mutex for tests to read as a copy. The thumbnail, impression and click routes keep
 * no state here; the server's own log shows whether they were called.
 */
#include "platform/testing/servers/GalleryFake.h"

#include "platform/foundation/data/Json.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Image.h"

namespace platform::testing {

GalleryFake::GalleryFake(MakerServer& server) {
    // The handler captures this, so the object must stay alive for as long as report requests can
    // arrive.
    server.on("POST", kReportRoute, [this](const httplib::Request& req, httplib::Response& res, MakerRequest& logged) {
        Report report;
        report.uid = logged.param("uid").value_or("");
        report.timestamp = logged.param("timestamp").value_or("");
        // A missing sig is an empty optional and never equals the digest. The raw body is hashed
        // because parsing and rewriting the JSON could change its bytes.
        report.signatureOk = logged.param("sig") == signature(report.uid, report.timestamp, req.body);
        // A body that does not parse, or has no eventReports array, is still recorded, with empty
        // rows.
        if (const auto body = Json::parse(req.body)) {
            if (const auto* rows = (*body)["eventReports"].array()) {
                for (const auto& row : *rows)
                    report.rows.push_back({row["videoId"].asString(), static_cast<int>(row["up"].asInt()),
                                           static_cast<int>(row["down"].asInt()),
                                           static_cast<int>(row["flag"].asInt())});
            }
        }
        logged.sig = report.signatureOk ? "sig ok" : "sig bad";
        res.status = report.signatureOk ? 200 : 403;
        res.set_content(report.signatureOk ? "ok" : "bad signature", "text/plain");
        // The push happens before the handler returns, so a client that has its answer will find
        // the report in reports().
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    });
    server.on("GET", kThumbRoute, [](const httplib::Request& req, httplib::Response& res, MakerRequest&) {
        const std::string name = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        if (name.starts_with("gone")) {
            res.status = 404;
            res.set_content("no such thumbnail", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(smallJpeg(), "image/jpeg");
    });
    for (const char* route : {kImpressionRoute, kClickRoute}) {
        server.on("GET", route, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            res.status = 200;
            res.set_content("ok", "text/plain");
        });
    }
}

std::vector<GalleryFake::Report> GalleryFake::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

std::string GalleryFake::signature(const std::string& uid, const std::string& timestamp, const std::string& body) {
    return MakerServer::sha1Hex("YouTube" + uid + timestamp + body + kSalt);
}

std::string GalleryFake::smallJpeg() {
    const auto image = Image::filled(16, 16, Color::rgba(0.3, 0.5, 0.8));
    const auto bytes = image->encodeJpeg(0.8);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace platform::testing
