#pragma once

// FakeServices: loopback fakes of the outside services the sharing clients talk to, for tests and
// tools only. Each module is its own cpp-httplib server on 127.0.0.1 at an ephemeral port and
// checks what the real service would, with code of its own (its multipart parser and OAuth check
// share nothing with the clients, so a client bug cannot cancel itself out):
//   - "twitvid": POST /api/upload ("twitvid.upload"): the form's field order, the OAuth Echo
//     recomputed from the account's secrets, the "media" part; answers {"rsp": {"stat": "ok",
//     "media_url": ...}} or {"rsp": {"stat": "fail", "err": {...}}}. GET /terms ("twitvid.terms").
//   - "twitter": GET /1.1/account/verify_credentials.json ("twitter.api"), the same OAuth check.
//   - "facebook": the graph ("facebook.graph"): POST /me/feed (form), /me/photos and /me/videos
//     (multipart, the file under the expected part name), "access_token" checked; answers an "id",
//     an "error", an "error_msg", nothing, or a 5xx page. The web ("facebook.www"): GET
//     /dialog/apprequests redirecting to the completed or cancelled "fbconnect://success" address,
//     or ("friendList") a page of two friends whose Send (GET /dialog/apprequests/send) completes it.
//   - "renren": the login ("renren.login") GET /mlogin/auth/auth redirecting to the success address
//     with a token, to the refusal address, a 500 page, or (signIn "page") a sign-in page that waits
//     for the user; the API ("renren.api") recomputes each "sig" from the raw form values and
//     checks "v", "call_id" and "access_token"; getUrl answers an upload address on the fake
//     itself and an "item_code".
//   - "shortlink": the maker's short links ("maker.shortlink"), the two redirect pages.
//   - "ytAccounts" ("oauth.accounts"): GET /o/oauth2/auth redirecting to the redirect address with
//     a code (percent-encoded), error=access_denied or another error, or through a consent page
//     first; POST /o/oauth2/token checking the grant, code, client pair and redirect address,
//     answering tokens ("expires_in" as a number or as text), without a refresh token, or garbage.
//     "ytData" ("youtube.data", "youtube.mobile"): GET /feeds/api/users/default with the bearer
//     token checked, an entry with or without "yt:incomplete", or garbage; GET /create_channel.
//     "ytUpload" ("youtube.upload"): POST /feeds/api/users/default/uploads, the five headers
//     checked, the multipart/related body split by its own parser and the entry read with expat;
//     answers an entry with one or two alternate links ("https://www.youtube.test/watch?v=yt0001",
//     "yt0002", ... in upload order) and a thumbnail, another thumbnail, no link, or garbage.
// Every request is logged: service, method, path, status, sizes, the SHA-1 of each file part and
// the checks' verdicts; never a header or a form value, so no credential reaches the log.
//
// Knobs per module, set before the requests they should change: the reply kind, the status, a
// gate (never a sleep), a dropped connection, a slow body, the sign-in outcome. Handlers run on
// the servers' threads; the log and the knobs may be read and set from any thread.
//
//   FakeServices fakes; fakes.setTwitterSecrets("ck", "cs", {{"tk", "ts"}}); fakes.start();
//   fakes.installEndpoints();   // ServiceEndpoints point at the fakes
//   ... upload ...; fakes.log("twitvid.upload")[0].checks

#include "platform/testing/servers/LoopbackHttpServer.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::testing {

class FakeServices {
public:
    struct Knobs {
        // twitvid: "ok", "fail", "okWithoutMediaUrl", "page" (an HTML page with `status`).
        std::string reply = "ok";
        int status = 200;
        bool gated = false;          // held at gate() before answering
        bool dropConnection = false; // the answer's headers, then the connection closes
        bool slowBody = false;       // half the answer, then held at gate()
        std::string signIn = "success";
        // When set, every knob applies to this path only; other paths answer normally.
        std::string route{};
    };
    struct LogEntry {
        std::string service;
        std::string method;
        std::string path;
        int status = 0;
        std::size_t requestBytes = 0;
        std::size_t responseBytes = 0;
        std::vector<std::string> fileSha1s{}; // per file part, "name:sha1"
        std::vector<std::string> checks{};    // "fields ok", "echo bad", ...
        std::vector<std::string> textSha1s{}; // per text field of a graph upload, "name:sha1"
    };

    FakeServices();
    ~FakeServices();
    FakeServices(const FakeServices&) = delete;
    FakeServices& operator=(const FakeServices&) = delete;

    // False when a module could not bind its port.
    bool start();
    // Opens the gate and stops every module.
    void stop();

    // Service name → base address, once started.
    std::map<std::string, std::string> serviceUrls() const;
    // The program's options that point every service here: " --service 'name=url'" for each,
    // quoted for a shell command line.
    std::string programServiceOptions() const;
    // Sets every service address in ServiceEndpoints.
    void installEndpoints() const;

    void setKnobs(const std::string& module, Knobs knobs);
    Knobs knobs(const std::string& module) const;
    // The consumer pair and each token's secret, to recompute OAuth signatures.
    void setTwitterSecrets(std::string consumerKey, std::string consumerSecret,
                           std::map<std::string, std::string> tokenSecrets);
    // The access tokens the Facebook and Renren modules take.
    void setFacebookToken(std::string token);
    void setRenrenToken(std::string token);
    // The token a Renren sign-in hands out.
    static constexpr const char* kRenrenIssuedToken = "rr-token-77";
    // What the YouTube upload fake read of each upload, in order (never a token).
    struct YouTubeUpload {
        std::string slug, title, description, category, categoryScheme, keywords, videoSha1;
        std::size_t videoBytes = 0;
        std::vector<std::string> checks{};
    };
    std::vector<YouTubeUpload> youTubeUploads() const;
    // The code a YouTube sign-in hands out (sent percent-encoded).
    static constexpr const char* kYouTubeIssuedCode = "4/yt code+1";
    // Forgets every YouTube token issued (as a service revoking them).
    void revokeYouTubeTokens();
    // "key=value&..." decoded (with "+" as a space), in order.
    static std::vector<std::pair<std::string, std::string>> parseForm(const std::string& text);

    std::vector<LogEntry> log() const;
    std::vector<LogEntry> log(const std::string& service) const;
    // Called on the server's thread after each logged request.
    void setLogListener(std::function<void(const LogEntry&)> listener);
    static std::string logLine(const LogEntry& entry);

    HttpGate& gate() { return gate_; }
    // Requests that reached an answer (held ones included); each arrival wakes the main run loop.
    int arrivals() const { return arrivals_.load(); }

    // Own helpers, apart from the clients' code (public for the fake modules' files).
    struct Part {
        std::string name, fileName, contentType, body;
    };
    static std::optional<std::vector<Part>> parseMultipart(const std::string& contentType, const std::string& body);
    // "ok", or what is wrong with an OAuth 1.0a "Authorization" value for a GET of `url`.
    std::string checkOAuth(const std::string& authorization, const std::string& url) const;
    static std::string sha1Hex(const std::string& bytes);
    // The request's own "Content-Type" (see the module set-up: multipart bodies reach the handlers raw).
    static std::string contentType(const httplib::Request& req);
    // The raw body of a request read through a content reader.
    static std::string rawBody(const httplib::ContentReader& reader);

private:
    struct Module {
        LoopbackHttpServer server;
        std::vector<std::string> services;
    };
    Module& addModule(const std::string& name, std::vector<std::string> services);
    void addTwitvid();
    void addTwitter();
    void addFacebook();
    void addRenren();
    void addYouTube();
    // The scenario for a request to `path` of a module: its reply kind, or "ok".
    std::string scenario(const std::string& module, const std::string& path, int* status = nullptr) const;
    // Answers by the module's knobs (gate, drop, slow body) and logs the entry.
    void answer(const std::string& module, LogEntry entry, int status, const std::string& body,
                const std::string& contentType, httplib::Response& res);

    std::map<std::string, std::unique_ptr<Module>> modules_;
    mutable std::mutex mutex_; // guards knobs_, secrets, log_ and listener_
    std::map<std::string, Knobs> knobs_;
    std::string consumerKey_, consumerSecret_;
    std::map<std::string, std::string> tokenSecrets_;
    std::string facebookToken_, renrenToken_;
    std::vector<std::string> youTubeAccessTokens_, youTubeRefreshTokens_;
    int youTubeTokensIssued_ = 0;
    int youTubeVideos_ = 0;
    std::vector<YouTubeUpload> youTubeUploads_;
    std::vector<LogEntry> log_;
    std::function<void(const LogEntry&)> listener_;
    HttpGate gate_;
    std::atomic<int> arrivals_{0};
};

} // namespace platform::testing
