#pragma once

// The shell's host in the running app: analytics go to the analytics facade, the grid's values
// and screens, the news and the newsletter dialog are the marketing library's shared objects, the
// rate prompt is QZRateApp's and the upgrade is read from the settings record. Main thread only;
// holds nothing.

#include "shell/ShellHost.h"

namespace app {

class AppShellHost final : public ShellHost {
public:
    void event(const std::string& name, const platform::Dictionary& args) override;

    std::string aboutFBLink() override;
    std::string aboutTWLink() override;
    std::optional<std::string> newsletterSubscribeEmail() override;
    std::optional<std::string> inAppNewsAlertURL() override;
    std::optional<std::string> promoText() override;
    std::optional<std::string> infoShopUrl() override;
    std::optional<std::string> infoWebsiteUrl() override;
    double appsGridRefreshInterval() override;
    platform::Dictionary genericProxyPingParams() override;
    int fullScreenAdsTimespan() override;

    void showAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& view) override;
    bool newsDebugMode() override;
    void showSmsWithMSg(const std::string& message, const std::shared_ptr<platform::ViewController>& viewController,
                        std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                        const std::string& analyticsSource, const std::optional<std::string>& url) override;
    void showNewsletterSubscribeDialog(const std::shared_ptr<platform::ViewController>& viewCont,
                                       int askCount) override;

    bool canShowPopUpAlert() override;
    void resetPopUpAlertTime() override;

    bool isUpgradePacketActive(const Settings& settings) override;
};

} // namespace app
