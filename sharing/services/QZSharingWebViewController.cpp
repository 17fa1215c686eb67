/*
 * Lays out a bar above a web view, follows the page loads with a spinner, and steers the
 * application's idle timer around them. The views are built on the first appearance, and the web
 * view then reports back here as its delegate. The idle-timer setting is shared by the whole
 * application, so it is saved in viewDidAppear and written back in viewWillDisappear.
 */
#include "sharing/services/QZSharingWebViewController.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/BarButtonItem.h"
#include "platform/ui/views/NavigationBar.h"
#include "platform/ui/views/NavigationItem.h"

namespace {

bool isPad() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// Set disabled and at once enabled again: the idle timer runs from here on.
void letIdleTimerRun() {
    auto& app = platform::Application::shared();
    app.setIdleTimerDisabled(true);
    app.setIdleTimerDisabled(false);
}

} // namespace

void QZSharingWebViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    // The web view is created last, so its presence means the whole layout exists; a later
    // appearance must not add a second set.
    if (webView_)
        return;
    const platform::Rect bounds = view()->bounds();
    spinner_ = platform::ActivityIndicator::create(isPad() ? platform::ActivityIndicatorStyle::gray
                                                           : platform::ActivityIndicatorStyle::white);
    navItem_ = std::make_shared<platform::NavigationItem>();
    navItem_->setLeftBarButtonItem(platform::BarButtonItem::createWithCustomView(spinner_));
    // The button's handler holds the page weakly, because the page itself keeps the item and a
    // strong capture could keep both alive.
    navItem_->setRightBarButtonItem(
        platform::BarButtonItem::createSystem(platform::BarButtonSystemItem::cancel, [weak = weakAs<QZSharingWebViewController>()] {
            if (auto self = weak.lock())
                self->onClosePress();
        }));
    bar_ = platform::NavigationBar::create(platform::Rect::make(0, 0, bounds.size.width, kBarHeight));
    bar_->show(navItem_, "", "", {});
    view()->addSubview(bar_);
    // In a view of 320 by 480 the bar takes the top 44 points and the web view the remaining 436.
    webView_ = platform::WebView::create(
        platform::Rect::make(0, kBarHeight, bounds.size.width, bounds.size.height - kBarHeight));
    webView_->setDelegate(std::dynamic_pointer_cast<platform::WebViewDelegate>(shared_from_this()));
    view()->addSubview(webView_);
}

void QZSharingWebViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    auto& app = platform::Application::shared();
    // Must be read before the next line overwrites it.
    prevIdleTimerDisabled_ = app.isIdleTimerDisabled();
    app.setIdleTimerDisabled(false);
}

void QZSharingWebViewController::viewWillDisappear(bool animated) {
    QZViewController::viewWillDisappear(animated);
    // The setting the page found comes back, whatever the last load left.
    letIdleTimerRun();
    // Written last, since letIdleTimerRun() ends with the setting at false and would undo a saved
    // true.
    platform::Application::shared().setIdleTimerDisabled(prevIdleTimerDisabled_);
    if (webView_)
        webView_->setDelegate({});
}

void QZSharingWebViewController::onClosePress() {
    // Only the load is stopped; leaving the page is not done here.
    if (webView_)
        webView_->stopLoading();
}

void QZSharingWebViewController::webViewDidStartLoad(platform::WebView&) {
    platform::Application::shared().setIdleTimerDisabled(true);
    if (spinner_)
        spinner_->startAnimating();
}

void QZSharingWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    letIdleTimerRun();
    if (spinner_)
        spinner_->stopAnimating();
    // The viewport below is set for tablets only.
    if (!isPad())
        return;
    // The fraction is dropped to suit %d: a width of 768.0 gives "width=768".
    const int width = static_cast<int>(view()->bounds().size.width);
    // The tag lives in the loaded document, so it has to be added again after each load.
    webView.stringByEvaluatingJavaScriptFromString(platform::format(
        "var element = document.createElement('meta');element.name = \"viewport\";element.content = "
        "\"width=%d\";var head = document.getElementsByTagName('head')[0];head.appendChild(element);",
        width));
}

void QZSharingWebViewController::didFailLoadWithError(platform::WebView&, const platform::Error&) {
    letIdleTimerRun();
    if (spinner_)
        spinner_->stopAnimating();
}
