#pragma once

// What the about screens share: the packaged pages, the network question and its alert, the
// close sequence and links opened outside the application.

#include <memory>
#include <string>

#include "platform/ui/views/WebView.h"

namespace platform {
class NavigationController;
class ViewController;
} // namespace platform

class QZAboutViewControllerDelegate;

namespace shell::detail {

// Loads the bundle's page "<name><currentAppID>.html", else "<name>.html", as UTF-8 HTML with
// the bundle folder as base address. A page that is missing or cannot be read is asked of the
// view by its file address, so the view fails it and says the page could not be loaded.
void loadPackagedPage(platform::WebView& webView, const std::string& name);

// The application delegate's reachability observer answers.
bool isInternetConnectionAvailable();
// No title, "No internet connection", "OK".
void showNoInternetDialog();

// Analytics "AboutScreen" {"clicked": "close"}; in child mode the delegate's child-mode
// instruction; then the delegate's closePelmoraAbout.
void closeAboutScreen(const std::shared_ptr<QZAboutViewControllerDelegate>& delegate);

// Hands the address to the platform to open outside the application.
void openOutside(const std::string& url);
// The policy of the about screens' own pages: a clicked link opens outside the application and is
// not loaded (false); anything else loads in place (true).
bool loadInPlaceOpeningClickedLinksOutside(const std::string& url, platform::WebViewNavigationType type);

// Hides the bar of the controller's navigation controller, animated: the about screens show
// without it.
void hideNavigationBar(const platform::ViewController& controller);
// Pushes a new settings screen and shows the bar, both animated.
void pushSettings(const platform::ViewController& controller);

} // namespace shell::detail
