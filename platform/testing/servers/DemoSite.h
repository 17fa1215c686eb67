#pragma once

// DemoSite: what the demo grid's addresses lead to on the fake maker server, beyond the routes of
// MakerServer and GalleryFake, added through on():
//   GET /shop   the info screen's "Toys" page (the grid's "infoShopUrl"): a small HTML page.
//   GET /site   the info screen's "My website" page (the grid's "infoWebsiteUrl").
//   GET /watch?v=ID  the video gallery's video address: the demo video (video/mp4) for any id of
//               letters, digits, "_" and "-"; 404 for a bad or missing id, or when there is no
//               video.
//   GET /embed/ID  the video host's player page for the id (the app's "youtube.mobile" service
//               pointed here): a black page whose one <video>, filling it, plays /watch?v=ID; 404
//               as /watch.
// Tests and test tools only. Add it before the server starts; the handlers only read what was
// given at construction, so any server thread may run them.
//
//   MakerServer server(folder);
//   DemoSite site(server, videoBytes);
//   server.start();

#include "platform/testing/servers/MakerServer.h"

#include <string>

namespace platform::testing {

class DemoSite {
public:
    static constexpr const char* kToysRoute = "/shop";
    static constexpr const char* kWebsiteRoute = "/site";
    static constexpr const char* kWatchRoute = "/watch";
    static constexpr const char* kEmbedRoute = "/embed/([^/]+)";
    static constexpr const char* kToysTitle = "Toys for Tuftin";
    static constexpr const char* kWebsiteTitle = "Tuftin's home page";

    // video: the bytes /watch answers ("" answers 404).
    DemoSite(MakerServer& server, std::string video);

    static std::string toysPage();
    static std::string websitePage();
    // The player page of a (good) id.
    static std::string playerPage(const std::string& id);
    // Letters, digits, "_" and "-", 1 to 64 of them.
    static bool isVideoId(const std::string& id);

private:
    const std::string video_;
};

} // namespace platform::testing
