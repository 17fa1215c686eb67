#pragma once

// WebView: a model of a web page view. It renders no HTML: it keeps what it was asked to load and
// what scripts it was asked to run, tells its delegate how loads go, and draws the page's title
// as a placeholder.
//
// A load (loadRequest, loadHTMLString, followLink, reload, goBack) is decided on the next turn of
// the main run loop: the delegate's shouldStartLoadWithRequest (a "no" ends it), then
// webViewDidStartLoad and webViewDidFinishLoad. A file address whose file does not exist fails
// instead with didFailLoadWithError (domain "NSURLErrorDomain", code -1100). Other addresses
// load as empty pages titled with the address (nothing goes to the network).

#include "platform/core/Error.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class ScrollView;
class WebView;

enum class WebViewNavigationType {
    linkClicked = 0,
    formSubmitted = 1,
    backForward = 2,
    reload = 3,
    formResubmitted = 4,
    other = 5
};

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual std::optional<bool> shouldStartLoadWithRequest(WebView& webView, const std::string& url,
                                                           WebViewNavigationType type) {
        (void)webView, (void)url, (void)type;
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void didFailLoadWithError(WebView& webView, const Error& error) { (void)webView, (void)error; }
};

class WebView : public View {
public:
    explicit WebView(const Rect& frame = {});
    static std::shared_ptr<WebView> create(const Rect& frame = {});

    std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

    void loadRequest(const std::string& url);
    void loadHTMLString(std::string html, std::string baseURL);
    // A tap on a link in the page: asked as linkClicked.
    void followLink(const std::string& url);
    void reload();
    void stopLoading();
    bool canGoBack() const { return history_.size() > 1; }
    void goBack();

    // The address of the page shown or loading ("" before any load; the base address for HTML).
    const std::string& currentURL() const { return url_; }
    const std::string& loadedHTML() const { return html_; }
    const std::string& baseURL() const { return baseURL_; }
    // The HTML's <title>, else the address.
    const std::string& pageTitle() const { return title_; }
    bool isLoading() const { return loading_; }

    // Kept in order; answers "" (no script engine).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    // The page's scroll view (made on first use), for its bounce and indicator settings.
    std::shared_ptr<ScrollView> scrollView();

    void layoutSubviews() override;
    void draw(Context& context, const Rect& rect) override;

private:
    struct Page {
        std::string url;
        std::string html;
        std::string baseURL;
        bool isHtml = false;
    };
    void start(Page page, WebViewNavigationType type, bool addToHistory);
    void finish(const Page& page, WebViewNavigationType type, std::uint64_t generation, bool addToHistory);

    std::weak_ptr<WebViewDelegate> delegate_;
    std::string url_;
    std::string html_;
    std::string baseURL_;
    std::string title_;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    std::vector<Page> history_;
    std::vector<std::string> scripts_;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ScrollView> scrollView_;
};

} // namespace platform
