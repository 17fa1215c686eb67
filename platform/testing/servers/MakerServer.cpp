/*
 * Runs a scriptable fake of the maker's web services and logs the requests it gets. Routes are
 * collected by on(), first by the constructor and then by tests, and start() hands them to the
 * HTTP library. From then on serve() takes each request through the log, the signature check and
 * one source for the answer: a failing path prefix, a scripted answer or the route's handler. The
 * finished entry then goes back into the log and to the listener. Handlers run on server threads,
 * so the log, scripts, gates, rewards and newsletter counter share one mutex, while routes and
 * signature rules must be in place before start().
 */
#include "platform/testing/servers/MakerServer.h"

#include "platform/testing/ScratchFolder.h"
#include "platform/testing/media/TestArchives.h"

#include "platform/foundation/threads/RunLoop.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Image.h"

#include <openssl/sha.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace platform::testing {

namespace {

// The largest text chunk an image name asks for.
constexpr std::size_t kMaxTextChunk = 16 * 1024 * 1024;

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file gives an empty string, so a missing fixture is served as an empty grid
    // document rather than as an error.
    if (!in)
        return {};
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // The -1 lets percentDecoded() tell a bad digit from a valid zero.
    return -1;
}

// Turns "%41" into 4 * 16 + 1 = 65, the letter A, and a plus into a space. A percent sign without
// two hex digits after it, as in "100%", is copied unchanged.
std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
                   hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Offset of an entry's data in a zip whose first local header starts at 0.
std::size_t firstEntryDataOffset(const std::string& zip) {
    // A local header has 30 fixed bytes, with the little-endian name length at 26 and the extra
    // field length at 28; the data follows both. For an entry named "grid" with no extra field
    // this gives 30 + 4 + 0 = 34.
    if (zip.size() < 30)
        return 0;
    auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(zip[at])) |
               static_cast<std::size_t>(static_cast<unsigned char>(zip[at + 1])) << 8;
    };
    return 30 + u16(26) + u16(28);
}

std::string familyOf(const std::string& route) {
    return route.find("iPad") != std::string::npos ? MakerServer::kTabletDocument : MakerServer::kPhoneDocument;
}

// Both gridVariantNamed() and gridVariantNames() read this table, so a new variant needs a row
// here to be found by name. The row order is the order in which the names are listed.
constexpr std::pair<GridVariant, const char*> kVariantNames[] = {
    {GridVariant::Normal, "normal"},
    {GridVariant::DamagedDeflated, "damaged-deflated"},
    {GridVariant::DamagedStored, "damaged-stored"},
    {GridVariant::Truncated, "truncated"},
    {GridVariant::ExtraEntries, "extra-entries"},
    {GridVariant::Escaped, "escaped"},
    {GridVariant::Absolute, "absolute"},
    {GridVariant::NotJson, "not-json"},
    {GridVariant::Empty, "empty"},
    {GridVariant::FoldersOnly, "folders-only"},
};

} // namespace

// A key sent more than once yields its first value; a key sent without a value yields an empty
// string, not nullopt.
std::optional<std::string> MakerRequest::param(const std::string& key) const {
    for (const auto& [k, v] : query)
        if (k == key)
            return v;
    return std::nullopt;
}

// Allows comparing queries without regard to order while still counting repeats: a=1&a=1 stays two
// pairs.
std::multiset<std::pair<std::string, std::string>> MakerRequest::queryPairs() const {
    return {query.begin(), query.end()};
}

std::optional<std::string> MakerRequest::header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        // The sizes are compared first because std::equal reads as many characters from name as k
        // has.
        if (k.size() == name.size() &&
            std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
                // The casts are needed because tolower is undefined for negative char values.
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return v;
    }
    return std::nullopt;
}

MakerServer::MakerServer(std::string fixturesFolder) : fixtures_(std::move(fixturesFolder)) {
    // One request per connection: a kept-alive connection would hold stop() for seconds.
    server_.server().set_keep_alive_max_count(1);
    // Built-in routes go in first, so a test's later on() with the same method and pattern
    // replaces the built-in handler.
    addBuiltInRoutes();
}

MakerServer::~MakerServer() {
    stop();
}

std::string MakerServer::defaultFixtures() {
    return TUFTIN_MAKER_FIXTURES;
}

void MakerServer::addBuiltInRoutes() {
    for (const char* route : {kGridPhoneRoute, kGridTabletRoute, kGridPhoneDevelRoute, kGridTabletDevelRoute}) {
        // The document name is worked out once per route and captured by value, since the loop
        // variable is gone when requests arrive.
        const std::string family = familyOf(route);
        on("POST", route, [this, family](const httplib::Request& req, httplib::Response& res, MakerRequest& logged) {
            gridAnswer(family, req, res, logged);
        });
    }
    on("POST", kInstalledAppsRoute, [](const httplib::Request& req, httplib::Response& res, MakerRequest& logged) {
        const std::string uid = logged.param("uid").value_or("");
        // The signature covers the ids exactly as they stand after "ia=", with no percent
        // decoding. A body without that prefix is refused whatever its sig.
        const bool bodyOk = req.body.starts_with("ia=");
        const std::string ids = bodyOk ? req.body.substr(3) : std::string();
        const bool ok = bodyOk && logged.param("sig") == sha1Hex(uid + ids + kInstalledAppsSalt);
        logged.sig = ok ? "sig ok" : "sig bad";
        res.status = ok ? 200 : 403;
        res.set_content(ok ? "ok" : "bad signature", "text/plain");
    });
    for (const char* route : {kPingRoute, kTestPingRoute})
        on("GET", route, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
            res.set_content("ok", "text/plain");
        });
    on("GET", kImageRoute, [](const httplib::Request& req, httplib::Response& res, MakerRequest&) {
        const std::string name = req.matches.size() > 1 ? req.matches[1].str() : "";
        const auto digit = std::find_if(name.begin(), name.end(), [](char c) { return std::isdigit(c); });
        int side = 0;
        // Reads the first run of digits, so "promo194.png" gives 194. The bound is tested before
        // each digit, which keeps the int from overflowing on a long run.
        for (auto it = digit; it != name.end() && std::isdigit(static_cast<unsigned char>(*it)) && side < 4096; ++it)
            side = side * 10 + (*it - '0');
        // A name without digits, or with a size of zero, has no image.
        if (side <= 0) {
            res.status = 404;
            return;
        }
        // An optional "-text" suffix pads the file: "icon57-text1000.png" is a 57 pixel square
        // with 1000 extra text bytes. The loop stops once the limit is passed and the std::min
        // below clamps the result.
        std::size_t text = 0;
        if (const auto at = name.find("-text"); at != std::string::npos)
            for (auto it = name.begin() + static_cast<std::ptrdiff_t>(at + 5);
                 it != name.end() && std::isdigit(static_cast<unsigned char>(*it)) && text <= kMaxTextChunk;
                 ++it)
                text = text * 10 + static_cast<std::size_t>(*it - '0');
        const std::string png = squarePng(side);
        res.set_content(text > 0 ? withTextChunk(png, std::min(text, kMaxTextChunk)) : png, "image/png");
    });
    on("GET", kRedirectRoute, [](const httplib::Request& req, httplib::Response& res, MakerRequest&) {
        // The number is how many redirects are left: 3 leads to /r/2, /r/1 and /r/0, and the last
        // answers "ok".
        const int n = std::stoi(req.matches[1].str());
        if (n <= 0) {
            res.set_content("ok", "text/plain");
            return;
        }
        res.status = 302;
        res.set_header("Location", "/r/" + std::to_string(n - 1));
    });
    on("GET", kNewsPageRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content(newsPageHtml(), "text/html");
    });
    on("GET", kNewsContainerRoute, [](const httplib::Request& req, httplib::Response& res, MakerRequest&) {
        std::string name = req.matches.size() > 2 ? req.matches[2].str() : "";
        // The name is lowered because sha1Hex() writes lowercase digits, so an uppercase request
        // matches too. It is compared with the hash of the index page inside the container, not of
        // the zip.
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != newsContainerIndexSha1()) {
            res.status = 404;
            return;
        }
        res.set_content(newsContainer(), "application/zip");
    });
    on("GET", kHtmlGridRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content(htmlGridPage(), "text/html");
    });
    on("GET", kCloseRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("ok", "text/plain");
    });
    on("GET", kPushRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("ok", "text/plain");
    });
    on("GET", kReportRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("ok", "text/plain");
    });
    // These rules are checked in serve() before the handlers below run. They are stored by route
    // pattern alone, without the method.
    requireSignature(kGetRewardRoute, {"s", getRewardSignedText});
    requireSignature(kSpendRewardRoute, {"s", spendRewardSignedText});
    requireSignature(kReportTransactionsRoute, {"sig", reportSignedText});
    on("GET", kGetRewardRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        std::string text;
        // Works on the copy that offeredRewards() returns, so the mutex is not held while the list
        // is joined. No offers give an empty body.
        for (const auto& id : offeredRewards())
            text += (text.empty() ? "" : ",") + id;
        res.set_content(text, "text/plain");
    });
    on("GET", kSpendRewardRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest& logged) {
        // A request with a bad signature can still get here through a scripted answer that uses
        // the route handler; it is answered "ok" but takes no reward away.
        if (logged.sig == "sig ok") {
            std::lock_guard lock(mutex_);
            const std::string ids = logged.param("packIds").value_or("");
            // Walks the comma-separated ids. For "p1,p2" start goes 0, 3, 6 and the loop ends, as
            // 6 is past the size of 5. An id that is not offered is skipped, and each listed id
            // removes at most one offer.
            for (std::size_t start = 0; start <= ids.size();) {
                const auto comma = std::min(ids.find(',', start), ids.size());
                const auto found = std::find(offeredRewards_.begin(), offeredRewards_.end(), ids.substr(start, comma - start));
                if (found != offeredRewards_.end())
                    offeredRewards_.erase(found);
                start = comma + 1;
            }
        }
        res.set_content("ok", "text/plain");
    });
    on("POST", kReportTransactionsRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("ok", "text/plain");
    });
    on("POST", kRateAppRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.set_content("ok", "text/plain");
    });
    on("GET", kNewsletterStatusRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        std::lock_guard lock(mutex_);
        ++newsletterCalls_;
        // Calls count from 1. With the setting at 3 the first two answers say false and the third
        // and later ones true; zero or less never subscribes.
        const bool subscribed = newsletterSubscribedOn_ > 0 && newsletterCalls_ >= newsletterSubscribedOn_;
        res.set_content(subscribed ? R"({"subscribed": "true"})" : R"({"subscribed": "false"})", "application/json");
    });
}

void MakerServer::setNewsletterSubscribedOn(int call) {
    // Only the threshold changes; calls already counted still count towards it.
    std::lock_guard lock(mutex_);
    newsletterSubscribedOn_ = call;
}

void MakerServer::setOfferedRewards(std::vector<std::string> ids) {
    std::lock_guard lock(mutex_);
    offeredRewards_ = std::move(ids);
}

std::vector<std::string> MakerServer::offeredRewards() const {
    std::lock_guard lock(mutex_);
    return offeredRewards_;
}

// Rebuilds the text in a fixed parameter order, whatever order the query used, from decoded
// values, with missing ones left empty. The provider is a constant here: app=a, ts=5 and uid=u
// give "app=a&provider=qz&ts=5&uid=u&" followed by the secret.
std::string MakerServer::getRewardSignedText(const MakerRequest& r) {
    return "app=" + r.param("app").value_or("") + "&provider=qz&ts=" + r.param("ts").value_or("") +
           "&uid=" + r.param("uid").value_or("") + "&" + kRewardSecret;
}

std::string MakerServer::spendRewardSignedText(const MakerRequest& r) {
    return "app=" + r.param("app").value_or("") + "&packIds=" + r.param("packIds").value_or("") +
           "&provider=qz&ts=" + r.param("ts").value_or("") + "&uid=" + r.param("uid").value_or("") + "&" +
           kRewardSecret;
}

std::string MakerServer::reportSignedText(const MakerRequest& r) {
    // ".../report-transactions/<family>/<scheme>/"
    const std::string prefix = "/rest/parlane/v1/vca/report-transactions/";
    // After the prefix, "F/S/" splits into family "F" and scheme "S". The std::min calls here and
    // below turn a path that is too short into empty parts, where substr would otherwise throw.
    const std::string rest = r.path.substr(std::min(prefix.size(), r.path.size()));
    const auto slash = std::min(rest.find('/'), rest.size());
    const std::string family = rest.substr(0, slash);
    const std::string tail = slash < rest.size() ? rest.substr(slash + 1) : "";
    const std::string scheme = tail.substr(0, std::min(tail.find('/'), tail.size()));
    // The parts are joined without separators, and the body goes in exactly as received.
    return family + scheme + r.param("uid").value_or("") + r.param("ts").value_or("") + r.body + kReportSalt;
}

// Replacing a handler keeps the route's place in the list, and so its place in the matching order.
// Call this before start(): the running server holds references to elements of routes_, which a
// push_back can move.
void MakerServer::on(const std::string& method, const std::string& pattern, Handler handler) {
    for (auto& route : routes_)
        if (route.method == method && route.pattern == pattern) {
            route.handler = std::move(handler);
            return;
        }
    routes_.push_back({method, pattern, std::move(handler)});
}

void MakerServer::requireSignature(const std::string& route, SignatureRule rule) {
    // serve() reads this map without the mutex, so rules must be set before start().
    signatures_[route] = std::move(rule);
}

// Queues one answer for one request: requests to the route use up the answers in order, after
// which the normal handler is back. The mutex allows this to be called while the server runs.
void MakerServer::script(const std::string& route, ScriptedAnswer answer) {
    std::lock_guard lock(mutex_);
    // The gate is remembered separately because serve() takes the answer off its queue before
    // waiting; stop() must still be able to open it.
    if (answer.gate)
        gates_.push_back(answer.gate);
    scripts_[route].push_back(std::move(answer));
}

bool MakerServer::start() {
    auto& http = server_.server();
    // httplib takes the first match in registration order: the catch-all goes last.
    for (const auto& route : routes_) {
        // The route is captured by reference, so routes_ must not change while the server runs. A
        // route whose method is none of the four below is not registered.
        auto handler = [this, &route](const httplib::Request& req, httplib::Response& res) { serve(route, req, res); };
        if (route.method == "GET")
            http.Get(route.pattern, handler);
        else if (route.method == "POST")
            http.Post(route.pattern, handler);
        else if (route.method == "PUT")
            http.Put(route.pattern, handler);
        else if (route.method == "DELETE")
            http.Delete(route.pattern, handler);
    }
    // Static because the fallback handlers refer to it after start() returns. Its pattern is
    // empty, so unmatched requests are logged under the route "" and can be counted or scripted
    // with that key.
    static const Route unrouted{"", "", [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
                                    res.status = 404;
                                    res.set_content("no route", "text/plain");
                                }};
    auto fallback = [this](const httplib::Request& req, httplib::Response& res) { serve(unrouted, req, res); };
    http.Get(".*", fallback);
    http.Post(".*", fallback);
    http.Put(".*", fallback);
    http.Delete(".*", fallback);
    started_ = fixedPort_ > 0 ? server_.start(fixedPort_) : server_.start();
    return started_;
}

void MakerServer::stop() {
    // Makes a second call do nothing, as when the destructor follows an explicit stop().
    if (!started_)
        return;
    started_ = false;
    {
        // Scripted gates are opened before the server stops, since stopping waits for the handler
        // threads and one held at a gate would never finish. The shared gate is opened by
        // server_.stop() itself.
        std::lock_guard lock(mutex_);
        for (auto& gate : gates_)
            gate->open();
    }
    server_.stop();
}

std::string MakerServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port());
}

std::string MakerServer::expand(std::string text) const {
    const std::pair<std::string, std::string> replacements[] = {{"{base}", base()},
                                                                {"{indexsha1}", newsContainerIndexSha1()}};
    // The search goes on after the inserted text, so a replacement is not scanned again for the
    // same key.
    for (const auto& [key, replacement] : replacements)
        for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + replacement.size()))
            text.replace(at, key.size(), replacement);
    return text;
}

std::string MakerServer::newsPageHtml() {
    return "<html><head><title>News</title></head><body style=\"background:#fff3d6\">"
           "<h1>Meet the puppy</h1><p>Online page.</p><img src=\"/img/promo194.png\" width=\"194\" height=\"194\">"
           "<p><a href=\"qzurlhttps://apps.example/qzpuppy\">Get it</a></p></body></html>";
}

// Differs from the online page in its paragraph, so a test can tell which of the two is shown. The
// image name is relative and must match the entry added by newsContainer(). Any edit here also
// changes the hash that names the container.
std::string MakerServer::newsContainerIndexHtml() {
    return "<html><head><title>News</title></head><body style=\"background:#fff3d6\">"
           "<h1>Meet the puppy</h1><p>From the container.</p><img src=\"promo.png\" width=\"194\" height=\"194\">"
           "<p><a href=\"qzurlhttps://apps.example/qzpuppy\">Get it</a></p></body></html>";
}

std::string MakerServer::newsContainer() {
    ScratchFolder scratch;
    const std::string path = scratch.file("news.zip");
    // A failed write gives an empty string, which the route would serve as an empty body.
    if (!writeZipArchive(path, {{"index.html", newsContainerIndexHtml()}, {"promo.png", squarePng(194)}}, false))
        return {};
    return readWholeFile(path);
}

std::string MakerServer::newsContainerIndexSha1() {
    return sha1Hex(newsContainerIndexHtml());
}

std::string MakerServer::htmlGridPage() {
    return "<html><head><title>More apps</title></head><body><h1>More kittens</h1>"
           "<p><a href=\"https://apps.example/qzpuppy\">Puppy</a></p></body></html>";
}

// Logs the request before it is answered, so a test can see one that is still held at a gate. The
// returned index lets finish() write the completed entry back into the same place, so log_ must
// not shrink in between.
int MakerServer::record(const httplib::Request& req, const std::string& route) {
    MakerRequest logged;
    logged.method = req.method;
    logged.path = req.path;
    logged.route = route;
    // The query is decoded from the raw target, which keeps the order and repeats of the
    // parameters.
    const auto question = req.target.find('?');
    if (question != std::string::npos)
        logged.query = decodeQuery(std::string_view(req.target).substr(question + 1));
    logged.headers = {req.headers.begin(), req.headers.end()};
    logged.body = req.body;
    std::lock_guard lock(mutex_);
    // The sequence counts from 1 and the index from 0: the first request has sequence 1 and index
    // 0.
    logged.sequence = static_cast<int>(log_.size()) + 1;
    log_.push_back(std::move(logged));
    return static_cast<int>(log_.size()) - 1;
}

void MakerServer::finish(int index, const MakerRequest& logged) {
    {
        std::lock_guard lock(mutex_);
        log_[static_cast<std::size_t>(index)] = logged;
    }
    // The listener runs on the server thread with the mutex released, so it may call requests() or
    // script() without a deadlock.
    if (listener_)
        listener_(logged);
    // Wakes the main loop a second time, now that the log holds the final status.
    RunLoop::main().post([] {});
}

void MakerServer::serve(const Route& route, const httplib::Request& req, httplib::Response& res) {
    // The rest of the method works on a private copy of the entry, so handlers can fill in sig or
    // servedSha1 without the lock. Readers see those changes once finish() has run.
    const int index = record(req, route.pattern);
    MakerRequest logged;
    std::optional<ScriptedAnswer> scripted;
    {
        std::lock_guard lock(mutex_);
        logged = log_[static_cast<std::size_t>(index)];
        auto it = scripts_.find(route.pattern);
        if (it != scripts_.end() && !it->second.empty()) {
            // The answer is taken and removed under one lock, so two requests at once cannot get
            // the same one.
            scripted = std::move(it->second.front());
            it->second.erase(it->second.begin());
        }
    }
    // A test pumping the main loop looks at its predicate again.
    RunLoop::main().post([] {});

    // A missing parameter counts as a bad signature. Without a scripted answer the request ends
    // here with 403; with one it goes on, and only the log shows "sig bad".
    if (auto rule = signatures_.find(route.pattern); rule != signatures_.end()) {
        const auto sent = logged.param(rule->second.param);
        const bool ok = sent && *sent == sha1Hex(rule->second.signedText(logged));
        logged.sig = ok ? "sig ok" : "sig bad";
        if (!ok && !scripted) {
            res.status = 403;
            res.set_content("bad signature", "text/plain");
            logged.status = res.status;
            finish(index, logged);
            return;
        }
    }
    // The failing prefix wins over a scripted answer, which has already left its queue and is used
    // up.
    if (!failPrefix_.empty() && req.path.starts_with(failPrefix_)) {
        res.status = failStatus_;
        res.set_content("failing", "text/plain");
    } else if (scripted) {
        answerScripted(*scripted, route, req, res, logged);
    } else {
        route.handler(req, res, logged);
    }
    // httplib answers 200 for a status left unset.
    logged.status = res.status == -1 ? 200 : res.status;
    finish(index, logged);
}

void MakerServer::answerScripted(const ScriptedAnswer& answer, const Route& route, const httplib::Request& req,
                                 httplib::Response& res, MakerRequest& logged) {
    // Waits before touching the response, so the client gets no headers while it is held. An
    // answer's own gate takes the place of the shared one.
    if (answer.gate)
        answer.gate->wait();
    else if (answer.gated)
        gate().wait();
    std::string body = answer.body;
    std::string contentType = answer.contentType;
    if (answer.useRouteHandler) {
        // The handler runs for its body and content type, which may then be cut short below. Its
        // status stands, and the scripted status and location are not used.
        route.handler(req, res, logged);
        body = res.body;
        contentType = res.get_header_value("Content-Type");
    } else {
        res.status = answer.status;
        if (answer.location)
            res.set_header("Location", *answer.location);
    }
    // Produces a body of any size from one shared 64 KB piece instead of holding it in memory. A
    // total of 100000 bytes goes out as 65536 and then 34464.
    if (answer.generatedLength) {
        const std::uint64_t total = *answer.generatedLength;
        const auto fill = [total](std::size_t offset, httplib::DataSink& sink) {
            static const std::string piece(64 * 1024, 'x');
            return sink.write(piece.data(), static_cast<std::size_t>(
                                                std::min<std::uint64_t>(piece.size(), total - offset)));
        };
        // An announced length is sent as Content-Length; otherwise the body is chunked and the
        // client cannot know its size beforehand.
        if (answer.announced) {
            res.set_content_provider(static_cast<std::size_t>(total), contentType,
                                     [fill](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         return fill(offset, sink);
                                     });
        } else {
            res.set_chunked_content_provider(contentType,
                                             [fill, total](std::size_t offset, httplib::DataSink& sink) {
                                                 // With no length given, the provider has to end the
                                                 // body itself. The test also keeps total - offset in
                                                 // fill from wrapping below zero.
                                                 if (offset >= total) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 return fill(offset, sink);
                                             });
        }
        // A generated body ignores cutAfter and dropAfterHeaders.
        return;
    }
    std::optional<std::size_t> cut = answer.cutAfter;
    if (answer.dropAfterHeaders)
        cut = 0;
    if (!cut) {
        res.set_content(body, contentType);
        return;
    }
    // The full length is announced, then the connection ends after `cut` bytes.
    res.body.clear();
    // A cut beyond the end is clamped, so the whole body is sent. With 10 bytes and a cut of 4,
    // the header promises 10, the first call writes 4, and the next one, at offset 4, returns
    // false, which makes the library give up the connection.
    const std::size_t limit = std::min(*cut, body.size());
    res.set_content_provider(body.size(), contentType,
                             [body, limit](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 if (offset >= limit)
                                     return false;
                                 sink.write(body.data() + offset, std::min(length, limit - offset));
                                 return true;
                             });
}

void MakerServer::gridAnswer(const std::string& family, const httplib::Request&, httplib::Response& res,
                             MakerRequest& logged) {
    // A document set by the test goes before the fixture file, which is read again for each
    // request. Placeholders are expanded in both.
    const std::string document = expand(gridDocument_ ? *gridDocument_ : readText(fixtures_ + "/" + family));
    // The hash is of the expanded document, not of the zip, and is the same whichever variant is
    // served.
    logged.servedSha1 = sha1Hex(document);
    res.set_content(gridArchive(gridVariant_, document), "application/zip");
}

// Entries are in arrival order, and one still being answered does not have its final status yet.
std::vector<MakerRequest> MakerServer::requests() const {
    std::lock_guard lock(mutex_);
    return log_;
}

// Compares the registered pattern, not the path requested, so requests for different image names
// are found together.
std::vector<MakerRequest> MakerServer::requests(const std::string& route) const {
    std::vector<MakerRequest> out;
    std::lock_guard lock(mutex_);
    for (const auto& r : log_)
        if (r.route == route)
            out.push_back(r);
    return out;
}

int MakerServer::hits(const std::string& route) const {
    return static_cast<int>(requests(route).size());
}

int MakerServer::totalHits() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(log_.size());
}

std::string MakerServer::sha1Hex(std::string_view bytes) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    // The high half of each byte comes first, so 0xa7 is written "a7". The digits are lowercase,
    // and the signature checks compare exactly, so an uppercase signature is refused.
    for (unsigned char b : digest) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

std::string MakerServer::gridArchive(GridVariant variant, const std::string& document) {
    using Kind = TestArchiveEntry::Kind;
    ScratchFolder scratch;
    const std::string path = scratch.file("grid.zip");
    std::vector<TestArchiveEntry> entries = {{"grid", document}};
    bool stored = false;
    switch (variant) {
    case GridVariant::DamagedStored:
        // Without compression, the byte flipped below belongs to the document's own text instead
        // of a deflate stream.
        stored = true;
        break;
    case GridVariant::ExtraEntries:
        entries.push_back({"extra/readme.txt", "extra entry"});
        entries.push_back({"icons/icon57.png", squarePng(57)});
        break;
    case GridVariant::Escaped:
        entries.push_back({"../escaped", "escaped"});
        break;
    case GridVariant::Absolute:
        entries.push_back({kAbsoluteEntryName, "absolute"});
        break;
    case GridVariant::NotJson:
        // The zip itself is sound here; only the content of its entry fails to parse.
        entries = {{"grid", "this is not a grid {"}};
        break;
    case GridVariant::Empty:
        entries.clear();
        break;
    case GridVariant::FoldersOnly:
        entries = {{"a", "", Kind::Folder}, {"a/b", "", Kind::Folder}};
        break;
    // The remaining variants keep the single compressed entry; the damaged and truncated ones are
    // spoiled after the file is written.
    default:
        break;
    }
    // The writer leaves no directory without entries; an empty zip is its end record alone.
    if (entries.empty())
        return std::string("PK\x05\x06", 4) + std::string(18, '\0');
    if (!writeZipArchive(path, entries, stored))
        return {};
    std::string bytes = readWholeFile(path);
    if (variant == GridVariant::DamagedDeflated || variant == GridVariant::DamagedStored) {
        // Five bytes into the first entry's data, so the headers stay readable and only the
        // content is damaged. Inverting the bits guarantees that the byte changes.
        const std::size_t at = firstEntryDataOffset(bytes) + 5;
        if (at < bytes.size())
            bytes[at] = static_cast<char>(~static_cast<unsigned char>(bytes[at]));
    } else if (variant == GridVariant::Truncated) {
        // A zip's directory and end record are at its tail, so half the file has lost its end
        // record.
        bytes.resize(bytes.size() / 2);
    }
    return bytes;
}

// Names must match exactly, including case; an unknown one gives nullopt.
std::optional<GridVariant> MakerServer::gridVariantNamed(std::string_view name) {
    for (const auto& [variant, n] : kVariantNames)
        if (name == n)
            return variant;
    return std::nullopt;
}

std::vector<std::string> MakerServer::gridVariantNames() {
    std::vector<std::string> names;
    for (const auto& [variant, n] : kVariantNames)
        names.emplace_back(n);
    return names;
}

std::string MakerServer::squarePng(int side) {
    Context context(Size{static_cast<double>(side), static_cast<double>(side)});
    context.setFillColor(Color::rgb255(240, 150, 40));
    context.fillRect(Rect{0, 0, static_cast<double>(side), static_cast<double>(side)});
    context.setStrokeColor(Color::rgb255(90, 50, 10));
    // The border grows with the image, 12.125 wide for a side of 194, and stays at least 1 for
    // sides below 16.
    context.setLineWidth(std::max(1.0, side / 16.0));
    context.strokeRect(Rect{0, 0, static_cast<double>(side), static_cast<double>(side)});
    const Data png = context.makeImage()->encodePng();
    return {png.begin(), png.end()};
}

// Makes a PNG larger without changing its picture, by putting a text chunk right after the header
// chunk. Asking for 1000 bytes gives a data length of 1008, with the keyword and its zero byte,
// and a file 1020 bytes longer.
std::string MakerServer::withTextChunk(const std::string& png, std::size_t bytes) {
    // The signature (8 bytes), then IHDR: length, type, 13 bytes of data, CRC.
    constexpr std::size_t kAfterHeader = 8 + 4 + 4 + 13 + 4;
    if (png.size() < kAfterHeader)
        return png;
    std::string data = "Comment";
    data.push_back('\0');
    data.append(bytes, 'x');
    // PNG stores numbers with the highest byte first: 1008 becomes 00 00 03 f0.
    const auto bigEndian = [](std::uint32_t value) {
        return std::string{static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                           static_cast<char>(value >> 8), static_cast<char>(value)};
    };
    // The checksum covers the chunk type and data but not the length field, so these two are
    // joined first.
    const std::string typed = "tEXt" + data;
    const auto crc = static_cast<std::uint32_t>(::crc32(::crc32(0, nullptr, 0),
                                                        reinterpret_cast<const Bytef*>(typed.data()),
                                                        static_cast<uInt>(typed.size())));
    return png.substr(0, kAfterHeader) + bigEndian(static_cast<std::uint32_t>(data.size())) + typed +
           bigEndian(crc) + png.substr(kAfterHeader);
}

// Splits before decoding, so an encoded "&" or "=" stays inside its value. "a=1&&b&c=x=y" gives a
// with "1", b with an empty value and c with "x=y": empty parts are dropped and only the first "="
// separates.
std::vector<std::pair<std::string, std::string>> MakerServer::decodeQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> pairs;
    while (!query.empty()) {
        const auto amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                pairs.emplace_back(percentDecoded(pair), "");
            else
                pairs.emplace_back(percentDecoded(pair.substr(0, eq)), percentDecoded(pair.substr(eq + 1)));
        }
        if (amp == std::string_view::npos)
            break;
        query.remove_prefix(amp + 1);
    }
    return pairs;
}

} // namespace platform::testing
