#pragma once

// ShellHost: what the shell's about screens, delegate and address helper ask of the libraries
// above it: the analytics facade, the grid's values and screens, the news, the newsletter dialog,
// the rate prompt and the settings record's upgrade. The application installs its own host
// before anything runs; until then (and in a program that installs none) the bodies here answer
// as an app without those services: nothing logged, no links, no news, nothing bought.
//
// Main thread only. The installed host is kept for the run (install(nullptr) puts the base back).

#include "shell/InstalledHost.h"

#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class MessageComposeViewControllerDelegate;
class View;
class ViewController;
} // namespace platform

class Settings;

class ShellHost {
public:
    virtual ~ShellHost() = default;

    // The installed host, or the base.
    static ShellHost& shared() { return InstalledHost<ShellHost>::shared(); }
    // Null puts the base back.
    static void install(std::shared_ptr<ShellHost> host) { InstalledHost<ShellHost>::install(std::move(host)); }

    // ---- analytics
    virtual void event(const std::string& name, const platform::Dictionary& args) { (void)name, (void)args; }

    // ---- the grid's values ("0": no link)
    virtual std::string aboutFBLink() { return "0"; }
    virtual std::string aboutTWLink() { return "0"; }
    virtual std::optional<std::string> newsletterSubscribeEmail() { return std::nullopt; }
    virtual std::optional<std::string> inAppNewsAlertURL() { return std::nullopt; }
    virtual std::optional<std::string> promoText() { return std::nullopt; }
    virtual std::optional<std::string> infoShopUrl() { return std::nullopt; }
    virtual std::optional<std::string> infoWebsiteUrl() { return std::nullopt; }
    // Seconds between pings of the primary address; without a grid there is none to wait for.
    virtual double appsGridRefreshInterval();
    virtual platform::Dictionary genericProxyPingParams() { return {}; }
    virtual int fullScreenAdsTimespan() { return 0; }

    // ---- the grid's screens, the news, the newsletter
    virtual void showAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& view) {
        (void)message, (void)view;
    }
    virtual bool newsDebugMode() { return false; }
    virtual void showSmsWithMSg(const std::string& message,
                                const std::shared_ptr<platform::ViewController>& viewController,
                                std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                                const std::string& analyticsSource, const std::optional<std::string>& url) {
        (void)message, (void)viewController, (void)delegate, (void)analyticsSource, (void)url;
    }
    virtual void showNewsletterSubscribeDialog(const std::shared_ptr<platform::ViewController>& viewCont, int askCount) {
        (void)viewCont, (void)askCount;
    }

    // ---- the rate prompt
    virtual bool canShowPopUpAlert() { return false; }
    virtual void resetPopUpAlertTime() {}

    // ---- the settings record: the no-ads upgrade is in it
    virtual bool isUpgradePacketActive(const Settings& settings) {
        (void)settings;
        return false;
    }
};
