#pragma once

// What the about screens share: the packaged pages, the network question and its alert, the
// close sequence and links opened outside the application.

#include <memory>
#include <string>

namespace platform {
class WebView;
} // namespace platform

class QZAboutViewControllerDelegate;

namespace shell::detail {

// Loads the bundle's page "<name><currentAppID>.html", else "<name>.html", as UTF-8 HTML with
// the bundle folder as base address. A page that is missing altogether loads as an empty page.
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

} // namespace shell::detail
