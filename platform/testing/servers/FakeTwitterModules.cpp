// The Twitter side of the fake services: the video host's upload and terms page, and the API's
// verify-credentials address that an OAuth Echo names.

#include "platform/testing/servers/FakeServices.h"

namespace platform::testing {

namespace {

// Answers the upload host's form posts and the API's verify request on two separate loopback
// modules. Each handler fills a LogEntry with its verdicts and then hands it to answer() exactly
// once, which sends the reply and logs the entry. Both rely on checkOAuth(): the upload passes the
// credentials and address carried inside its form, the verify request its own Authorization header
// and this server's address.
constexpr const char* kVerifyPath = "/1.1/account/verify_credentials.json";

} // namespace

void FakeServices::addTwitvid() {
    Module& module = addModule("twitvid", {"twitvid.upload", "twitvid.terms"});
    module.server.server().Post(
        "/api/upload", [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
            // The content-reader form of Post leaves the multipart body unparsed, so
            // parseMultipart() judges the bytes as the client sent them.
            const std::string body = rawBody(reader);
            LogEntry entry{"twitvid.upload", "POST", "/api/upload"};
            entry.requestBytes = body.size();
            const auto parts = parseMultipart(contentType(req), body);
            bool good = parts.has_value();
            if (!parts) {
                entry.checks.push_back("multipart bad");
            } else {
                std::vector<std::string> names;
                // File parts are hashed before the order is judged, so an upload with misplaced
                // fields still shows its digests in the log.
                for (const auto& part : *parts) {
                    names.push_back(part.name);
                    if (!part.fileName.empty())
                        entry.fileSha1s.push_back(part.name + ":" + sha1Hex(part.body));
                }
                // The vectors must be equal, so a missing, extra, repeated or moved part fails.
                // The fixed indexes below depend on that: 0 and 1 feed the OAuth check, 3 is the
                // format and 5 the media.
                const std::vector<std::string> expected{"x_verify_credentials_authorization", "x_auth_service_provider",
                                                        "message", "format", "description", "media"};
                const bool ordered = names == expected;
                entry.checks.push_back(ordered ? "fields ok" : "fields bad");
                good = good && ordered;
                if (ordered) {
                    const std::string echo = checkOAuth((*parts)[0].body, (*parts)[1].body);
                    entry.checks.push_back(echo == "ok" ? "echo ok" : "echo bad: " + echo);
                    const auto& media = (*parts)[5];
                    const bool mediaGood = !media.fileName.empty() && media.contentType.starts_with("video/");
                    entry.checks.push_back(mediaGood ? "media ok" : "media bad");
                    // The format value has no verdict of its own: a refusal logged with all three
                    // checks ok means that it was not "json".
                    good = good && echo == "ok" && mediaGood && (*parts)[3].body == "json";
                }
            }
            const Knobs k = knobs("twitvid");
            std::string reply;
            int status = 200;
            // Failed checks win over the reply knob, so code 1002 means a bad request and code
            // 1001 the "fail" scenario.
            if (!good) {
                reply = R"({"rsp":{"stat":"fail","err":{"code":1002,"msg":"The request could not be verified"}}})";
            } else if (k.reply == "fail") {
                reply = R"({"rsp":{"stat":"fail","err":{"code":1001,"msg":"Upload limit reached"}}})";
            } else if (k.reply == "okWithoutMediaUrl") {
                reply = R"({"rsp":{"stat":"ok"}})";
            } else if (k.reply == "page") {
                status = k.status;
                reply = "<html><body><h1>" + std::to_string(k.status) + " Bad Gateway</h1></body></html>";
            } else {
                reply = R"({"rsp":{"stat":"ok","media_id":"fk42","media_url":"https://video.fake.test/fk42"}})";
            }
            answer("twitvid", std::move(entry), status, reply, k.reply == "page" ? "text/html" : "application/json",
                   res);
        });
    module.server.server().Get("/terms", [this](const httplib::Request&, httplib::Response& res) {
        answer("twitvid", {"twitvid.terms", "GET", "/terms"}, 200,
               "<html><body><h1>Terms of use</h1><p>Be kind.</p></body></html>", "text/html", res);
    });
}

void FakeServices::addTwitter() {
    Module& module = addModule("twitter", {"twitter.api"});
    // The handler needs the server itself, because an ephemeral port is known only once it is
    // bound; url() is therefore called per request and not during registration.
    auto* server = &module.server;
    module.server.server().Get(kVerifyPath, [this, server](const httplib::Request& req, httplib::Response& res) {
        LogEntry entry{"twitter.api", "GET", kVerifyPath};
        // An OAuth 1.0a signature covers the request address, so the full address goes in, not
        // just the path.
        const std::string verdict = checkOAuth(req.get_header_value("Authorization"), server->url(kVerifyPath));
        entry.checks.push_back(verdict == "ok" ? "oauth ok" : "oauth bad: " + verdict);
        if (verdict == "ok")
            answer("twitter", std::move(entry), 200, R"({"id":1,"screen_name":"kit"})", "application/json", res);
        else
            answer("twitter", std::move(entry), 401, R"({"errors":[{"code":32}]})", "application/json", res);
    });
}

} // namespace platform::testing
