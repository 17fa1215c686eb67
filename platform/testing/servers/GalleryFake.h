#pragma once

// GalleryFake: the maker server's video gallery routes on a MakerServer, added through on():
//   POST /rest/parlane/v1/video/report-event/YouTube/?timestamp=T&uid=U&sig=S: the signature is
//        recomputed over the raw body received ("YouTube" + U + T + body + salt); the request is
//        marked "sig ok" (200) or "sig bad" (403) and its rows are recorded.
//   GET  /thumb/NAME: 200 with a small JPEG, or 404 when NAME starts with "gone".
//   GET  /imp/NAME and /click/NAME: 200 "ok" (count them with the server's hits()).
// Tests and test tools only. Add it before the server starts; read it from any thread.
//
//   MakerServer primary(MakerServer::defaultFixtures());
//   GalleryFake gallery(primary);
//   primary.start(); ... gallery.reports().at(0).rows

#include "platform/testing/servers/MakerServer.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::testing {

class GalleryFake {
public:
    static constexpr const char* kReportRoute = "/rest/parlane/v1/video/report-event/YouTube/";
    static constexpr const char* kThumbRoute = "/thumb/([^/]+)";
    static constexpr const char* kImpressionRoute = "/imp/([^/]+)";
    static constexpr const char* kClickRoute = "/click/([^/]+)";
    static constexpr const char* kSalt = "k3m9qzv27xw";

    struct Row {
        std::string videoId;
        int up = 0;
        int down = 0;
        int flag = 0;
        friend bool operator==(const Row&, const Row&) = default;
    };
    struct Report {
        std::string uid;
        std::string timestamp;
        bool signatureOk = false;
        std::vector<Row> rows;
    };

    explicit GalleryFake(MakerServer& server);

    std::vector<Report> reports() const;
    // SHA-1 hex over "YouTube" + uid + timestamp + body + salt.
    static std::string signature(const std::string& uid, const std::string& timestamp, const std::string& body);
    // The JPEG the thumbnail route answers.
    static std::string smallJpeg();

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

} // namespace platform::testing
