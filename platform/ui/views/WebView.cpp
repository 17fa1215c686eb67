#include "platform/ui/views/WebView.h"

#include "platform/ui/Screen.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/app/UrlOpener.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/WebVideoPlayer.h"
#include "platform/ui/web/PageProcess.h"

#include "platform/foundation/Services.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/data/Url.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/threads/Timer.h"
#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Context.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/core/Log.h"
#include "platform/core/Utf16.h"
#include "platform/net/UrlConnection.h"
#include "platform/net/UrlError.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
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

// The page's text as UTF-8: a UTF-16 page (its byte-order mark says which way round) is converted,
// and UTF-8's mark dropped; the engine reads UTF-8 only.
std::string pageText(std::string bytes) {
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
        return bytes.substr(3);
    const bool little = bytes.rfind("\xFF\xFE", 0) == 0, big = bytes.rfind("\xFE\xFF", 0) == 0;
    if (!little && !big)
        return bytes;
    std::u16string units;
    units.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
        const auto first = static_cast<unsigned char>(bytes[i]), second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(static_cast<char16_t>(little ? first | second << 8 : first << 8 | second));
    }
    return utf16ToUtf8(units);
}

// The scheme of an absolute address in lower case: letters, digits, "+", "-" and "." before the
// first ":" ("" when it has none). Read from the text: "tel:+49 30 1234" is no valid URL.
std::string schemeOf(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0])))
        return {};
    std::string scheme;
    for (std::size_t i = 0; i < colon; ++i) {
        const auto c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
            return {};
        scheme += static_cast<char>(std::tolower(c));
    }
    return scheme;
}

// The schemes the program's bundle claims (its Info.plist's URL types).
bool isOwnScheme(const std::string& scheme) {
    const auto types = Bundle::main().objectForInfoDictionaryKey("CFBundleURLTypes");
    if (!types || !types->isArray())
        return false;
    for (const auto& type : *types->array())
        if (const auto* schemes = type["CFBundleURLSchemes"].array())
            for (const auto& own : *schemes)
                if (const auto* text = own.string(); text && schemeOf(*text + ":") == scheme)
                    return true;
    return false;
}

// A clicked link the view does not show itself goes where a browser sends it: the program's own
// scheme to the program, a script to nowhere (none runs), any other (mail, a phone number) to the
// desktop's opener, which knows what opens it (the installed schemes only say which apps a phone
// holds).
void openElsewhere(const std::string& url, const std::string& scheme) {
    if (scheme == "javascript")
        return;
    if (isOwnScheme(scheme)) {
        Application::shared().handleOpenURL(url);
        return;
    }
    auto opener = Services::get<UrlOpener>();
    if (!opener || !opener->openUrl(url))
        Log::warning("no program took the link " + url);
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
        // A sheet or picture takes its bytes from the page's total as they come.
        auto owner = owner_.lock();
        if (kind_ != Resource::document && (!owner || !owner->takeRoom(kind_, data.size()))) {
            deliver(std::nullopt, webError(-1103, "past the page's total", url_));
            return;
        }
        data_.append(reinterpret_cast<const char*>(data.data()), data.size());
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
    void deliver(std::optional<std::string> body, std::optional<Error> error) {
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
    std::string data_;
    bool started_ = false;
    bool delivered_ = false;
};

// ---- the page's content view inside the scroll view: the tiles the helper painted

class WebView::PageView final : public View {
public:
    // More than a tablet's screen and the rows above and below it.
    static constexpr std::size_t kMaxTiles = 48;

    explicit PageView(std::weak_ptr<WebView> owner) : owner_(std::move(owner)) { setOpaque(false); }

    // A new page: nothing of the last one is drawn.
    void clear() {
        tiles_.clear();
        version_ = 0;
        setNeedsDisplay();
    }
    // The page's drawing changed: its tiles are painted again, the old ones drawn until then.
    void setVersion(std::uint64_t version) {
        version_ = version;
        setNeedsDisplay();
    }
    std::uint64_t version() const { return version_; }

    void tileArrived(std::uint64_t version, double scale, long row, long column, std::shared_ptr<Image> image) {
        if (version != version_)
            return;
        tiles_[{scale, row, column}] = {std::move(image), version, ++clock_};
        while (tiles_.size() > kMaxTiles) {
            auto oldest = std::min_element(tiles_.begin(), tiles_.end(), [](const auto& a, const auto& b) {
                return a.second.lastUse < b.second.lastUse;
            });
            tiles_.erase(oldest);
        }
        setNeedsDisplay();
    }

    // How the tiles of visible are in at a scale: all of this version, all but some of an older
    // one, or not all.
    enum class Coverage { current, stale, missing };
    Coverage coverage(double scale, const Rect& visible, Size pageSize) const {
        Coverage found = Coverage::current;
        forEachTile(visible, pageSize, [&](long row, long column) {
            const auto it = tiles_.find({scale, row, column});
            if (it == tiles_.end())
                found = Coverage::missing;
            else if (it->second.version != version_ && found == Coverage::current)
                found = Coverage::stale;
        });
        return found;
    }

    void draw(Context& context, const Rect& rect) override {
        auto owner = owner_.lock();
        if (!owner || !owner->layout_)
            return;
        const Rect visible = rect.intersection(context.clipBoundingBox());
        if (visible.isEmpty())
            return;
        const double scale = context.scale();
        const Size pageSize = bounds().size;
        // Under a manual clock there is no later frame: the draw waits for its tiles, but for a
        // page being laid out anew, whose kept tiles are drawn until the new layout is taken.
        if (const Coverage has = coverage(scale, visible, pageSize); has != Coverage::current)
            owner->requestTiles(scale, visible,
                                Clock::shared().isManual() && (has == Coverage::missing || !owner->wantedLayout_));
        context.save();
        context.setInterpolation(Interpolation::none); // tiles are drawn pixel for pixel
        forEachTile(visible, pageSize, [&](long row, long column) {
            auto it = tiles_.find({scale, row, column});
            if (it == tiles_.end())
                return;
            it->second.lastUse = ++clock_;
            const Point origin{column * kPageTileWidth, row * kPageTileHeight};
            context.drawImage(*it->second.image, Rect{origin, it->second.image->size()});
        });
        context.restore();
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
    struct Key {
        double scale;
        long row, column;
        auto operator<=>(const Key&) const = default;
    };
    struct Tile {
        std::shared_ptr<Image> image;
        std::uint64_t version = 0;
        std::uint64_t lastUse = 0;
    };

    template <typename Visit> static void forEachTile(const Rect& visible, Size pageSize, Visit visit) {
        if (pageSize.width <= 0 || pageSize.height <= 0)
            return;
        const long rows = static_cast<long>(std::ceil(pageSize.height / kPageTileHeight));
        const long columns = static_cast<long>(std::ceil(pageSize.width / kPageTileWidth));
        const long firstRow = static_cast<long>(std::floor(std::max(0.0, visible.minY()) / kPageTileHeight));
        const long lastRow = std::min(rows - 1, static_cast<long>(std::floor(std::max(0.0, visible.maxY() - 0.001) / kPageTileHeight)));
        const long firstColumn = static_cast<long>(std::floor(std::max(0.0, visible.minX()) / kPageTileWidth));
        const long lastColumn =
            std::min(columns - 1, static_cast<long>(std::floor(std::max(0.0, visible.maxX() - 0.001) / kPageTileWidth)));
        for (long row = firstRow; row <= lastRow; ++row)
            for (long column = firstColumn; column <= lastColumn; ++column)
                visit(row, column);
    }

    std::weak_ptr<WebView> owner_;
    std::map<Key, Tile> tiles_;
    std::uint64_t version_ = 0;
    std::uint64_t clock_ = 0;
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
    // The first page starts on a helper that is ready.
    PageProcess::prepare();
}

std::shared_ptr<WebView> WebView::create(const Rect& frame) {
    return std::make_shared<WebView>(frame);
}

std::shared_ptr<ScrollView> WebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = ScrollView::create(bounds());
        scrollView_->setBackgroundColor(Color::clear());
        pageView_ = std::make_shared<PageView>(weakAs<WebView>());
        scrollView_->addSubview(pageView_);
        addSubview(scrollView_);
        if (message_)
            bringSubviewToFront(message_);
    }
    return scrollView_;
}

Size WebView::documentSize() const {
    return layout_ ? layout_->size : Size{};
}

void WebView::layoutSubviews() {
    if (scrollView_)
        scrollView_->setFrame(bounds());
    if (message_)
        message_->setFrame(bounds().insetBy(16, 0));
    if (!layout_)
        return;
    if (bounds().size.width != laidOutWidth_) {
        // The page keeps its layout on screen until the one for the new width is in.
        laidOutWidth_ = bounds().size.width;
        requestLayout(false);
        return;
    }
    if (!needsLayout_)
        return;
    // Pictures that arrived since the last layout are laid out together, and while they keep
    // coming at most once per interval; the kept layout draws them in between.
    const double wait = pacer_.delayAt(Clock::shared().monotonic());
    if (wait <= 0) {
        requestLayout(false);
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
    page_.reset(); // its helper ends now; nothing it said is told
}

bool WebView::pageWorkRunning() {
    return PageProcess::working() > 0;
}

void WebView::prepareForPages() {
    PageProcess::prepare();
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

void WebView::closePage() {
    page_.reset();
    layout_.reset();
    version_ = 0;
    needsLayout_ = false;
    wantedLayout_ = 0;
    parseSerial_ = 0;
    pageEnded_ = false;
    picturesPending_ = 0;
    paintAsked_ = {};
    if (pageView_)
        pageView_->clear();
    showCanvas(std::nullopt);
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
    // A page not yet shown is given up with its helper; a page shown keeps its helper for its
    // tiles, and what it still works on is never taken.
    if (!layout_)
        closePage();
    wantedLayout_ = 0;
    const bool interrupted = loading_ && started_;
    loading_ = started_ = false;
    if (interrupted)
        if (auto d = delegate())
            d->didFailLoadWithError(*this, webError(UrlError::Cancelled, "cancelled", url_));
}

void WebView::cancelFetches() {
    mainFetch_.reset();
    fetches_.clear();
    queuedFetches_.clear();
    runningFetches_ = 0;
    styleSheetsFetching_ = 0;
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
    // A link to what the view does not show leaves the page shown as it is.
    if (const std::string scheme = schemeOf(page.url);
        !page.isHtml && type == WebViewNavigationType::linkClicked && !scheme.empty() && scheme != "http" &&
        scheme != "https" && scheme != "file" && scheme != "about") {
        openElsewhere(page.url, scheme);
        return;
    }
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
        bool tooLarge = false;
        auto bytes = readLocal(page.url, &tooLarge);
        if (!bytes) {
            fail(tooLarge ? webError(UrlError::DataLengthExceedsMaximum, "The document exceeds the maximum size", page.url)
                          : webError(-1102, "The file cannot be read", page.url));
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
    if (error.code != UrlError::Cancelled) {
        // The page before is not left under the message: its words would read as the failed one's.
        for (const auto& box : videoBoxes_)
            box->remove();
        videoBoxes_.clear();
        closePage();
        title_ = url_;
        showSize({});
        showMessage(error);
    }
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
std::optional<std::string> WebView::readLocal(const std::string& url, bool* tooLarge, std::size_t most) const {
    const auto parsed = Url::parse(url);
    if (!parsed || !parsed->isFileUrl())
        return std::nullopt;
    auto cannotRead = [&](int error) -> std::optional<std::string> {
        Log::warning("cannot read the page file " + parsed->path() + ": " + std::strerror(error));
        return std::nullopt;
    };
    std::ifstream in(parsed->path(), std::ios::binary);
    if (!in)
        return cannotRead(errno);
    std::string bytes;
    std::error_code error;
    const auto size = std::filesystem::file_size(parsed->path(), error);
    auto over = [&] {
        if (tooLarge)
            *tooLarge = true;
        return std::nullopt;
    };
    if (!error) {
        if (size > most)
            return over();
        bytes.resize(size);
        in.read(bytes.data(), static_cast<std::streamsize>(size));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A file that grew since its size was read is read on, within the cap.
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (bytes.size() + static_cast<std::size_t>(in.gcount()) > most)
            return over();
        bytes.append(buffer, static_cast<std::size_t>(in.gcount()));
    }
    // A folder opens but reads nothing: that is no page either.
    if (in.bad() || (bytes.empty() && std::filesystem::is_directory(parsed->path(), error)))
        return cannotRead(in.bad() ? EIO : EISDIR);
    return bytes;
}

void WebView::commit(const Page& page, std::string html, const std::string& documentUrl, bool addToHistory) {
    html = pageText(std::move(html));
    // The page shown goes, and its movies stop with it.
    for (const auto& box : videoBoxes_)
        box->remove();
    videoBoxes_.clear();
    html_ = std::make_shared<const std::string>(std::move(html));
    documentUrl_ = documentUrl;
    if (addToHistory)
        history_.push_back(page);
    styleSheetsAsked_.clear();
    picturesAsked_.clear();
    styleSheetBytes_ = pictureBytes_ = 0;
    styleSheetsChanged_ = false;
    layoutsTaken_ = picturesAdmitted_ = 0;
    pendingFragment_ = fragmentOf(page.url);
    pacer_.reset();
    // The page shown goes now, also when the new one takes a while to come in.
    closePage();
    title_ = url_;
    showSize({});
    openPage();
    pump();
}

void WebView::openPage() {
    scrollView(); // the page is the scroll view's content
    auto weak = weakAs<WebView>();
    page_ = PageProcess::start(
        [weak](const PageAnswer& answer) {
            if (auto self = weak.lock())
                self->answered(answer);
        },
        [weak](const std::string& why) {
            if (auto self = weak.lock())
                self->helperEnded(why);
        });
    // The page's address, then the page itself, which the helper reads from the view's own copy.
    page_->send(encodePage(PageOpen{documentUrl_, PageBody::of(html_)}));
    laidOutWidth_ = bounds().size.width;
    requestLayout(true);
    requestFirstScreen();
}

void WebView::requestLayout(bool parse) {
    if (!page_ || pageEnded_)
        return;
    pacer_.laidOut(Clock::shared().monotonic());
    // The layout has every picture handed over so far.
    needsLayout_ = false;
    const auto side = [](double points) { return std::clamp(points, 0.0, PageBounds::kMaxViewSide); };
    wantedLayout_ = page_->send(encodePage(PageLayoutRequest{side(laidOutWidth_), side(bounds().size.height), parse}));
    if (parse)
        parseSerial_ = wantedLayout_;
}

void WebView::answered(const PageAnswer& answer) {
    switch (answer.kind) {
    case PageMessageKind::laidOut:
        laidOut(answer);
        return;
    case PageMessageKind::pictureSet: {
        const auto& set = *answer.pictureSet;
        picturesPending_ -= std::min<std::size_t>(picturesPending_, 1);
        if (set.version > version_ && layout_) {
            version_ = set.version;
            if (pageView_)
                pageView_->setVersion(set.version);
        }
        // Only a picture that moves something is laid out again, before the next frame.
        if (set.needsLayout && layout_) {
            needsLayout_ = true;
            setNeedsLayout();
        }
        if (loading_)
            pump();
        return;
    }
    case PageMessageKind::tile:
        if (pageView_)
            pageView_->tileArrived(answer.tile->version, answer.tile->scale, answer.tile->row, answer.tile->column,
                                   answer.tile->image);
        return;
    case PageMessageKind::log:
        Log::log(static_cast<LogLevel>(answer.log->level), answer.log->text);
        return;
    default:
        return;
    }
}

void WebView::laidOut(const PageAnswer& answer) {
    // Only the layout last asked for is taken; the others are not even read (the reader passes
    // over those older than the newest asked for).
    const bool taken = answer.serial == wantedLayout_ && answer.layout && !answer.layout->superseded;
    if (paintAsked_.afterLayout == answer.serial) {
        // The tiles asked with this layout are of its version; of none when it was not done.
        if (taken)
            paintAsked_.version = answer.layout->version;
        else
            paintAsked_ = {};
        paintAsked_.afterLayout = 0;
    }
    if (!taken)
        return;
    wantedLayout_ = 0;
    const auto& layout = answer.layout;
    if (layout->unshowable) {
        // Nothing of it can be shown: the load fails and says so.
        Log::warning("a page of " + std::to_string(html_->size()) + " bytes is not shown: it cannot be prepared");
        closePage();
        showSize({});
        if (loading_) {
            ++generation_;
            fail(webError(UrlError::CannotParseResponse, "the page cannot be shown", url_));
        }
        return;
    }
    version_ = layout->version;
    needsLayout_ = needsLayout_ || layout->needsLayout;
    layout_ = layout;
    ++layoutsTaken_;
    if (pageView_)
        pageView_->setVersion(version_);
    title_ = layout_->title.empty() ? url_ : layout_->title;
    showCanvas(layout_->canvasColor);
    showSize(layout_->size);
    if (needsLayout_)
        setNeedsLayout();
    if (loading_) {
        admit(layout_->styleSheetUrls, Resource::styleSheet);
        pump(); // the finished page may have waited for this layout
    }
}

void WebView::helperEnded(const std::string& why) {
    if (pageEnded_)
        return;
    pageEnded_ = true;
    if (!loading_ && layout_) {
        Log::warning("a page's helper " + why + ": what was drawn stays");
        return;
    }
    Log::warning("a page of " + std::to_string(html_->size()) + " bytes is not shown: its helper " + why);
    closePage();
    pageEnded_ = true;
    showSize({});
    if (loading_) {
        ++generation_;
        fail(webError(UrlError::CannotParseResponse, "the page cannot be shown", url_));
    }
}

void WebView::showCanvas(std::optional<std::uint32_t> argb) {
    // The root's background fills the view, also below a short page (as a browser paints its
    // canvas); without one the view's own background shows, as its owner set it.
    if (!scrollView_)
        return;
    Color color = Color::clear();
    if (argb)
        color = Color::rgba(double((*argb >> 16) & 0xFF) / 255, double((*argb >> 8) & 0xFF) / 255,
                            double(*argb & 0xFF) / 255, double(*argb >> 24) / 255);
    scrollView_->setBackgroundColor(color);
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
    if (!pageView_)
        return;
    static const std::vector<PageLayout::Video> none;
    const auto& videos = layout_ ? layout_->videos : none;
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

void WebView::pump() {
    // A page still without its layout, or being parsed again with new style sheets, comes back
    // here with its answer; so does the last sheet to arrive.
    if (!loading_ || !layout_ || !page_ || pageEnded_ || (wantedLayout_ && wantedLayout_ == parseSerial_) ||
        styleSheetsFetching_ > 0)
        return;
    const std::uint64_t generation = generation_;
    if (styleSheetsChanged_) {
        // New sheets change the whole page, and may import more sheets.
        styleSheetsChanged_ = false;
        requestLayout(true);
        return;
    }
    // Each layout's pictures are asked for once (a picture read from a file is handed over at once).
    if (picturesAdmitted_ != layoutsTaken_) {
        const auto layout = layout_;
        picturesAdmitted_ = layoutsTaken_;
        admit(layout->imageUrls, Resource::image);
    }
    if (!fetches_.empty() || picturesPending_ > 0 || generation != generation_ || !layout_)
        return;
    if (needsLayout_ || wantedLayout_) {
        if (!wantedLayout_)
            requestLayout(false);
        return; // the finished page's layout comes back here
    }
    if (!pendingFragment_.empty()) {
        if (auto top = layout_->anchorTop(pendingFragment_); top && scrollView_)
            scrollView_->setContentOffset({0, std::min(*top, scrollView_->maximumContentOffset().y)});
        pendingFragment_.clear();
    }
    loading_ = started_ = false;
    auto self = sharedAs<WebView>();
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

void WebView::admit(const std::vector<std::string>& urls, Resource kind) {
    // Every address counts, fetched or not: a helper that names thousands of new ones in each
    // layout costs the page its pictures, not the program its time.
    auto& asked = kind == Resource::styleSheet ? styleSheetsAsked_ : picturesAsked_;
    const std::size_t most = kind == Resource::styleSheet ? kMaxStyleSheetsAPage : kMaxPicturesAPage;
    for (const auto& url : urls) {
        if (asked.size() >= most)
            return;
        if (asked.insert(url).second)
            fetch(url, kind);
    }
}

std::size_t WebView::roomLeft(Resource kind) const {
    const std::size_t used = kind == Resource::styleSheet ? styleSheetBytes_ : pictureBytes_;
    const std::size_t total = kind == Resource::styleSheet ? kMaxStyleSheetBytes : kMaxPictureBytes;
    return std::min(kMaxDocumentBytes, total - std::min(used, total));
}

bool WebView::takeRoom(Resource kind, std::size_t bytes) {
    if (bytes > roomLeft(kind))
        return false;
    (kind == Resource::styleSheet ? styleSheetBytes_ : pictureBytes_) += bytes;
    return true;
}

void WebView::styleSheetArrived(const std::string& url, std::optional<std::string> text) {
    styleSheetsChanged_ = true;
    if (!page_ || pageEnded_)
        return;
    // Handed over as it came, not kept: the helper has it now.
    const auto sheet = std::make_shared<const std::string>(text ? std::move(*text) : std::string());
    page_->send(encodePage(PageStyleSheet{url, PageBody::of(sheet)}));
}

void WebView::pictureArrived(const std::string& url, std::optional<std::string> bytes) {
    if (!page_ || pageEnded_)
        return;
    // Decoded in the helper, off this thread and within its limits.
    const bool fetched = bytes.has_value();
    const auto body = std::make_shared<const std::string>(bytes ? std::move(*bytes) : std::string());
    page_->send(encodePage(PagePicture{url, fetched, PageBody::of(body)}));
    ++picturesPending_;
}

void WebView::fetch(const std::string& url, Resource kind) {
    auto store = [&](std::optional<std::string> body) {
        if (kind == Resource::styleSheet)
            styleSheetArrived(url, std::move(body));
        else
            pictureArrived(url, std::move(body));
    };
    const auto parsed = Url::parse(url);
    if (parsed && parsed->isFileUrl()) {
        // Local files are read at once, within what is left of the page's total; a page from the
        // network gets none of them.
        auto body = remote_ ? std::nullopt : readLocal(url, nullptr, roomLeft(kind));
        if (body)
            takeRoom(kind, body->size());
        store(std::move(body));
        return;
    }
    if (!isRemote(parsed)) {
        store(std::nullopt);
        return;
    }
    auto fetch = std::make_shared<Fetch>(weakAs<WebView>(), url, kind, generation_);
    fetches_[url] = fetch;
    queuedFetches_.push_back(std::move(fetch));
    if (kind == Resource::styleSheet)
        ++styleSheetsFetching_;
    startQueuedFetches();
}

void WebView::startQueuedFetches() {
    // Started in the order they were asked for; their answers come in any order.
    while (runningFetches_ < kMaxParallelFetches && !queuedFetches_.empty()) {
        auto fetch = std::move(queuedFetches_.front());
        queuedFetches_.pop_front();
        ++runningFetches_;
        fetch->begin();
    }
}

void WebView::fetchFinished(Fetch& fetch, std::optional<std::string> body, const std::optional<Error>& error) {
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
        commit(page, std::move(*body), url_, std::exchange(historyPending_, false));
        return;
    }
    const auto it = fetches_.find(fetch.url());
    if (it == fetches_.end() || it->second.get() != &fetch)
        return;
    auto keep = it->second;
    fetches_.erase(it);
    --runningFetches_;
    if (fetch.kind() == Resource::styleSheet) {
        --styleSheetsFetching_;
        styleSheetArrived(fetch.url(), std::move(body));
    } else {
        pictureArrived(fetch.url(), std::move(body));
    }
    startQueuedFetches();
    pump();
}

std::optional<Error> WebView::httpError() const {
    if (httpStatus_ == 0 || (httpStatus_ >= 200 && httpStatus_ <= 299))
        return std::nullopt;
    return httpStatusError(httpStatus_, url_);
}

std::string WebView::linkAtPoint(Point point) const {
    if (!layout_)
        return {};
    const Point offset = scrollView_ ? scrollView_->contentOffset() : Point{};
    return layout_->linkAt({point.x + offset.x, point.y + offset.y});
}

void WebView::tapped(Point pointInDocument) {
    if (!layout_)
        return;
    if (auto link = layout_->linkAt(pointInDocument); !link.empty())
        followLink(link);
}

bool WebView::scrollToFragment(const std::string& url) {
    const auto hash = url.find('#');
    if (hash == std::string::npos || !layout_ || withoutFragment(url) != withoutFragment(url_.empty() ? documentUrl_ : url_))
        return false;
    url_ = url;
    if (auto top = layout_->anchorTop(fragmentOf(url)); top && scrollView_)
        scrollView_->setContentOffset({0, std::max(0.0, std::min(*top, scrollView_->maximumContentOffset().y))});
    return true;
}

void WebView::requestFirstScreen() {
    if (!page_ || pageEnded_ || !wantedLayout_)
        return;
    const Point offset = scrollView_ ? scrollView_->contentOffset() : Point{};
    const Rect seen = Rect::make(std::max(0.0, offset.x), std::max(0.0, offset.y), bounds().size.width,
                                 bounds().size.height);
    if (seen.isEmpty())
        return;
    // The helper paints what the view shows as soon as it has laid the page out, before the
    // pictures it is then given and without waiting for the layout's answer to come and go; the
    // row below follows. A draw at another scale or place asks again.
    const double scale = Screen::mainScreen().scale();
    const double below = (std::floor((seen.maxY() - 0.001) / kPageTileHeight) + 1) * kPageTileHeight;
    const Rect band = Rect::make(seen.minX(), below, seen.width(), kPageTileHeight);
    const std::uint64_t serial = sendPaint(scale, seen);
    sendPaint(scale, band);
    paintAsked_ = {serial, 0, scale, seen.unionWith(band), wantedLayout_};
}

std::uint64_t WebView::sendPaint(double scale, const Rect& rect) {
    return page_->send(encodePage(PagePaint{scale, rect}));
}

void WebView::requestTiles(double scale, const Rect& visible, bool wait) {
    if (!page_ || pageEnded_ || !layout_)
        return;
    const Rect page{{0, 0}, layout_->size};
    const Rect seen = visible.intersection(page);
    if (seen.isEmpty())
        return;
    const bool asked = paintAsked_.serial && !paintAsked_.afterLayout && paintAsked_.version == version_ &&
                       paintAsked_.scale == scale && paintAsked_.rect.contains(seen);
    if (!asked) {
        auto paint = [&](const Rect& rect) { return sendPaint(scale, rect); };
        // What is seen first, then the row of tiles above and the one below it, so a scroll finds
        // them painted without the first frame waiting for them.
        const std::uint64_t serial = paint(seen);
        const double firstRow = std::floor(seen.minY() / kPageTileHeight);
        const double lastRow = std::floor((seen.maxY() - 0.001) / kPageTileHeight);
        Rect around = seen;
        for (const double row : {firstRow - 1, lastRow + 1}) {
            const Rect band = Rect::make(seen.minX(), row * kPageTileHeight, seen.width(), kPageTileHeight).intersection(page);
            if (!band.isEmpty()) {
                paint(band);
                around = around.unionWith(band);
            }
        }
        paintAsked_ = {serial, version_, scale, around};
    }
    if (wait)
        page_->waitUntilAnswered(paintAsked_.serial, kTileWaitSeconds);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    scripts_.push_back(script);
    return {};
}

} // namespace platform

