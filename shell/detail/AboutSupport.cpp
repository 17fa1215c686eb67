/*
 * Gives the about screens their common steps as free functions that keep no state of their own.
 * They reach the application delegate for the app ID, the reachability observer and child mode,
 * and the passed controller's navigation controller for the bar and the settings screen.
 */
#include "shell/detail/AboutSupport.h"

#include "shell/about/QZAboutViewController.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/settings/QZSettingsViewController.h"
#include "shell/ShellHost.h"
#include "shell/VessioAppDelegate.h"
#include "shell/detail/AlertSupport.h"

#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/data/Url.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/controllers/NavigationController.h"

namespace shell::detail {

void loadPackagedPage(platform::WebView& webView, const std::string& name) {
    const auto& bundle = platform::Bundle::main();
    // The page made for the current app wins: for name "help" and ID "X1", "helpX1.html" is tried
    // first, then "help.html".
    auto path = bundle.pathForResource(name + VessioAppDelegate::getDelegate()->currentAppID(), "html");
    if (!path)
        path = bundle.pathForResource(name, "html");
    auto html = path ? platform::FileSystem::readText(*path) : std::nullopt;
    if (!html) {
        // The view reads the file itself and says, in the user's language, that it cannot be shown.
        webView.loadRequest(platform::Url::fileUrl(path.value_or(bundle.bundlePath() + "/" + name + ".html"))
                                .absoluteString());
        return;
    }
    // The closing slash makes the base a folder, so a relative "style.css" resolves inside the
    // bundle; without it the bundle's own name would be replaced.
    webView.loadHTMLString(*html, platform::Url::fileUrl(bundle.bundlePath() + "/").absoluteString());
}

bool isInternetConnectionAvailable() {
    auto observer = VessioAppDelegate::getDelegate()->reachObserver();
    // A missing observer counts as no connection.
    return observer && observer->hasInternetReachability();
}

void showNoInternetDialog() {
    showAlert("", localized("No internet connection"), localized("OK"));
}

void closeAboutScreen(const std::shared_ptr<QZAboutViewControllerDelegate>& delegate) {
    ShellHost::shared().event("AboutScreen", platform::Dictionary{{"clicked", "close"}});
    // The instruction is asked for before the closing, while the about screen is still up. Without
    // a delegate the event is still sent, but nothing is closed.
    if (VessioAppDelegate::getDelegate()->childMode() && delegate)
        delegate->showInfoInstructionAlert();
    if (delegate)
        delegate->closePelmoraAbout();
}

void openOutside(const std::string& url) {
    platform::Application::shared().openURL(url);
}

bool loadInPlaceOpeningClickedLinksOutside(const std::string& url, platform::WebViewNavigationType type) {
    if (type != platform::WebViewNavigationType::linkClicked)
        return true;
    openOutside(url);
    return false;
}

void hideNavigationBar(const platform::ViewController& controller) {
    if (auto navigation = controller.navigationController())
        navigation->setNavigationBarHidden(true, true);
}

void pushSettings(const platform::ViewController& controller) {
    auto navigation = controller.navigationController();
    // Outside a navigation controller there is nowhere to push, so no settings screen is made.
    if (!navigation)
        return;
    navigation->pushViewController(QZSettingsViewController::create(), true);
    // The about screens hide the bar, so it has to be brought back for the settings screen.
    navigation->setNavigationBarHidden(false, true);
}

} // namespace shell::detail
