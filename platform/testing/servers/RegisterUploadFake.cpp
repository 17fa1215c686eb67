/*
 * Checks upload reports posted to a MakerServer and keeps each one, accepted or refused, for a
 * test to read. The handler fills a Report, judges its path and then its signature, answers, and
 * stores it under the mutex that reports() also takes.
 */
#include "platform/testing/servers/RegisterUploadFake.h"

namespace platform::testing {

RegisterUploadFake::RegisterUploadFake(MakerServer& server) {
    // The handler captures this, so the object must outlive the server's use of the route.
    server.on("POST", kRoute, [this](const httplib::Request& req, httplib::Response& res, MakerRequest& logged) {
        Report report;
        // matches[0] is the whole path, so three captured segments make a size of 4.
        report.service = req.matches.size() > 3 ? std::string(req.matches[1]) : std::string();
        report.family = req.matches.size() > 3 ? std::string(req.matches[2]) : std::string();
        report.app = req.matches.size() > 3 ? std::string(req.matches[3]) : std::string();
        report.videoUrl = logged.param("videoUrl").value_or("");
        report.uid = logged.param("uid").value_or("");
        report.lc = logged.param("lc").value_or("");
        report.v = logged.param("v").value_or("");
        report.model = logged.param("model").value_or("");
        // Kept optional because an absent "addOns" fails the check, while an empty one passes and
        // adds nothing to the hash.
        report.addOns = logged.param("addOns");
        report.body = req.body;
        report.segmentsOk = report.service == "YouTube" && (report.family == "iPhone" || report.family == "iPad") &&
                            !report.app.empty();
        report.signatureOk = report.segmentsOk && report.addOns && logged.param("sig") == signature(report);
        logged.sig = report.signatureOk ? "sig ok" : "sig bad";
        res.status = report.signatureOk ? 200 : 403;
        res.set_content(report.signatureOk ? "ok" : "bad signature", "text/plain");
        std::lock_guard lock(mutex_);
        reports_.push_back(std::move(report));
    });
}

std::vector<RegisterUploadFake::Report> RegisterUploadFake::reports() const {
    std::lock_guard lock(mutex_);
    return reports_;
}

std::string RegisterUploadFake::signature(const Report& report) {
    // A sender must join the fields in this same order, with nothing between them.
    return MakerServer::sha1Hex(report.service + report.family + report.app + report.videoUrl + report.uid + report.lc +
                                report.v + report.model + report.addOns.value_or("") + kSalt);
}

} // namespace platform::testing
