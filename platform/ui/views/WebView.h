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
// pictures are fetched relative to the page, kMaxParallelFetches at a time, in the order the page
// names them; one that fails leaves its box empty and never fails the page. Each page's totals are
// bounded, whatever its helper says it needs: kMaxStyleSheetsAPage sheets of kMaxStyleSheetBytes in
// all, kMaxPicturesAPage pictures (every address the helper names counts, fetched or not) of
// kMaxPictureBytes in all; what is past them is not fetched, and the page is shown without it.
// Each sheet and picture is handed to the helper as it came, once, and not kept. A page loaded over http(s) never reads a file: address (its pictures, style sheets and links to
// files are refused). Pictures over 4096 x 4096 pixels are refused, and so are JPEGs of more than
// 100 scans and those past the page's picture budget (192 MB of pixels in all, which a picture that
// fails to decode takes from too); a page past its budget of boxes shows what fits and says so at
// its end. Pictures that change the page's sizes while it loads are laid out at most once per
// LayoutPacer::kInterval (drawn in the kept layout meanwhile), and the finished page once more.
// Every page is parsed, styled, laid out and painted, and its pictures decoded, in a helper
// process of its own (PageProcess), never in this program: the view sends it what it fetched and
// its width, gets back the page's size, links, anchors and video boxes, and draws the tiles the
// helper paints (those of an older layout stay on screen until theirs come; under a manual clock
// a draw waits for its tiles, as there is no later frame). In a window the main thread never waits
// for page work: nothing is shown until the first layout is in (or, once its style sheets came in,
// the page as it was without them). Opening another page, stopLoading while the page is being
// worked on and destroying the view end its helper at once. A helper that runs out of its limits
// (CPU time, memory) or crashes before the page is shown fails the load with kCannotShowMessage,
// and the log says why; after that, what was drawn stays.
//
// A load that fails for another reason than stopLoading or a refused redirect takes the page shown
// away and shows a short message in the middle of the view, in the user's language
// (messageLabel()): kTooLargeMessage for a document over the limit, kCannotShowMessage for a page
// the engine gives up on (its load fails with -1017), kLoadFailedMessage otherwise. A new load
// takes it away.
// A tap on a link (touch down and up within kTapSlop points) asks the delegate as linkClicked and
// navigates when allowed; a link to a fragment of the page shown scrolls to its anchor instead. A
// clicked link the view does not show (any scheme but http, https, file and about) leaves the page
// as it is: the program's own schemes (its bundle's URL types) go to Application::handleOpenURL,
// javascript: nowhere, and any other (mailto:, tel:) to the installed UrlOpener, the desktop's.
// Each <video> of the page shows as a black box at its place with a play button (a Button) in its
// middle; the button plays the movie in the box through the installed WebVideoPlayer, and shows
// again once it has ended. Its address follows the pictures' rules (a page from the network plays
// only http(s) movies).
// Main thread only.

#include "platform/core/Error.h"
#include "platform/ui/View.h"
#include "platform/ui/detail/LayoutPacer.h"
#include "platform/ui/web/PageProtocol.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

namespace platform {

class Label;
class ScrollView;
class Timer;
class WebView;
class PageProcess;
struct PageAnswer;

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
    static constexpr std::size_t kMaxDocumentBytes = PageBounds::kMaxDocument;
    // Sub-resources fetched at once; the rest wait their turn.
    static constexpr int kMaxParallelFetches = 8;
    // A page's sub-resources in all.
    static constexpr std::size_t kMaxStyleSheetsAPage = PageBounds::kMaxStyleSheets;
    static constexpr std::size_t kMaxStyleSheetBytes = 8 * 1024 * 1024;
    static constexpr std::size_t kMaxPicturesAPage = 1'000;
    static constexpr std::size_t kMaxPictureBytes = 48 * 1024 * 1024;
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
    // Whether a page's helper is working on something the view asked (a layout, a picture, tiles);
    // it drops as the answers come in, without a turn of the main loop.
    static bool pageWorkRunning();
    // Starts a page helper ahead of the first page, so that page starts on a warm one.
    static void prepareForPages();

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
    // The page's helper is started and given the page; its first layout is asked for.
    void openPage();
    // A layout for the width and pictures now; `parse` parses the page again with the style
    // sheets sent so far.
    void requestLayout(bool parse);
    // The page shown goes, and its helper with it.
    void closePage();
    void answered(const PageAnswer& answer);
    void laidOut(const PageAnswer& answer);
    // The sub-resources a layout names that were not asked for yet, fetched within the page's
    // totals (its style sheets as it comes in; its pictures once the sheets are in).
    void admit(const std::vector<std::string>& urls, Resource kind);
    // Whether a sub-resource of the page may take `bytes` more of its kind's total (and takes them),
    // and what is left of it (at most a document's size).
    bool takeRoom(Resource kind, std::size_t bytes);
    std::size_t roomLeft(Resource kind) const;
    void helperEnded(const std::string& why);
    void showMessage(const Error& error);
    void showSize(Size size);
    void showCanvas(std::optional<std::uint32_t> argb);
    // The video boxes where the laid-out page's <video> elements are.
    void placeVideos();
    void pump();
    void fetch(const std::string& url, Resource kind);
    void startQueuedFetches();
    void fetchFinished(Fetch& fetch, std::optional<std::string> body, const std::optional<Error>& error);
    // Hands a sub-resource to the helper (nothing for one that failed).
    void styleSheetArrived(const std::string& url, std::optional<std::string> text);
    void pictureArrived(const std::string& url, std::optional<std::string> bytes);
    bool redirectAllowed(const std::string& url);
    void tapped(Point pointInDocument);
    bool scrollToFragment(const std::string& url);
    // A local file's bytes; nothing (and logged why) when it cannot be read, or when it is over
    // `most` bytes (tooLarge then says so), which it finds out before reading them.
    std::optional<std::string> readLocal(const std::string& url, bool* tooLarge = nullptr,
                                         std::size_t most = kMaxDocumentBytes) const;
    void cancelFetches();
    // Asks for the first screen's tiles with the page's first layout, at the screen's scale.
    void requestFirstScreen();
    std::uint64_t sendPaint(double scale, const Rect& rect);
    // For a PageView's draw: asks the helper for the tiles around visible, and under a manual
    // clock waits for them.
    void requestTiles(double scale, const Rect& visible, bool wait);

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
    std::unique_ptr<PageProcess> page_;
    std::shared_ptr<const PageLayout> layout_; // the layout shown; null before the first
    std::uint64_t version_ = 0;       // of the page's drawing, as the helper last said
    bool needsLayout_ = false;        // a picture moved something since the layout shown
    std::uint64_t wantedLayout_ = 0;  // the layout answer to take; 0 when none is wanted
    std::uint64_t parseSerial_ = 0;   // the newest layout that parses the page again
    bool pageEnded_ = false;          // the helper is gone: nothing more is drawn
    // The page's sub-resources: every address the helper named (fetched, refused or past the
    // totals), and the bytes fetched in all. Their bodies are not kept.
    std::unordered_set<std::string> styleSheetsAsked_;
    std::unordered_set<std::string> picturesAsked_;
    std::size_t styleSheetBytes_ = 0, pictureBytes_ = 0;
    std::size_t styleSheetsFetching_ = 0;  // in flight or queued
    bool styleSheetsChanged_ = false;
    // Layouts taken for the page, and the one (by that count) whose pictures were asked for.
    std::uint64_t layoutsTaken_ = 0, picturesAdmitted_ = 0;
    std::size_t picturesPending_ = 0;      // handed over and not yet answered
    std::shared_ptr<Fetch> mainFetch_;
    std::map<std::string, std::shared_ptr<Fetch>> fetches_; // sub-resources in flight or queued
    std::deque<std::shared_ptr<Fetch>> queuedFetches_;      // in the order they were asked for
    int runningFetches_ = 0;
    double laidOutWidth_ = -1;
    detail::LayoutPacer pacer_;
    std::shared_ptr<Timer> pacedLayout_; // asks for the layout a picture's change waits for
    // The tiles last asked for; asked again only for another version, scale or place.
    struct PaintAsked {
        std::uint64_t serial = 0, version = 0;
        double scale = 0;
        Rect rect;
        // Asked with a layout not yet answered (the page's first screen): its tiles are of that
        // layout's version, which the answer tells.
        std::uint64_t afterLayout = 0;
    } paintAsked_;
    // How long a draw under a manual clock waits for its tiles, in real time.
    static constexpr double kTileWaitSeconds = 120;
    std::shared_ptr<PageView> pageView_;
    std::vector<std::shared_ptr<VideoBox>> videoBoxes_;
    std::vector<Page> history_;
    std::vector<std::string> scripts_;
    bool scalesPageToFit_ = false;
    std::shared_ptr<ScrollView> scrollView_;
    std::shared_ptr<Label> message_;
};

} // namespace platform
