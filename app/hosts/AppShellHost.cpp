/*
 * Forwards each of the shell's requests to the marketing or store class that answers it, and hands
 * the result back unchanged. Nothing is kept between calls, so grid values are read again whenever
 * the shell asks. Some targets are shared objects fetched at the call, others are static functions
 * that need no instance here. Optional results pass through as they are, leaving the shell to deal
 * with an empty one.
 */
#include "app/hosts/AppShellHost.h"

#include "marketing/NewsletterController.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/grid/QZAppsGrid.h"
#include "marketing/gridui/QZAppsGridUtils.h"
#include "marketing/news/QZNews.h"
#include "marketing/rate/QZRateApp.h"
#include "marketing/RiduZoviRido.h"
#include "store/Settings.h"
#include "store/upgrade/UpgradePacket.h"

namespace app {

void AppShellHost::event(const std::string& name, const platform::Dictionary& args) {
    QZAnalitics::event(name, args);
}

std::string AppShellHost::aboutFBLink() {
    return QZAppsGrid::sharedAppsGrid()->aboutFBLink();
}

std::string AppShellHost::aboutTWLink() {
    return QZAppsGrid::sharedAppsGrid()->aboutTWLink();
}

std::optional<std::string> AppShellHost::newsletterSubscribeEmail() {
    // An empty optional means the grid gave no address; it is not turned into an empty string, so
    // the shell can tell the two apart.
    return QZAppsGrid::sharedAppsGrid()->newsletterSubscribeEmail();
}

std::optional<std::string> AppShellHost::inAppNewsAlertURL() {
    return QZAppsGrid::sharedAppsGrid()->inAppNewsAlertURL();
}

std::optional<std::string> AppShellHost::promoText() {
    return QZAppsGrid::sharedAppsGrid()->promoText();
}

std::optional<std::string> AppShellHost::infoShopUrl() {
    return QZAppsGrid::sharedAppsGrid()->infoShopUrl();
}

std::optional<std::string> AppShellHost::infoWebsiteUrl() {
    return QZAppsGrid::sharedAppsGrid()->infoWebsiteUrl();
}

double AppShellHost::appsGridRefreshInterval() {
    return QZAppsGrid::sharedAppsGrid()->appsGridRefreshInterval();
}

platform::Dictionary AppShellHost::genericProxyPingParams() {
    // Called on the class, unlike the neighbouring grid values, which are read from the shared
    // grid.
    return QZAppsGrid::genericProxyPingParams();
}

int AppShellHost::fullScreenAdsTimespan() {
    // This number comes from a different shared object than the grid values above, so a change to
    // the grid's accessors does not touch it.
    return RiduZoviRido::sharedRiduZoviRido()->fullScreenAdsTimespan();
}

void AppShellHost::showAppGridTapAlertView(const std::string& message, const std::shared_ptr<platform::View>& view) {
    QZAppsGridUtils::showAppGridTapAlertView(message, view);
}

bool AppShellHost::newsDebugMode() {
    return QZNews::sharedNews()->debugMode();
}

void AppShellHost::showSmsWithMSg(const std::string& message,
                                  const std::shared_ptr<platform::ViewController>& viewController,
                                  std::weak_ptr<platform::MessageComposeViewControllerDelegate> delegate,
                                  const std::string& analyticsSource, const std::optional<std::string>& url) {
    // The delegate arrives as a weak pointer by value and is moved on, so this call never owns it.
    QZNews::showSmsWithMSg(message, viewController, std::move(delegate), analyticsSource, url);
}

void AppShellHost::showNewsletterSubscribeDialog(const std::shared_ptr<platform::ViewController>& viewCont,
                                                 int askCount) {
    NewsletterController::sharedNewsletter()->showNewsletterSubscribeDialog(viewCont, askCount);
}

bool AppShellHost::canShowPopUpAlert() {
    return QZRateApp::canShowPopUpAlert();
}

void AppShellHost::resetPopUpAlertTime() {
    QZRateApp::resetPopUpAlertTime();
}

bool AppShellHost::isUpgradePacketActive(const Settings& settings) {
    // The settings record comes from the caller; only the identifier to look up is fetched here,
    // at each call.
    return settings.isUpgradePacketActive(UpgradePacket::getUpgradeIdentifier());
}

} // namespace app
