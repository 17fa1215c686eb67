#pragma once

// WebView: a small browser view. It fetches a page (file, http, https, or HTML given with a base
// address), lays it out at its own width with litehtml and draws it as the content of its
// scroll view, so long pages scroll. It runs no scripts: <script> elements are not run, and
// stringByEvaluatingJavaScriptFromString only records the script and answers "".
//
// A load (loadRequest, loadHTMLString, followLink, reload, goBack) is decided on the next turn of
// the main run loop: the delegate's shouldStartLoadWithRequest (a "no" ends it), then
// webViewDidStartLoad, then either didFailLoadWithError or webViewDidFinishLoad once the document
// and its style sheets and pictures are in. An http(s) answer other than 2xx that has a body is
// the server's error page: it is shown and its load finishes, with its status in httpStatusCode().
// Errors (domain "NSURLErrorDomain"):
//  - a file that does not exist: -1100; a document over kMaxDocumentBytes: -1103;
//  - an http(s) answer other than 2xx without a body: its status code (404); a transport
//    failure: its code;
//  - stopLoading during a load, or a redirect the delegate refused: -999.
// Over http(s) the first address and every redirect target are asked of the delegate before they
// are requested (redirects as "other"; also those to other schemes, which are then refused). Style sheets and
// pictures are fetched relative to the page, in parallel; one that fails leaves its box empty and never fails
// the page. A page loaded over http(s) never reads a file: address (its pictures, style sheets and links to
// files are refused). Pictures over HtmlDocument's 4096 x 4096 pixels are refused, and so are those past the
// page's picture budget (HtmlDocument::kMaxPictureBytes in all); a page past its budget of boxes shows
// what fits and says so at its end. Pictures that change the page's sizes while it loads are laid out
// at most once per LayoutPacer::kInterval (drawn in the kept layout meanwhile), and the finished page
// once more. Every page, whatever its size, is parsed and laid out on a worker thread, so the main
// thread keeps drawing frames meanwhile and never waits for page work: nothing is shown until its
// first layout is in (or, once its style sheets came in, the page as it was without them), and it
// is laid out again for its pictures and for a new width against a second copy of the document:
// the copy shown keeps drawing and answering taps until the new layout is in, and the two change
// places between frames (the scroll offset stays). Opening another page, stopLoading while the
// page is being worked on and destroying the view return at once: the work is abandoned (its
// answer is never shown) and the pages let go of are taken apart off the main thread.
//
// A load that fails for another reason than stopLoading or a refused redirect shows a short
// message in the middle of the view, in the user's language (messageLabel()): kTooLargeMessage for
// a document over the limit, kCannotShowMessage for a page the engine gives up on (its load fails
// with -1017), kLoadFailedMessage otherwise. A new load takes it away.
// A tap on a link (touch down and up within kTapSlop points) asks the delegate as linkClicked and
// navigates when allowed; a link to a fragment of the page shown scrolls to its anchor instead.
// Each <video> of the page shows as a black box at its place with a play button (a Button) in its
// middle; the button plays the movie in the box through the installed WebVideoPlayer, and shows
// again once it has ended. Its address follows the pictures' rules (a page from the network plays
// only http(s) movies).
// Main thread only (the worker's copy never reaches the view before it is handed over).

#include "platform/core/Error.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/LayoutPacer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Label;
class ScrollView;
class Timer;
class WebView;
namespace detail {
class HtmlDocument;
class HtmlLayoutWorker;
}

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
    static constexpr std::size_t kMaxDocumentBytes = 8 * 1024 * 1024;
    // Sub-resources fetched at once; the rest wait their turn.
    static constexpr int kMaxParallelFetches = 8;
    // How far a finger may move between touch down and up for a tap on a link.
    static constexpr double kTapSlop = 8;
    // What a failed load shows, looked up in the user's language.
    static constexpr const char* kLoadFailedMessage = "This page could not be loaded.";
    static constexpr const char* kTooLargeMessage = "This page is too large to show.";
    static constexpr const char* kCannotShowMessage = "This page cannot be shown.";

    explicit WebView(const Rect& frame = {});
    ~WebView() override;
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
    const std::string& loadedHTML() const { return *html_; }
    const std::string& baseURL() const { return baseURL_; }
    // The document's <title>, else the address.
    const std::string& pageTitle() const { return title_; }
    bool isLoading() const { return loading_; }
    // The status the server answered the current page with (404 for an error page); 0 for a page
    // that did not come over http(s), and while a load waits for its document.
    int httpStatusCode() const { return httpStatus_; }
    // For a page the server answered with a status other than 2xx, the error that status stands
    // for (its code, and "statusCode" in its userInfo), for callers that treat error pages as
    // failed loads; nothing otherwise.
    std::optional<Error> httpError() const;

    // Kept in order; answers "" (no script engine).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }

    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool scales) { scalesPageToFit_ = scales; }
    // The page's scroll view (made on first use), for its bounce and indicator settings.
    std::shared_ptr<ScrollView> scrollView();

    // The laid-out page's size in points (its scroll view's content size); zero before a page.
    Size documentSize() const;
    // The link under a point of this view, resolved against the page ("" where there is none).
    std::string linkAtPoint(Point point) const;

    void layoutSubviews() override;

    // The message a failed load shows (hidden otherwise); made on first use.
    std::shared_ptr<Label> messageLabel();
    // Whether a page is still being parsed, laid out or taken apart on a worker thread (also one
    // whose view is gone): the program's end does not wait for it.
    static bool pageWorkRunning();

    // The boxes of the page's <video> elements, in document order.
    std::vector<std::shared_ptr<View>> videoBoxes() const;

private:
    class Fetch;
    class PageView;
    class VideoBox;
    friend class Fetch;
    friend class PageView;

    struct Page {
        std::string url;
        std::string html;
        std::string baseURL;
        bool isHtml = false;
    };
    enum class Resource { document, styleSheet, image };

    void start(Page page, WebViewNavigationType type, bool addToHistory);
    void decide(const Page& page, WebViewNavigationType type, std::uint64_t request, bool addToHistory);
    void fail(const Error& error);
    void commit(const Page& page, std::string html, const std::string& documentUrl, bool addToHistory);
    void buildDocument();
    // A layout for the sizes and pictures now, on the worker.
    void relayoutDocument();
    // The page shown goes; its document is taken apart off the main thread.
    void dropDocument();
    void showMessage(const Error& error);
    void layoutArrived();
    void showSize(Size size);
    // The video boxes where the laid-out page's <video> elements are.
    void placeVideos();
    void pictureArrived();
    void pump();
    void fetch(const std::string& url, Resource kind);
    void startQueuedFetches();
    void fetchFinished(Fetch& fetch, std::optional<Data> body, const std::optional<Error>& error);
    bool redirectAllowed(const std::string& url);
    void tapped(Point pointInDocument);
    bool scrollToFragment(const std::string& url);
    std::optional<std::string> readLocal(const std::string& url) const;
    void cancelFetches();

    std::weak_ptr<WebViewDelegate> delegate_;
    std::string url_;
    std::shared_ptr<const std::string> html_ = std::make_shared<const std::string>(); // never null
    std::string baseURL_;
    std::string title_;
    bool loading_ = false;
    bool started_ = false;   // the delegate heard didStartLoad for the load in progress
    bool remote_ = false;    // the page shown (or loading) came over http(s)
    int httpStatus_ = 0;
    // A load's fetches carry the generation of the load they serve; a new request bumps
    // requestGeneration_ only, so fetches of the page shown keep coming while the delegate decides
    // (and after it refuses). Stopping bumps both.
    std::uint64_t generation_ = 0;
    std::uint64_t requestGeneration_ = 0;
    WebViewNavigationType loadType_ = WebViewNavigationType::other;
    std::string documentUrl_;  // the address sub-resources resolve against
    std::string pendingFragment_; // scrolled to once the page is in
    bool historyPending_ = false;  // an http(s) page joins the history when its document arrives
    std::shared_ptr<detail::HtmlDocument> document_;
    bool documentCurrent_ = false; // document_ is the page with the style sheets in, not an older copy
    std::map<std::string, std::shared_ptr<const std::string>> styleSheets_; // by address; "" when it failed
    bool styleSheetsChanged_ = false;
    std::map<std::string, std::shared_ptr<Image>> images_; // by address; nullptr when it failed
    std::size_t pictureBudget_ = 0; // what the page's pictures may still take, set as a page comes in
    std::shared_ptr<Fetch> mainFetch_;
    std::map<std::string, std::shared_ptr<Fetch>> fetches_; // sub-resources in flight or queued
    double laidOutWidth_ = -1;
    detail::LayoutPacer pacer_;
    std::unique_ptr<detail::HtmlLayoutWorker> layoutWorker_; // made again when it was abandoned
    std::uint64_t wantedLayout_ = 0; // the worker's answer to take; 0 when none is wanted
    std::shared_ptr<Timer> pacedLayout_; // asks for the layout a picture's change waits for
    std::shared_ptr<PageView> pageView_;
    std::vector<std::shared_ptr<VideoBox>> videoBoxes_;
    std::vector<Page> history_;
    std::vector<std::string> scripts_;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> message_;
};

} // namespace platform
