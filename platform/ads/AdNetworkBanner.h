#pragma once

// AdNetworkBanner: the banner view of a simulated ad network, the shape the networks' client
// libraries give their banners: options set before a request (each kept by the simulator as an
// SDK call), a request for an ad unit, and a listener told of a loaded banner, a failure, and the
// full-screen view a tap opens and its close. A filled banner shows a test pattern naming its
// network; the full-screen view covers the key window with its own Close button. Made and used on
// the main thread; the listener is told on the main thread, or on the simulator's worker thread
// when a test asks for that.
//
//   auto banner = AdNetworkBanner::create("mopub", Rect::make(0, 0, 320, 50));
//   banner->setListener(adapter);
//   banner->setOption("keywords", "qzw:640");
//   banner->loadAd(unitId);

#include "platform/ads/AdSimulator.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {

class AdNetworkBanner;
class AdScreen;
class AdSimulator;

class AdNetworkBannerListener {
public:
    virtual ~AdNetworkBannerListener() = default;
    virtual void adNetworkBannerDidLoad(AdNetworkBanner& banner) = 0;
    virtual void adNetworkBannerDidFail(AdNetworkBanner& banner, const std::optional<std::string>& error) = 0;
    virtual void adNetworkBannerWillPresentFullScreen(AdNetworkBanner& banner) = 0;
    virtual void adNetworkBannerDidDismissFullScreen(AdNetworkBanner& banner) = 0;
};

class AdNetworkBanner final : public View, public AdSimulatorFront {
public:
    // On the installed simulator (a standalone one when the installed ad service is another).
    static std::shared_ptr<AdNetworkBanner> create(const std::string& network, const Rect& frame);

    const std::string& network() const { return network_; }
    void setListener(std::weak_ptr<AdNetworkBannerListener> listener) { listener_ = std::move(listener); }
    // Kept by the simulator as "<name> <value>".
    void setOption(const std::string& name, const std::string& value);
    // Asks the network for an ad of the unit (the network's own unit when empty).
    void loadAd(const std::string& unit = {});
    bool hasLoadedAd() const { return loaded_; }
    bool isFullScreenOpen() const { return fullScreenOpen_; }

    // The one network that tells its full-screen views by notification (object: the banner;
    // user info: the placement id under kPlacementIdKey) instead of through its listener.
    static constexpr const char* kNotifyingNetwork = "millenialmedia";
    static constexpr const char* kModalWillAppear = "MillennialMediaAdModalWillAppear";
    static constexpr const char* kModalDidDismiss = "MillennialMediaAdModalDidDismiss";
    static constexpr const char* kPlacementIdKey = "MillennialMediaPlacementId";

    // The user's part (AdSimulator::tapBanner and closeFullScreen): a tap on a filled banner opens
    // its full-screen view; closing it.
    bool openFullScreen() override;
    bool closeFullScreen() override;

    // The background of a filled banner: a colour of its own for each network name.
    static Color patternColor(const std::string& network);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    std::string className() const override { return "AdNetworkBanner"; }

    struct Private;
    AdNetworkBanner(const Private&, std::string network, std::shared_ptr<AdSimulator> simulator);

private:
    void answer(bool filled, const std::optional<std::string>& error);
    void showPattern();
    void showFullScreen();

    std::string network_;
    std::shared_ptr<AdSimulator> simulator_;
    std::weak_ptr<AdNetworkBannerListener> listener_;
    bool loaded_ = false;
    bool fullScreenOpen_ = false;
    bool patternShown_ = false;
    std::shared_ptr<AdScreen> fullScreen_;
    std::string lastUnit_;
};

} // namespace platform
