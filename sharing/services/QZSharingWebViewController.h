#pragma once

// QZSharingWebViewController: the sign-in page of the library's own service clients: a bar with a
// spinner on the left and the system Cancel on the right, over a web view. The device stays awake
// while a page loads; on a tablet every finished page gets a viewport as wide as the view. When the
// page goes, the idle-timer setting it found comes back (it would otherwise stay as the last load
// left it). Subclasses set navItem's title, extend onClosePress and didFailLoadWithError (calling
// these first). Main thread only.

#include "shell/QZViewController.h"

#include "platform/ui/views/WebView.h"

#include <memory>

namespace platform {
class ActivityIndicator;
class NavigationBar;
class NavigationItem;
}

class QZSharingWebViewController : public QZViewController, public platform::WebViewDelegate {
public:
    static constexpr double kBarHeight = 44;

    std::string className() const override { return "QZSharingWebViewController"; }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    virtual void onClosePress();

    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

    const std::shared_ptr<platform::ActivityIndicator>& spinner() const { return spinner_; }
    const std::shared_ptr<platform::NavigationItem>& navItem() const { return navItem_; }
    const std::shared_ptr<platform::NavigationBar>& navigationBar() const { return bar_; }
    const std::shared_ptr<platform::WebView>& webView() const { return webView_; }
    bool prevIdleTimerDisabled() const { return prevIdleTimerDisabled_; }

private:
    std::shared_ptr<platform::ActivityIndicator> spinner_;
    std::shared_ptr<platform::NavigationItem> navItem_;
    std::shared_ptr<platform::NavigationBar> bar_;
    std::shared_ptr<platform::WebView> webView_;
    bool prevIdleTimerDisabled_ = false;
};
