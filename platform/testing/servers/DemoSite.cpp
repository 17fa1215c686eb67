/*
 * Registers four GET handlers on a MakerServer: two fixed HTML pages, the video bytes, and a
 * player page whose video element fetches those bytes from the same server. The video and player
 * handlers apply the same test, a non-empty video and an id that isVideoId accepts, so a player
 * page is served only when its video address would answer as well. Both capture this, so the
 * DemoSite must live as long as the server can run them.
 */
#include "platform/testing/servers/DemoSite.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace platform::testing {

namespace {

// Title and body go in unescaped, so they must already be valid HTML; the title serves as both
// document title and heading.
std::string page(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + title +
           "</title><style>html{background:#fff6e8;min-height:100%}"
           "body{margin:0;padding:16px;color:#3a2a1a;font-family:sans-serif}"
           "h1{font-size:24px;color:#d2691e}li{margin:6px 0}</style></head><body><h1>" +
           title + "</h1>" + body + "</body></html>";
}

} // namespace

DemoSite::DemoSite(MakerServer& server, std::string video) : video_(std::move(video)) {
    server.on("GET", kToysRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.status = 200;
        res.set_content(toysPage(), "text/html; charset=utf-8");
    });
    server.on("GET", kWebsiteRoute, [](const httplib::Request&, httplib::Response& res, MakerRequest&) {
        res.status = 200;
        res.set_content(websitePage(), "text/html; charset=utf-8");
    });
    server.on("GET", kWatchRoute, [this](const httplib::Request&, httplib::Response& res, MakerRequest& logged) {
        // A missing v becomes "", which isVideoId refuses, so missing and malformed ids end in the
        // same 404.
        const std::string id = logged.param("v").value_or("");
        if (video_.empty() || !isVideoId(id)) {
            res.status = 404;
            res.set_content("no such video", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(video_, "video/mp4");
    });
    server.on("GET", kEmbedRoute, [this](const httplib::Request& req, httplib::Response& res, MakerRequest&) {
        // matches[0] is the whole path and matches[1] the piece after /embed/ that the route's
        // group caught.
        const std::string id = req.matches.size() > 1 ? std::string(req.matches[1]) : std::string();
        if (video_.empty() || !isVideoId(id)) {
            res.status = 404;
            res.set_content("no such video", "text/plain");
            return;
        }
        res.status = 200;
        res.set_content(playerPage(id), "text/html; charset=utf-8");
    });
}

// The video address has no host, so the browser asks whichever server and port sent the page.
std::string DemoSite::playerPage(const std::string& id) {
    // The id is letters, digits, "_" and "-": nothing in it needs escaping.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + id +
           "</title><style>html,body{margin:0;padding:0;background:#000}"
           "video{display:block;width:100vw;height:100vh}</style></head><body>"
           "<video src=\"/watch?v=" +
           id + "\" autoplay playsinline></video></body></html>";
}

std::string DemoSite::toysPage() {
    return page(kToysTitle, "<p>Everything a kitten needs to play:</p><ul>"
                            "<li>A ball of red wool</li><li>A mouse that squeaks</li>"
                            "<li>A feather on a stick</li><li>A cardboard box (the favourite)</li></ul>");
}

std::string DemoSite::websitePage() {
    return page(kWebsiteTitle, "<p>Tuftin is a kitten who listens and says it all back in a funny voice.</p>"
                               "<p>Feed, wash and brush Tuftin every day, play the games and collect "
                               "the puzzle pictures.</p>");
}

// The empty test is needed because all_of is true for no characters. "ab_1-" passes, "a.b" does
// not. Taking each character as unsigned keeps isalnum defined for bytes above 127.
bool DemoSite::isVideoId(const std::string& id) {
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

} // namespace platform::testing
