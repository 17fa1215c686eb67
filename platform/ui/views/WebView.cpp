#include "platform/ui/views/WebView.h"

#include "platform/ui/detail/HtmlDocument.h"
#include "platform/ui/detail/HtmlLayoutWorker.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/WebVideoPlayer.h"

#include "platform/foundation/Services.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlError.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <utility>

namespace platform {

namespace {

constexpr const char* kStatusCodeKey = "statusCode";

bool isRemote(const std::optional<Url>& url) {
    return url && (url->scheme() == "http" || url->scheme() == "https");
}

std::string withoutFragment(const std::string& url) {
    return url.substr(0, url.find('#'));
}

std::string fragmentOf(const std::string& url) {
    const auto hash = url.find('#');
    if (hash == std::string::npos)
        return {};
    return Url::percentDecode(url.substr(hash + 1)).value_or(url.substr(hash + 1));
}

Error webError(std::int64_t code, const std::string& description, const std::string& url) {
    return UrlError::make(static_cast<UrlError::Code>(code), description, url);
}

Error httpStatusError(int status, const std::string& url) {
    Error error = webError(status, "HTTP status " + std::to_string(status), url);
    error.userInfo.set(kStatusCodeKey, static_cast<std::int64_t>(status));
    return error;
}

} // namespace

// ---- one fetch over the network

class WebView::Fetch final : public UrlConnectionDelegate, public std::enable_shared_from_this<Fetch> {
public:
    Fetch(std::weak_ptr<WebView> owner, std::string url, Resource kind, std::uint64_t generation)
        : owner_(std::move(owner)), url_(std::move(url)), kind_(kind), generation_(generation) {}

    const std::string& url() const { return url_; }
    Resource kind() const { return kind_; }
    std::uint64_t generation() const { return generation_; }
    bool isStarted() const { return started_; }

    void begin() {
        started_ = true;
        connection_ = UrlConnection::create(UrlRequest(url_), weak_from_this());
        if (!connection_)
            deliver(std::nullopt, webError(UrlError::BadUrl, "bad URL", url_));
    }

    std::optional<UrlRequest> connectionWillSendRequest(UrlConnection&, const UrlRequest& request,
                                                        const HttpResponse&) override {
        auto owner = owner_.lock();
        if (!owner || delivered_)
            return std::nullopt;
        const bool allowed = kind_ == Resource::document ? owner->redirectAllowed(request.url)
                                                         : isRemote(Url::parse(request.url));
        if (!allowed)
            deliver(std::nullopt, webError(UrlError::Cancelled, "redirect refused", request.url));
        return allowed ? std::optional<UrlRequest>(request) : std::nullopt;
    }

    void connectionDidReceiveResponse(UrlConnection&, const HttpResponse& response) override {
        status_ = response.statusCode;
        finalUrl_ = response.url;
        if (auto length = response.valueForHeaderField("Content-Length")) {
            char* end = nullptr;
            const unsigned long long declared = std::strtoull(length->c_str(), &end, 10);
            if (end != length->c_str() && declared > kMaxDocumentBytes)
                deliver(std::nullopt, webError(-1103, "resource exceeds maximum size", url_));
        }
        data_.clear();
    }

    void connectionDidReceiveData(UrlConnection&, const Data& data) override {
        if (delivered_)
            return;
        if (data_.size() + data.size() > kMaxDocumentBytes) {
            deliver(std::nullopt, webError(-1103, "resource exceeds maximum size", url_));
            return;
        }
        data_.insert(data_.end(), data.begin(), data.end());
    }

    void connectionDidFailWithError(UrlConnection&, const Error& error) override { deliver(std::nullopt, error); }

    void connectionDidFinishLoading(UrlConnection&) override {
        // A server's error page is shown as the page, as browsers do; an error answer without a
        // body, and any error answer for a style sheet or a picture, fails.
        const bool errorPage = kind_ == Resource::document && status_ > 0 && !data_.empty();
        if ((status_ < 200 || status_ > 299) && !errorPage) {
            deliver(std::nullopt, httpStatusError(status_, url_));
            return;
        }
        deliver(std::move(data_), std::nullopt);
    }

    const std::string& finalUrl() const { return finalUrl_.empty() ? url_ : finalUrl_; }
    int status() const { return status_; }

private:
    // Reported on a later turn, so the connection is never dropped inside its own callback.
    void deliver(std::optional<Data> body, std::optional<Error> error) {
        if (delivered_)
            return;
        delivered_ = true;
        RunLoop::main().post([self = shared_from_this(), body = std::move(body), error = std::move(error)]() mutable {
            if (auto owner = self->owner_.lock())
                owner->fetchFinished(*self, std::move(body), error);
        });
    }

    std::weak_ptr<WebView> owner_;
    std::string url_;
    std::string finalUrl_;
    Resource kind_;
    std::uint64_t generation_;
    std::shared_ptr<UrlConnection> connection_;
    int status_ = 0;
    Data data_;
    bool started_ = false;
    bool delivered_ = false;
};

// ---- the page's content view inside the scroll view

class WebView::PageView final : public View {
public:
    explicit PageView(std::weak_ptr<WebView> owner) : owner_(std::move(owner)) { setOpaque(false); }

    void setDocument(std::shared_ptr<detail::HtmlDocument> document) {
        document_ = std::move(document);
        setNeedsDisplay();
    }

    void draw(Context& context, const Rect& rect) override {
        if (!document_)
            return;
        const Rect visible = rect.intersection(context.clipBoundingBox());
        if (!visible.isEmpty())
            document_->drawTiled(context, visible);
    }

    void touchesBegan(const TouchSet& touches, const Event&) override {
        if (!touches.empty())
            down_ = (*touches.begin())->locationInView(this);
        tracking_ = true;
    }
    void touchesCancelled(const TouchSet&, const Event&) override { tracking_ = false; }
    void touchesEnded(const TouchSet& touches, const Event&) override {
        if (!tracking_ || touches.empty())
            return;
        tracking_ = false;
        const Point up = (*touches.begin())->locationInView(this);
        if (std::hypot(up.x - down_.x, up.y - down_.y) > kTapSlop)
            return;
        if (auto owner = owner_.lock())
            owner->tapped(up);
    }

private:
    std::weak_ptr<WebView> owner_;
    std::shared_ptr<detail::HtmlDocument> document_;
    Point down_;
    bool tracking_ = false;
};

// ---- a <video>'s box: black, with a play button

class WebView::VideoBox final : public View {
public:
    // `url` is "" for a video the page may not play.
    explicit VideoBox(std::string url) : url_(std::move(url)) {
        setBackgroundColor(Color::black());
        setClipsToBounds(true);
    }

    static std::shared_ptr<VideoBox> create(std::string url) {
        auto box = std::make_shared<VideoBox>(std::move(url));
        box->play_ = Button::create(ButtonType::custom);
        box->play_->setTitle("\u25b6", ControlState::normal);
        box->play_->setTitleColor(Color::white(), ControlState::normal);
        box->play_->setTitleColor(Color::grey(0.7), ControlState::highlighted);
        box->play_->addAction(ControlEvent::touchUpInside, [weak = box->weakAs<VideoBox>()] {
            if (auto self = weak.lock())
                self->start();
        });
        box->addSubview(box->play_);
        return box;
    }

    const std::string& url() const { return url_; }

    // Taken off the page: its movie stops.
    void remove() {
        playback_.reset();
        removeFromSuperview();
    }

    void layoutSubviews() override {
        const Size size = bounds().size;
        const double side = std::max(24.0, std::min(size.width, size.height) * 0.4);
        play_->setFrame(Rect::make((size.width - side) / 2, (size.height - side) / 2, side, side));
        play_->titleLabel()->setFont(Font::systemFont(side * 0.6));
    }

private:
    void start() {
        auto player = Services::get<WebVideoPlayer>();
        if (url_.empty() || !player)
            return;
        playback_ = player->play(url_, sharedAs<VideoBox>(), [weak = weakAs<VideoBox>()] {
            if (auto self = weak.lock())
                self->ended();
        });
        if (!playback_)
            return;
        play_->setHidden(true);
        bringSubviewToFront(play_);
    }

    void ended() {
        play_->setHidden(false);
        bringSubviewToFront(play_);
    }

    std::string url_;
    std::shared_ptr<Button> play_;
    std::shared_ptr<void> playback_;
};

// ---- the view

WebView::WebView(const Rect& frame) : View(frame) {
    setBackgroundColor(Color::white());
    setOpaque(true);
}

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    return std::make_shared<WebView>(frame);
}

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = ScrollView::create(bounds());
        scrollView_->setBackgroundColor(Color::clear());
        pageView_ = std::make_shared<PageView>(weakAs<WebView>());
        pageView_->setDocument(document_);
        scrollView_->addSubview(pageView_);
        addSubview(scrollView_);
        if (message_)
            bringSubviewToFront(message_);
    }
    return scrollView_;
}

Size WebView::documentSize() const {
    return document_ ? document_->size() : Size{};
}

void WebView::layoutSubviews() {
    if (scrollView_)
        scrollView_->setFrame(bounds());
    if (!document_)
        return;
    if (message_)
        message_->setFrame(bounds().insetBy(16, 0));
    if (bounds().size.width != laidOutWidth_) {
        // The page keeps its layout on screen until the one for the new width is in.
        laidOutWidth_ = bounds().size.width;
        relayoutDocument();
        return;
    }
    if (!document_->needsLayout())
        return;
    // Pictures that arrived since the last layout are laid out together, and while they keep
    // coming at most once per interval; the kept layout draws them in between.
    const double wait = pacer_.delayAt(Clock::shared().monotonic());
    if (wait <= 0) {
        relayoutDocument();
        return;
    }
    if (pacedLayout_)
        return;
    pacedLayout_ = RunLoop::main().scheduleTimer(wait, Timer::Repeats::No, [weak = weakAs<WebView>()](Timer&) {
        if (auto self = weak.lock()) {
            self->pacedLayout_.reset();
            self->setNeedsLayout();
        }
    });
}

WebView::~WebView() {
    if (pacedLayout_)
        pacedLayout_->invalidate();
    layoutWorker_.reset(); // abandoned at once; its answer is never told
    dropDocument();
}

bool WebView::pageWorkRunning() {
    return detail::HtmlLayoutWorker::threadsWorking() > 0;
}

std::shared_ptr<Label> WebView::messageLabel() {
    if (!message_) {
        message_ = Label::create(bounds().insetBy(16, 0));
        message_->setBackgroundColor(Color::clear());
        message_->setTextColor(Color::grey(0.35));
        message_->setFont(Font::systemFont(17));
        message_->setTextAlignment(TextAlignment::center);
        message_->setNumberOfLines(0);
        message_->setLineBreakMode(LineBreakMode::wordWrap);
        message_->setUserInteractionEnabled(false);
        message_->setHidden(true);
        addSubview(message_);
    }
    return message_;
}

void WebView::showMessage(const Error& error) {
    const char* text = error.code == UrlError::DataLengthExceedsMaximum ? kTooLargeMessage
                       : error.code == UrlError::CannotParseResponse    ? kCannotShowMessage
                                                                        : kLoadFailedMessage;
    auto label = messageLabel();
    label->setText(Bundle::main().localizedString(text));
    label->setHidden(false);
    bringSubviewToFront(label);
}

void WebView::dropDocument() {
    if (pageView_)
        pageView_->setDocument(nullptr);
    detail::HtmlLayoutWorker::dispose(std::move(document_));
    document_.reset();
    documentCurrent_ = false;
}

void WebView::loadRequest(const std::string& url) {
    start({url, {}, {}, false}, WebViewNavigationType::other, true);
}

void WebView::loadHTMLString(std::string html, std::string baseURL) {
    Page page;
    page.url = baseURL.empty() ? "about:blank" : baseURL;
    page.html = std::move(html);
    page.baseURL = std::move(baseURL);
    page.isHtml = true;
    start(std::move(page), WebViewNavigationType::other, true);
}

void WebView::followLink(const std::string& url) {
    start({url, {}, {}, false}, WebViewNavigationType::linkClicked, true);
}

void WebView::reload() {
    if (!history_.empty())
        start(history_.back(), WebViewNavigationType::reload, false);
}

void WebView::goBack() {
    if (!canGoBack())
        return;
    history_.pop_back();
    start(history_.back(), WebViewNavigationType::backForward, false);
}

void WebView::stopLoading() {
    ++generation_;
    ++requestGeneration_;
    cancelFetches();
    // Work on the page is abandoned; a later layout starts a new worker.
    if (layoutWorker_ && layoutWorker_->busy()) {
        layoutWorker_.reset();
        wantedLayout_ = 0;
    }
    const bool interrupted = loading_ && started_;
    loading_ = started_ = false;
    if (interrupted)
        if (auto d = delegate())
            d->didFailLoadWithError(*this, webError(UrlError::Cancelled, "cancelled", url_));
}

void WebView::cancelFetches() {
    mainFetch_.reset();
    fetches_.clear();
}

void WebView::start(Page page, WebViewNavigationType type, bool addToHistory) {
    const std::uint64_t request = ++requestGeneration_;
    // The view is kept until its load is decided, as a page keeps its view while loading.
    RunLoop::main().post([self = sharedAs<WebView>(), page = std::move(page), type, request, addToHistory] {
        self->decide(page, type, request, addToHistory);
    });
}

void WebView::decide(const Page& page, WebViewNavigationType type, std::uint64_t request, bool addToHistory) {
    if (request != requestGeneration_)
        return; // replaced or stopped
    const auto parsed = Url::parse(page.url);
    // A page that came over the network never reaches into the machine's files.
    if (!page.isHtml && type == WebViewNavigationType::linkClicked && remote_ && parsed && parsed->isFileUrl())
        return;
    auto self = sharedAs<WebView>();
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, page.url, type).value_or(true))
        return;
    if (request != requestGeneration_)
        return; // the delegate started another load
    if (!page.isHtml && type == WebViewNavigationType::linkClicked && scrollToFragment(page.url))
        return;
    // From here the page shown is replaced: what its fetches bring is dropped.
    const std::uint64_t generation = ++generation_;
    cancelFetches();
    url_ = page.url;
    html_ = std::make_shared<const std::string>(page.html);
    baseURL_ = page.baseURL;
    loadType_ = type;
    if (message_)
        message_->setHidden(true);
    loading_ = started_ = true;
    httpStatus_ = 0;
    remote_ = !page.isHtml && isRemote(parsed);
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    if (generation != generation_ || request != requestGeneration_)
        return;
    if (page.isHtml) {
        commit(page, page.html, page.baseURL.empty() ? page.url : page.baseURL, addToHistory);
        return;
    }
    if (parsed && parsed->isFileUrl()) {
        const std::string path = parsed->path();
        if (!FileSystem::exists(path)) {
            fail(webError(-1100, "The requested URL was not found", page.url));
            return;
        }
        auto bytes = readLocal(page.url);
        if (!bytes) {
            fail(webError(UrlError::DataLengthExceedsMaximum, "The document exceeds the maximum size", page.url));
            return;
        }
        commit(page, std::move(*bytes), page.url, addToHistory);
        return;
    }
    if (remote_) {
        mainFetch_ = std::make_shared<Fetch>(weakAs<WebView>(), page.url, Resource::document, generation);
        mainFetch_->begin();
        // The page joins the history once its document is in.
        historyPending_ = addToHistory;
        return;
    }
    // Other schemes (about:blank) show an empty page.
    commit(page, {}, page.url, addToHistory);
}

void WebView::fail(const Error& error) {
    cancelFetches();
    loading_ = started_ = false;
    if (error.code != UrlError::Cancelled)
        showMessage(error);
    if (auto d = delegate())
        d->didFailLoadWithError(*this, error);
}

bool WebView::redirectAllowed(const std::string& url) {
    auto self = sharedAs<WebView>();
    const std::uint64_t generation = generation_, request = requestGeneration_;
    // The delegate sees every redirect, also one to an address the view will not fetch (an app's
    // own scheme carrying a result).
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, url, WebViewNavigationType::other).value_or(true))
        return false;
    if (!isRemote(Url::parse(url)))
        return false;
    return generation == generation_ && request == requestGeneration_;
}

// Read into one buffer of the file's size: an 8 MB page read in pieces and copied on cost the
// main thread its copies and their page faults several times over.
std::optional<std::string> WebView::readLocal(const std::string& url) const {
    const auto parsed = Url::parse(url);
    if (!parsed || !parsed->isFileUrl())
        return std::nullopt;
    std::ifstream in(parsed->path(), std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(parsed->path(), error);
    if (!error) {
        if (size > kMaxDocumentBytes)
            return std::nullopt;
        bytes.resize(size);
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A file that grew since its size was read is read on, within the cap.
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > kMaxDocumentBytes)
            return std::nullopt;
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

void WebView::commit(const Page& page, std::string html, const std::string& documentUrl, bool addToHistory) {
    // The page shown goes, and its movies stop with it.
    for (const auto& box : videoBoxes_)
        box->remove();
    videoBoxes_.clear();
    html_ = std::make_shared<const std::string>(std::move(html));
    documentUrl_ = documentUrl;
    if (addToHistory)
        history_.push_back(page);
    styleSheets_.clear();
    images_.clear();
    pictureBudget_ = detail::HtmlDocument::kMaxPictureBytes;
    styleSheetsChanged_ = false;
    pendingFragment_ = fragmentOf(page.url);
    pacer_.reset();
    // The page shown goes now, also when the new one takes a while to come in.
    dropDocument();
    title_ = url_;
    showSize({});
    buildDocument();
    pump();
}

void WebView::buildDocument() {
    layoutWorker_.reset();
    wantedLayout_ = 0;
    styleSheetsChanged_ = false;
    scrollView(); // the page is the scroll view's content
    // Parsed and laid out on the worker, so frames go on meanwhile; the copy shown (the page
    // before its newest style sheets), if any, stays until the new one is in.
    documentCurrent_ = false;
    laidOutWidth_ = bounds().size.width;
    relayoutDocument();
}

void WebView::relayoutDocument() {
    if (!layoutWorker_) {
        // On the worker: only posted, so the view is never released there.
        auto arrived = [weak = weakAs<WebView>()] {
            RunLoop::main().post([weak] {
                if (auto self = weak.lock())
                    self->layoutArrived();
            });
        };
        layoutWorker_ = std::make_unique<detail::HtmlLayoutWorker>(html_, documentUrl_, styleSheets_, arrived);
    }
    pacer_.laidOut(Clock::shared().monotonic());
    wantedLayout_ = layoutWorker_->request({images_, laidOutWidth_, bounds().size.height});
}

void WebView::layoutArrived() {
    auto done = layoutWorker_ ? layoutWorker_->take() : std::nullopt;
    if (done && done->serial == wantedLayout_) {
        wantedLayout_ = 0;
        // Pictures that came in while it was laid out join it before it is shown.
        for (const auto& [url, image] : images_)
            done->document->setImage(url, image);
        if (done->document->unshowable()) {
            // Nothing of it can be shown: the load fails and says so.
            layoutWorker_.reset();
            detail::HtmlLayoutWorker::dispose(std::move(done->document));
            dropDocument();
            showSize({});
            if (loading_) {
                ++generation_;
                fail(webError(UrlError::CannotParseResponse, "the page cannot be shown", url_));
            }
            return;
        }
        auto shown = std::exchange(document_, std::move(done->document));
        if (pageView_)
            pageView_->setDocument(document_);
        // The copy shown before is the worker's next, unless it is a page parsed before its
        // newest style sheets came in.
        if (documentCurrent_)
            layoutWorker_->recycle(std::move(shown));
        else
            detail::HtmlLayoutWorker::dispose(std::move(shown));
        documentCurrent_ = true;
        title_ = document_->title().empty() ? url_ : document_->title();
        showSize(document_->size());
        if (document_->needsLayout())
            setNeedsLayout();
    } else if (done) {
        layoutWorker_->recycle(std::move(done->document));
    }
    if (loading_)
        pump(); // the finished page may have waited for this layout
}

void WebView::showSize(Size size) {
    if (pageView_)
        pageView_->setFrame(Rect{{0, 0}, size});
    if (scrollView_)
        scrollView_->setContentSize(size);
    setNeedsDisplay();
    if (pageView_)
        pageView_->setNeedsDisplay();
    placeVideos();
}

void WebView::placeVideos() {
    if (!document_ || !pageView_)
        return;
    const auto videos = document_->videos();
    for (std::size_t i = 0; i < videos.size(); ++i) {
        std::string url = videos[i].url;
        const auto parsed = Url::parse(url);
        // A page from the network reaches no file, as its pictures do not.
        if (!isRemote(parsed) && (remote_ || !parsed || !parsed->isFileUrl()))
            url.clear();
        // A box keeps playing while its video stays where the page had it.
        if (i >= videoBoxes_.size() || videoBoxes_[i]->url() != url) {
            auto box = VideoBox::create(url);
            if (i < videoBoxes_.size()) {
                videoBoxes_[i]->remove();
                videoBoxes_[i] = box;
            } else {
                videoBoxes_.push_back(box);
            }
            pageView_->addSubview(box);
        }
        videoBoxes_[i]->setFrame(videos[i].frame);
    }
    while (videoBoxes_.size() > videos.size()) {
        videoBoxes_.back()->remove();
        videoBoxes_.pop_back();
    }
}

std::vector<std::shared_ptr<View>> WebView::videoBoxes() const {
    return {videoBoxes_.begin(), videoBoxes_.end()};
}

void WebView::pictureArrived() {
    // The page redraws as its pictures arrive, and is laid out again before the next frame only
    // when one of them moves something.
    if (document_->needsLayout())
        setNeedsLayout();
    if (pageView_)
        pageView_->setNeedsDisplay();
}

void WebView::pump() {
    if (!loading_ || !document_ || !documentCurrent_)
        return; // a long page's document comes back here from the worker
    const std::uint64_t generation = generation_;
    for (;;) {
        bool waiting = false;
        for (const auto& url : document_->styleSheetUrls())
            if (!styleSheets_.count(url)) {
                fetch(url, Resource::styleSheet);
                waiting = waiting || fetches_.count(url);
            }
        if (generation != generation_)
            return;
        if (waiting)
            return; // the last sheet to arrive comes back here
        if (!styleSheetsChanged_)
            break;
        // New sheets change the whole page, and may import more sheets.
        buildDocument();
        if (!documentCurrent_)
            return;
    }
    bool waiting = false;
    const std::size_t known = images_.size();
    for (const auto& url : document_->imageUrls())
        if (!images_.count(url)) {
            fetch(url, Resource::image);
            waiting = waiting || fetches_.count(url);
        }
    if (images_.size() != known)
        pictureArrived(); // pictures read from files are in at once
    if (waiting || !fetches_.empty() || generation != generation_)
        return;
    if (document_->needsLayout() || (layoutWorker_ && layoutWorker_->busy())) {
        if (!layoutWorker_ || !layoutWorker_->busy())
            relayoutDocument();
        return; // the finished page's layout comes back here
    }
    if (!pendingFragment_.empty()) {
        if (auto top = document_->anchorTop(pendingFragment_); top && scrollView_)
            scrollView_->setContentOffset({0, std::min(*top, scrollView_->maximumContentOffset().y)});
        pendingFragment_.clear();
    }
    loading_ = started_ = false;
    auto self = sharedAs<WebView>();
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::fetch(const std::string& url, Resource kind) {
    if (fetches_.count(url))
        return;
    auto store = [&](std::optional<std::string> body) {
        if (kind == Resource::styleSheet) {
            styleSheets_[url] = std::make_shared<const std::string>(body ? std::move(*body) : std::string());
            styleSheetsChanged_ = true;
        } else {
            auto image = body ? detail::HtmlDocument::decodeImage(Data(body->begin(), body->end()), pictureBudget_) : nullptr;
            images_[url] = image;
            document_->setImage(url, image);
        }
    };
    const auto parsed = Url::parse(url);
    if (parsed && parsed->isFileUrl()) {
        // Local files are read at once; a page from the network gets none of them.
        store(remote_ ? std::nullopt : readLocal(url));
        return;
    }
    if (!isRemote(parsed)) {
        store(std::nullopt);
        return;
    }
    fetches_[url] = std::make_shared<Fetch>(weakAs<WebView>(), url, kind, generation_);
    startQueuedFetches();
}

void WebView::startQueuedFetches() {
    int running = 0;
    for (const auto& [url, fetch] : fetches_)
        running += fetch->isStarted() ? 1 : 0;
    // Started in address order; their answers come in any order.
    for (const auto& [url, fetch] : fetches_) {
        if (running >= kMaxParallelFetches)
            break;
        if (!fetch->isStarted()) {
            fetch->begin();
            ++running;
        }
    }
}

void WebView::fetchFinished(Fetch& fetch, std::optional<Data> body, const std::optional<Error>& error) {
    if (fetch.generation() != generation_)
        return;
    auto self = sharedAs<WebView>();
    if (fetch.kind() == Resource::document) {
        if (mainFetch_.get() != &fetch)
            return;
        auto keep = std::move(mainFetch_);
        if (error || !body) {
            fail(error.value_or(webError(UrlError::Unknown, "load failed", fetch.url())));
            return;
        }
        Page page{fetch.url(), {}, {}, false};
        url_ = fetch.finalUrl();
        httpStatus_ = fetch.status();
        commit(page, std::string(body->begin(), body->end()), url_, std::exchange(historyPending_, false));
        return;
    }
    const auto it = fetches_.find(fetch.url());
    if (it == fetches_.end() || it->second.get() != &fetch)
        return;
    auto keep = it->second;
    fetches_.erase(it);
    if (fetch.kind() == Resource::styleSheet) {
        styleSheets_[fetch.url()] = std::make_shared<const std::string>(body ? std::string(body->begin(), body->end()) : std::string());
        styleSheetsChanged_ = true;
    } else {
        auto image = body ? detail::HtmlDocument::decodeImage(*body, pictureBudget_) : nullptr;
        images_[fetch.url()] = image;
        if (document_) {
            document_->setImage(fetch.url(), image);
            pictureArrived();
        }
    }
    startQueuedFetches();
    bool sheetsPending = false;
    for (const auto& [url, pending] : fetches_)
        sheetsPending = sheetsPending || pending->kind() == Resource::styleSheet;
    if (!sheetsPending)
        pump();
}

std::optional<Error> WebView::httpError() const {
    if (httpStatus_ == 0 || (httpStatus_ >= 200 && httpStatus_ <= 299))
        return std::nullopt;
    return httpStatusError(httpStatus_, url_);
}

std::string WebView::linkAtPoint(Point point) const {
    if (!document_)
        return {};
    const Point offset = scrollView_ ? scrollView_->contentOffset() : Point{};
    return document_->linkAt({point.x + offset.x, point.y + offset.y}).value_or("");
}

void WebView::tapped(Point pointInDocument) {
    if (!document_)
        return;
    if (auto link = document_->linkAt(pointInDocument))
        followLink(*link);
}

bool WebView::scrollToFragment(const std::string& url) {
    const auto hash = url.find('#');
    if (hash == std::string::npos || !document_ || withoutFragment(url) != withoutFragment(url_.empty() ? documentUrl_ : url_))
        return false;
    url_ = url;
    if (auto top = document_->anchorTop(fragmentOf(url)); top && scrollView_)
        scrollView_->setContentOffset({0, std::max(0.0, std::min(*top, scrollView_->maximumContentOffset().y))});
    return true;
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    scripts_.push_back(script);
    return {};
}

} // namespace platform
