#pragma once

// MakerServer: a loopback fake of the maker's REST server, for tests and test tools only (never
// linked into the program). Two instances stand for the primary and the fallback host; a host
// that is down is LoopbackHttpServer::closedPort().
//
// Every request is logged (method, path, decoded query pairs in arrival order, headers, body,
// arrival sequence). A route answers, in this order: the next scripted answer queued for it (first
// in, first out; each used once), else its handler. Built-in routes:
//   POST /rest/parlane/v2/iPhone/ and /iPad/ (and the "-devel" twins): a zip made per request
//        holding one entry "grid", the family's document from the fixtures folder with "{base}"
//        expanded (or the archive variant set); the log keeps the SHA-1 of the document served.
//   GET  /rest/parlane/v1/ping and /testPing: 200.
//   GET  /img/NAME: a square PNG as many pixels wide as the first number in NAME; "-textN" in NAME
//        adds a text chunk of N bytes (at most 16 MiB), a picture still whole but heavy.
//   GET  /r/N: 302 to /r/N-1 on the same host, down to /r/0 (200 "ok").
//   GET  /push/register: 200 "ok" (the grid's push registration).
//   GET  /report/FAMILY/TYPE: 200 "ok" (the telemetry reports; the fixtures' "reportingUrl" is
//        "{base}/report").
//   POST /rest/parlane/v2/report-ia/: the installed-apps report; "sig" must be the SHA-1 of "uid"
//        + the ids + the salt and the body "ia=" + the same ids: marked "sig ok" and answered 200,
//        else marked "sig bad" and answered 403.
//   GET  /rest/parlane/v1/reward/qz/get-reward/: the offered rewards joined with ","; signed "s".
//   GET  /rest/parlane/v1/reward/qz/spend-reward/: 200 "ok"; a good signature takes the ids of
//        "packIds" out of the offered rewards (the fake offers a reward until it is spent).
//   POST /rest/parlane/v1/vca/report-transactions/FAMILY/SCHEME/: 200 "ok"; signed "sig".
//   POST /rest/parlane/v1/rate-app/ipad/ and /iphone/: 200 "ok" (the rate dialog's comment; the
//        log keeps "stars", "appId" and "devel" with the other query pairs, the text as the body).
//   GET  /news/NAME/index.html: a small news page; /news/NAME/HASH.zip: the news container made at
//        start ("index.html" and "promo.png"), when HASH is the SHA-1 of that "index.html" in any
//        letter case (404 otherwise); "{indexsha1}" in a document expands to that SHA-1.
//   GET  /grid/index.html: a small grid page. GET /close: 200 "ok" (the close tracking).
//   GET  /rest/parlane/v2/newsletter/is-subscribed/iPhone/ and /iPad/: {"subscribed": "false"},
//        or "true" from the N-th call of either on when setNewsletterSubscribedOn(N) was given.
// With a fail prefix set, every request whose path starts with it is logged and answered 500 (or
// the status given with it).
// Requests no route takes are logged and answered 404.
//
//   MakerServer primary(MakerServer::defaultFixtures()), fallback(...);
//   primary.script(MakerServer::kGridPhoneRoute, {.gated = true});
//   primary.start(); ... primary.gate().release(); ... primary.requests(kGridPhoneRoute)
//
// Routes, scripts, signature rules and documents are set before start(); the log may be read from
// any thread while the server runs. Handlers run on the server's threads.

#include "platform/testing/servers/LoopbackHttpServer.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::testing {

// One request as the fake saw it.
struct MakerRequest {
    int sequence = 0; // arrival order, from 1
    std::string method;
    std::string path;
    std::string route; // the pattern that took it ("" for none)
    std::vector<std::pair<std::string, std::string>> query;
    std::multimap<std::string, std::string> headers;
    std::string body{};
    std::string sig;        // "", "sig ok" or "sig bad"
    std::string servedSha1; // SHA-1 of the grid document served, when one was
    int status = 0;         // the status answered

    // The first value of a query key.
    std::optional<std::string> param(const std::string& key) const;
    // The query as a multiset, for comparisons that ignore order.
    std::multiset<std::pair<std::string, std::string>> queryPairs() const;
    std::optional<std::string> header(const std::string& name) const;
};

// One answer queued for a route.
struct ScriptedAnswer {
    int status = 200;
    std::string body{};
    std::string contentType = "text/plain";
    bool gated = false;             // held until the test releases the server's gate
    std::shared_ptr<HttpGate> gate{}; // held at this gate instead, to order answers one by one
    bool dropAfterHeaders = false;  // headers with the full length, then the connection closes
    std::optional<std::size_t> cutAfter{}; // body cut after this many bytes
    std::optional<std::string> location{}; // for a 3xx
    // The built-in answer of the route (after the gate, cut or drop apply to it): lets a test
    // hold or damage a grid answer without writing it out.
    bool useRouteHandler = false;
    // In place of `body`: this many bytes of filler, made as they are sent, with the length
    // announced or (announced false) chunked without one: the endless answers of a broken or
    // hostile server, which the test process never holds.
    std::optional<std::uint64_t> generatedLength{};
    bool announced = true;
};

// What the grid routes put into their zip.
enum class GridVariant {
    Normal,
    DamagedDeflated, // a byte of the deflated "grid" flipped
    DamagedStored,   // a byte of the stored "grid" flipped
    Truncated,       // the archive cut in half
    ExtraEntries,    // "grid" and two more files
    Escaped,         // "../escaped" besides "grid"
    Absolute,        // an absolute entry name besides "grid"
    NotJson,         // "grid" holds text that is not JSON
    Empty,           // no entries
    FoldersOnly,     // folder entries only
};

class MakerServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&, MakerRequest&)>;
    using Listener = std::function<void(const MakerRequest&)>;

    static constexpr const char* kGridPhoneRoute = "/rest/parlane/v2/iPhone/";
    static constexpr const char* kGridTabletRoute = "/rest/parlane/v2/iPad/";
    static constexpr const char* kGridPhoneDevelRoute = "/rest/parlane/v2/iPhone-devel/";
    static constexpr const char* kGridTabletDevelRoute = "/rest/parlane/v2/iPad-devel/";
    static constexpr const char* kPingRoute = "/rest/parlane/v1/ping";
    static constexpr const char* kTestPingRoute = "/rest/parlane/v1/testPing";
    static constexpr const char* kImageRoute = "/img/([^/]+)";
    static constexpr const char* kRedirectRoute = "/r/([0-9]+)";
    static constexpr const char* kPushRoute = "/push/register";
    static constexpr const char* kReportRoute = "/report/.+";
    static constexpr const char* kInstalledAppsRoute = "/rest/parlane/v2/report-ia/";
    static constexpr const char* kInstalledAppsSalt = "r8vn3jq5yxe";
    static constexpr const char* kGetRewardRoute = "/rest/parlane/v1/reward/qz/get-reward/";
    static constexpr const char* kSpendRewardRoute = "/rest/parlane/v1/reward/qz/spend-reward/";
    static constexpr const char* kRateAppRoute = "/rest/parlane/v1/rate-app/(ipad|iphone)/";
    static constexpr const char* kReportTransactionsRoute = "/rest/parlane/v1/vca/report-transactions/([^/]+)/([^/]+)/";
    static constexpr const char* kNewsPageRoute = "/news/([^/]+)/index\\.html";
    static constexpr const char* kNewsContainerRoute = "/news/([^/]+)/([^/]+)\\.zip";
    static constexpr const char* kHtmlGridRoute = "/grid/index\\.html";
    static constexpr const char* kCloseRoute = "/close";
    static constexpr const char* kNewsletterStatusRoute = "/rest/parlane/v2/newsletter/is-subscribed/(iPhone|iPad)/";
    static constexpr const char* kRewardSecret = "Tq4WmZr7HxPn2VbKd9LsYc";
    static constexpr const char* kReportSalt = "Xk5Mq9Wz2Lb-dump-bookkeepingvuh";
    static constexpr const char* kPhoneDocument = "grid-iphone.json";
    static constexpr const char* kTabletDocument = "grid-ipad.json";
    static constexpr const char* kAbsoluteEntryName = "/tmp/tuftin-maker-absolute-entry";

    // fixturesFolder holds grid-iphone.json and grid-ipad.json (read at each request).
    explicit MakerServer(std::string fixturesFolder);
    ~MakerServer();
    MakerServer(const MakerServer&) = delete;
    MakerServer& operator=(const MakerServer&) = delete;

    // The fixtures of the source tree (tests/fixtures/maker).
    static std::string defaultFixtures();

    // ---- before start()
    // A fixed port (0: ephemeral), e.g. to restart a host on the port it had.
    void setPort(int port) { fixedPort_ = port; }
    // method "GET", "POST", "PUT" or "DELETE"; pattern a regular expression matched against
    // the whole path. A later route with the same pattern and method replaces the built-in one.
    void on(const std::string& method, const std::string& pattern, Handler handler);
    // The grid document of both families, in place of the fixtures (text, "{base}" expanded).
    void setGridDocument(std::optional<std::string> text) { gridDocument_ = std::move(text); }
    void setGridVariant(GridVariant variant) { gridVariant_ = variant; }
    // Requests under this path prefix are answered `status` (empty: none).
    void setFailPrefix(std::string prefix, int status = 500) {
        failPrefix_ = std::move(prefix);
        failStatus_ = status;
    }
    // Requests of the route must carry param = SHA-1 hex of signedText(request); a request that
    // does not is marked "sig bad" and answered 403 unless an answer is scripted.
    struct SignatureRule {
        std::string param;
        std::function<std::string(const MakerRequest&)> signedText;
    };
    void requireSignature(const std::string& route, SignatureRule rule);
    // Called after each request was answered, on the server's thread.
    void setListener(Listener listener) { listener_ = std::move(listener); }

    // Any time.
    void script(const std::string& route, ScriptedAnswer answer);
    // The rewards get-reward offers (in order) until a good spend names them.
    void setOfferedRewards(std::vector<std::string> ids);
    std::vector<std::string> offeredRewards() const;
    // The newsletter status answers "true" from this call on (counted from 1); 0: never.
    void setNewsletterSubscribedOn(int call);

    bool start();
    void stop();

    int port() const { return server_.port(); }
    // "http://127.0.0.1:PORT"
    std::string base() const;
    std::string url(const std::string& path) const { return base() + path; }
    // "{base}" replaced by base(), "{indexsha1}" by newsContainerIndexSha1().
    std::string expand(std::string text) const;

    std::vector<MakerRequest> requests() const;
    std::vector<MakerRequest> requests(const std::string& route) const;
    int hits(const std::string& route) const;
    int totalHits() const;

    HttpGate& gate() { return server_.gate(); }
    LoopbackHttpServer& server() { return server_; }

    // ---- helpers
    static std::string sha1Hex(std::string_view bytes);
    // The zip the grid routes answer for document, as bytes.
    static std::string gridArchive(GridVariant variant, const std::string& document);
    static std::optional<GridVariant> gridVariantNamed(std::string_view name);
    static std::vector<std::string> gridVariantNames();
    // A square PNG side × side pixels.
    static std::string squarePng(int side);
    // The PNG with a "tEXt" chunk of `bytes` bytes after its header chunk.
    static std::string withTextChunk(const std::string& png, std::size_t bytes);
    // The news pages: online, and the "index.html" of the container; the container's bytes and
    // the SHA-1 of its "index.html".
    static std::string newsPageHtml();
    static std::string newsContainerIndexHtml();
    static std::string newsContainer();
    static std::string newsContainerIndexSha1();
    static std::string htmlGridPage();
    static std::vector<std::pair<std::string, std::string>> decodeQuery(std::string_view query);
    // The texts the reward routes sign, as the app builds them.
    static std::string getRewardSignedText(const MakerRequest& request);
    static std::string spendRewardSignedText(const MakerRequest& request);
    static std::string reportSignedText(const MakerRequest& request);

private:
    struct Route {
        std::string method;
        std::string pattern;
        Handler handler;
    };

    void addBuiltInRoutes();
    void serve(const Route& route, const httplib::Request& req, httplib::Response& res);
    void answerScripted(const ScriptedAnswer& answer, const Route& route, const httplib::Request& req,
                        httplib::Response& res, MakerRequest& logged);
    void gridAnswer(const std::string& family, const httplib::Request& req, httplib::Response& res,
                    MakerRequest& logged);
    int record(const httplib::Request& req, const std::string& route);
    void finish(int index, const MakerRequest& logged);

    std::string fixtures_;
    LoopbackHttpServer server_;
    int fixedPort_ = 0;
    std::vector<Route> routes_;
    std::map<std::string, SignatureRule> signatures_;
    std::optional<std::string> gridDocument_;
    GridVariant gridVariant_ = GridVariant::Normal;
    std::string failPrefix_;
    int failStatus_ = 500;
    Listener listener_;
    bool started_ = false;

    mutable std::mutex mutex_; // guards log_, scripts_, offeredRewards_ and the newsletter counts
    std::vector<MakerRequest> log_;
    std::map<std::string, std::vector<ScriptedAnswer>> scripts_;
    std::vector<std::shared_ptr<HttpGate>> gates_; // opened by stop(), so no handler stays held
    std::vector<std::string> offeredRewards_;
    int newsletterSubscribedOn_ = 0;
    int newsletterCalls_ = 0;
};

} // namespace platform::testing
