#pragma once

// QZAboutWebViewController: one page of the about screen shown full screen under a header with
// its title: the toys shop, the website, or the packaged "How to play" page. Closing runs the
// close block once. Links marked "qzbrowser=true" open outside the application; on the
// how-to-play page every clicked link does; the other pages follow their links in place. The
// load indicator turns while any load of the page runs, the first and each followed link's. On a
// tablet the how-to-play page's body gets the class "ipad" after each load. Main thread only.

#include "shell/QZViewController.h"

#include "platform/ui/views/WebView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class ActivityIndicator;
} // namespace platform

class QZAboutWebViewController : public QZViewController, public platform::WebViewDelegate {
public:
    static constexpr const char* kBrowserMarker = "qzbrowser=true";
    static constexpr const char* kTabletScript = "document.getElementsByTagName('body')[0].className='ipad'";
    // The load indicator's dark ground, a square of this side (points).
    static constexpr double kLoadSignSidePhone = 64;
    static constexpr double kLoadSignSideTablet = 80;

    QZAboutWebViewController() = default;
    static std::shared_ptr<QZAboutWebViewController> create(const std::string& title);

    // Made with the view.
    std::shared_ptr<platform::WebView> webView();
    // Made with the view, on its dark ground; shown and turning while a load runs, hidden (with its
    // ground) otherwise.
    const std::shared_ptr<platform::ActivityIndicator>& loadIndicator() const { return loadIndicator_; }
    void setOnCloseBlock(std::function<void()> block) { onCloseBlock_ = std::move(block); }
    bool isAboutScreen() const { return isAboutScreen_; }
    void setIsAboutScreen(bool isAboutScreen) { isAboutScreen_ = isAboutScreen; }

    // Runs the close block and drops it: a second close runs nothing.
    void close();

    void loadView() override;

    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    // The web view says why in place of the spinner.
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;

private:
    void stopLoadIndicator();

    std::function<void()> onCloseBlock_;
    std::shared_ptr<platform::WebView> webView_;
    std::shared_ptr<platform::View> loadSign_;
    std::shared_ptr<platform::ActivityIndicator> loadIndicator_;
    bool isAboutScreen_ = false;
};
