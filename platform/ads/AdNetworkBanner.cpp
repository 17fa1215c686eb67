/*
 * Plays the part of a network's banner on top of the ad simulator. A load request goes to the
 * simulator, whose answer marks the banner filled, shows the test pattern and is then passed to
 * the listener. A touch opens the full-screen page once the banner is filled, and closing the page
 * allows another. State changes on the spot, before the listener hears of it through the
 * simulator's deliver; one network's page events go out as notifications instead.
 */
#include "platform/ads/AdNetworkBanner.h"

#include "platform/ads/AdScreen.h"
#include "platform/ads/AdSimulator.h"
#include "platform/core/Format.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/Font.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Window.h"

#include <cstdint>
#include <utility>

namespace platform {

Color AdNetworkBanner::patternColor(const std::string& network) {
    // FNV-1a of the name: the same colour on every machine.
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : network)
        hash = (hash ^ c) * 16777619u;
    // The three channels are successive base-160 digits of the hash, each raised by 40, so they
    // lie between 40 and 199. A hash of 51685 has the digits 5, 3 and 2 and gives (45, 43, 42).
    return Color::rgb255(40 + hash % 160, 40 + (hash / 160) % 160, 40 + (hash / 25600) % 160);
}

// Defined only in this source file: make_shared needs a public constructor, but code elsewhere
// cannot build this argument and has to go through create.
struct AdNetworkBanner::Private {};

AdNetworkBanner::AdNetworkBanner(const Private&, std::string network, std::shared_ptr<AdSimulator> simulator)
    : network_(std::move(network)), simulator_(std::move(simulator)) {}

std::shared_ptr<AdNetworkBanner> AdNetworkBanner::create(const std::string& network, const Rect& frame) {
    auto simulator = std::dynamic_pointer_cast<AdSimulator>(AdService::current());
    if (!simulator)
        simulator = std::make_shared<AdSimulator>();
    auto banner = std::make_shared<AdNetworkBanner>(Private{}, network, simulator);
    banner->setFrame(frame);
    banner->setClipsToBounds(true);
    simulator->recordCall(network, format("create %gx%g", frame.size.width, frame.size.height));
    simulator->registerBanner(network, banner);
    return banner;
}

void AdNetworkBanner::setOption(const std::string& name, const std::string& value) {
    simulator_->recordCall(network_, name + " " + value);
}

void AdNetworkBanner::loadAd(const std::string& unit) {
    simulator_->recordCall(network_, unit.empty() ? "loadAd" : "loadAd " + unit);
    // Kept because the full-screen notifications send it as the placement id.
    lastUnit_ = unit;
    auto weak = std::weak_ptr<AdNetworkBanner>(std::static_pointer_cast<AdNetworkBanner>(shared_from_this()));
    simulator_->requestAd(network_, unit, [weak](bool filled, const std::optional<std::string>& error) {
        if (auto self = weak.lock())
            self->answer(filled, error);
    });
}

void AdNetworkBanner::answer(bool filled, const std::optional<std::string>& error) {
    // State changes here, on the main thread; the listener hears on the delivery thread.
    if (filled) {
        loaded_ = true;
        showPattern();
    }
    auto self = std::static_pointer_cast<AdNetworkBanner>(shared_from_this());
    // Capturing self keeps the banner alive until delivery; the listener is looked up only then,
    // so one that has gone by that time is skipped.
    simulator_->deliver([self, filled, error] {
        if (auto listener = self->listener_.lock()) {
            if (filled)
                listener->adNetworkBannerDidLoad(*self);
            else
                listener->adNetworkBannerDidFail(*self, error);
        }
    });
}

void AdNetworkBanner::showPattern() {
    // A banner can be filled again; the guard keeps a second label from being added.
    if (patternShown_)
        return;
    patternShown_ = true;
    setBackgroundColor(patternColor(network_));
    auto label = Label::create(Rect::make(0, 0, bounds().size.width, bounds().size.height));
    label->setText("TEST AD " + network_);
    label->setTextColor(Color::rgb255(255, 255, 255));
    // A banner 50 points high gets a 20 point font; at a height of 20 the product is 8, so the
    // minimum of 10 applies.
    label->setFont(Font::boldSystemFont(std::max(10.0, bounds().size.height * 0.4)));
    label->setTextAlignment(TextAlignment::center);
    addSubview(label);
}

bool AdNetworkBanner::openFullScreen() {
    if (!loaded_ || fullScreenOpen_)
        return false;
    fullScreenOpen_ = true;
    simulator_->noteEvent(network_, "full-screen open");
    showFullScreen();
    auto self = std::static_pointer_cast<AdNetworkBanner>(shared_from_this());
    if (network_ == kNotifyingNetwork) {
        NotificationCenter::defaultCenter().post(kModalWillAppear, self,
                                                 Dictionary{{kPlacementIdKey, lastUnit_}});
        return true;
    }
    simulator_->deliver([self] {
        if (auto listener = self->listener_.lock())
            listener->adNetworkBannerWillPresentFullScreen(*self);
    });
    return true;
}

void AdNetworkBanner::showFullScreen() {
    // Over everything, as a network's own landing page covers the app.
    auto window = Application::shared().keyWindow();
    // Without a key window the page is still made, at 320 x 480 but attached to no window, and
    // closeFullScreen ends it as usual.
    const Rect bounds = window ? window->bounds() : Rect::make(0, 0, 320, 480);
    fullScreen_ = AdScreen::create(network_, bounds, "TEST AD PAGE " + network_);
    // The banner owns the page and the page its close action, so a strong capture would form a
    // cycle.
    fullScreen_->setCloseAction([weak = weakAs<AdNetworkBanner>()] {
        if (auto self = weak.lock())
            self->closeFullScreen();
    });
    if (window)
        window->addSubview(fullScreen_);
}

bool AdNetworkBanner::closeFullScreen() {
    if (!fullScreenOpen_)
        return false;
    fullScreenOpen_ = false;
    AdScreen::takeDown(fullScreen_);
    simulator_->noteEvent(network_, "full-screen closed");
    auto self = std::static_pointer_cast<AdNetworkBanner>(shared_from_this());
    if (network_ == kNotifyingNetwork) {
        NotificationCenter::defaultCenter().post(kModalDidDismiss, self,
                                                 Dictionary{{kPlacementIdKey, lastUnit_}});
        return true;
    }
    simulator_->deliver([self] {
        if (auto listener = self->listener_.lock())
            listener->adNetworkBannerDidDismissFullScreen(*self);
    });
    return true;
}

void AdNetworkBanner::touchesBegan(const TouchSet&, const Event&) {
    openFullScreen();
}

} // namespace platform
