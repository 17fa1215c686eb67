#pragma once

// QZHTMLNewsViewController: the screen of a news item built as a web page. The news manager makes
// it as soon as such an item is pending, lets it load in the background and presents it only once
// the first load finished without error. The page comes from a zip container on the maker's
// content server, cached in Caches/"qznc" and valid while the SHA-1 of its "index.html" equals the
// grid's "newsContainerSha1", or straight from the web. The page gets a fixed set of parameters;
// "iOSinit()" is evaluated once per load when the page shows; tapped links and "qzurl" links become
// actions of the application, the maker's redirect links are resolved here (at most 5 requests)
// before the platform opens the last address. Load, container and close timings go to the news
// telemetry (items with a "newsId" only).
//
// A page the server answers with an error status (its error page) counts as a failed load, as a
// transport failure does: the news is not shown, and the HTML grid tells its delegate and closes.
//
// The grid's container hash is taken only when it is 40 hexadecimal digits: any other value would
// name other files of the cache or other places on the server, so it counts as no hash.
//
// Main thread only, except the container's extraction, whose completion comes back on it. The
// screen owns its web view, the redirect resolution and the extractor while they run.

#include "shell/QZBaseViewController.h"

#include "platform/net/UrlConnection.h"
#include "platform/ui/views/WebView.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class View;
} // namespace platform

class QZAsyncHttpRequest;
class QZExtractZip;
class QZNewsItem;

class QZHTMLNewsViewController : public QZBaseViewController,
                                 public platform::WebViewDelegate,
                                 public platform::UrlConnectionDelegate {
public:
    static constexpr double kLoadTimeout = 120;
    static constexpr double kRedirectTimeout = 45;
    static constexpr int kMaxRedirectRequests = 5;
    static constexpr double kCloseButtonDelay = 1.0;
    static constexpr double kCloseButtonFade = 0.25;
    static constexpr double kDimmingAlpha = 0.7;
    static constexpr const char* kContainerFolder = "qznc";
    static constexpr const char* kIndexFileName = "index.html";
    static constexpr const char* kInitScript = "iOSinit()";
    // The maker's test host: its pages are never taken from a container.
    static constexpr const char* kTestHostPrefix = "http://news-test.pelmora.invalid/";

    // initWithNewsItem: keeps the item; external links open; the view is not loaded yet.
    static std::shared_ptr<QZHTMLNewsViewController> create(std::shared_ptr<QZNewsItem> item);

    // Starts the page load (fetching the container first when it may and the cache is not valid).
    void loadWebViewNews(bool mayFetchContainer = true);

    // ---- the container cache
    static std::string getCachedIndexDir();
    static std::string getCachedIndexHTMLPath();
    static std::string getCachedZIPPathFromUrl(const std::string& url);
    // The grid's container hash when it is 40 hexadecimal digits.
    static std::optional<std::string> containerHash();
    // The cached "index.html" matches the hash; a folder that holds anything else is deleted.
    static bool hasCachedIndexHTML();
    // The address without its query ends in "/index.html" and is not on the test host.
    static bool isIndexURL(const std::string& url);
    void getIndexFromCDN(const std::string& pageUrl);
    void gotIndexFromCDN(QZAsyncHttpRequest& request);
    // The page address with the screen's parameters.
    std::string getIndexUrlWithParams(const std::string& url);

    // ---- geometry
    platform::Size getViewSize() const;
    virtual bool isWebViewCenteredInLandscape() const;
    platform::Rect getWebViewFrame() const;

    // ---- screen
    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    // Tablets follow the device; phones are always portrait.
    void updateBaseOrientation();
    virtual void callJSInit();
    virtual void showCloseButton();
    void showCloseButtonAnimation();
    void clickCloseButton();
    // The close button: closes, then sends the close tracking.
    void userClickedCloseButton();
    virtual void closeView();
    void closeTracker();
    void addActivityView();
    void removeActivityView();
    // Debug mode's reload: a new first load.
    void touchRefresh();

    // ---- links
    // The news delegate took a link of the application's own scheme.
    bool openNewsLinkInApp(const std::string& url);
    static bool isRedirectUrl(const std::string& url);
    void openUrlAndCloseView(const std::string& url);
    void openUrlWithQZInAppRedirect(const std::string& url);

    // ---- hooks the grid screen changes
    virtual void didCloseDialogForHTMLNewsView();
    virtual void newsHTMLViewDidFinishLoading();
    virtual void didPreventLinkOpenWithUrl(const std::string& url);

    // ---- platform callbacks
    std::optional<bool> shouldStartLoadWithRequest(platform::WebView& webView, const std::string& url,
                                                   platform::WebViewNavigationType type) override;
    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void didFailLoadWithError(platform::WebView& webView, const platform::Error& error) override;
    std::optional<platform::UrlRequest> connectionWillSendRequest(platform::UrlConnection& connection,
                                                                  const platform::UrlRequest& request,
                                                                  const platform::HttpResponse& redirectResponse) override;
    void connectionDidFinishLoading(platform::UrlConnection& connection) override;
    void connectionDidFailWithError(platform::UrlConnection& connection, const platform::Error& error) override;

    // ---- state
    bool isIpad() const { return isIpad_; }
    bool isFullPage() const { return isFullPage_; }
    bool isReadyToDisplay() const { return isReadyToDisplay_; }
    bool isLoadError() const { return isLoadError_; }
    bool didFirstLoad() const { return didFirstLoad_; }
    const std::shared_ptr<QZNewsItem>& newsItem() const { return newsItem_; }
    const std::shared_ptr<platform::Button>& btnClose() const { return btnClose_; }
    const std::shared_ptr<platform::WebView>& htmlWebView() const { return htmlWebView_; }
    double newsDisplayTime() const { return newsDisplayTime_; }
    void setNewsDisplayTime(double seconds) { newsDisplayTime_ = seconds; }
    bool isPageReload() const { return isPageReload_; }
    void setIsPageReload(bool reload) { isPageReload_ = reload; }
    bool canOpenExternalLinks() const { return canOpenExternalLinks_; }
    void setCanOpenExternalLinks(bool open) { canOpenExternalLinks_ = open; }
    const std::shared_ptr<platform::View>& activityView() const { return activityView_; }
    int redirectCount() const { return redirectCount_; }
    const std::shared_ptr<QZExtractZip>& unzip() const { return unzip_; }
    double newsRequestTs1970() const { return newsRequestTs1970_; }
    double newsLoadedTs1970() const { return newsLoadedTs1970_; }
    double newsDidAppearTs1970() const { return newsDidAppearTs1970_; }

    std::string className() const override { return "QZHTMLNewsViewController"; }

protected:
    void setUpWithNewsItem(std::shared_ptr<QZNewsItem> item);
    void didFailLoadingNews(const std::string& reason);
    bool hasNewsId() const;
    void setReadyToDisplay(bool ready) { isReadyToDisplay_ = ready; }
    // The grid screen keeps its ready flag through viewDidLoad.
    virtual bool clearsReadyFlagOnViewLoad() const { return true; }

private:
    // In the order the screen declares them.
    bool isIpad_ = false;
    bool isFullPage_ = false;
    bool isReadyToDisplay_ = false;
    bool isLoadError_ = false;
    bool didFirstLoad_ = false;
    std::shared_ptr<QZNewsItem> newsItem_;
    std::shared_ptr<platform::Button> btnClose_;
    std::shared_ptr<platform::WebView> htmlWebView_;
    double newsDisplayTime_ = 0;
    bool statusBarHidden_ = false;
    bool didCallJSWhenVisible_ = false;
    bool isPageReload_ = false;
    bool canOpenExternalLinks_ = true;
    std::shared_ptr<platform::View> activityView_;
    std::optional<std::string> iTunesURL_;
    int redirectCount_ = 0;
    std::shared_ptr<QZExtractZip> unzip_;
    double newsRequestTs1970_ = 0;
    double newsLoadedTs1970_ = 0;
    double newsDidAppearTs1970_ = 0;
    double newsIndexZIPLoadTs1970_ = 0;

    std::shared_ptr<platform::UrlConnection> redirectConnection_;
    bool closing_ = false;

    void finishRedirectResolution();
    std::shared_ptr<QZHTMLNewsViewController> self();
};
