#pragma once

// AdService: the outside ad networks the app's mediation asks for banners, interstitials,
// premium (rich-media) ads and rewarded videos. The default backend is an AdSimulator in which
// nothing is ready; the program or a test installs another through Services. Main thread only:
// load answers come on the main run loop.
//
//   auto ads = std::make_shared<AdSimulator>();
//   ads->setReady(AdKind::interstitial, true);
//   Services::install<AdService>(ads);                    // in a test
//   AdService::current()->show(AdKind::interstitial, "main");

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class AdKind { banner, interstitial, premium, rewardedVideo };

const char* adKindName(AdKind kind);

class AdService {
public:
    // How a load ended: filled (an ad is ready now), or not, with the network's error text.
    struct LoadResult {
        bool filled = false;
        std::optional<std::string> error;
    };
    // How a show went: whether an ad was shown, and whether it is a floater (transparent,
    // full-screen, touches pass through it).
    struct ShowResult {
        bool shown = false;
        bool floater = false;
    };
    using LoadCallback = std::function<void(const LoadResult&)>;

    virtual ~AdService() = default;

    // Asks the networks for an ad of the kind for the placement (a banner's provider list, a
    // position name...); done runs later on the main run loop, never inline.
    virtual void load(AdKind kind, const std::string& placement, LoadCallback done) = 0;
    // An ad of the kind is loaded and may be shown now.
    virtual bool isReady(AdKind kind, const std::string& placement) = 0;
    // Shows a ready ad; a placement asked as a floater is shown as one.
    virtual ShowResult show(AdKind kind, const std::string& placement, bool asFloater) = 0;
    // The shown ad of the kind is closed by the app.
    virtual void close(AdKind kind, const std::string& placement) = 0;

    // The installed backend; an AdSimulator until one is installed.
    static std::shared_ptr<AdService> current();
};

} // namespace platform
