#pragma once

// RegisterUploadFake: the maker server's upload report route on a MakerServer, added through on():
//   POST /rest/parlane/v1/video/register-upload/SERVICE/FAMILY/APP/?videoUrl=..&uid=..&lc=..&v=..
//        &model=..&addOns=&sig=..: the path's segments are checked (a known service and family, an
//        app scheme) and "sig" recomputed with MakerServer::sha1Hex over SERVICE, FAMILY, APP,
//        videoUrl, uid, lc, v, model, addOns and the salt; "addOns" must be present. Marked
//        "sig ok" (200 "ok") or "sig bad" (403), and recorded with the body received.
// Tests and test tools only. Add it before the server starts; read it from any thread.

#include "platform/testing/servers/MakerServer.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::testing {

class RegisterUploadFake {
public:
    static constexpr const char* kRoute = "/rest/parlane/v1/video/register-upload/([^/]+)/([^/]+)/([^/]+)/";
    static constexpr const char* kSalt = "k4p2zq8wm3x";

    struct Report {
        std::string service, family, app;
        std::string videoUrl, uid, lc, v, model;
        std::optional<std::string> addOns;
        std::string body;
        bool segmentsOk = false;
        bool signatureOk = false;
    };

    explicit RegisterUploadFake(MakerServer& server);

    std::vector<Report> reports() const;
    static std::string signature(const Report& report);

private:
    mutable std::mutex mutex_;
    std::vector<Report> reports_;
};

} // namespace platform::testing
