/*
 * Models page loads without a network or a renderer. Each kind of load builds or reuses a page
 * record and passes it to start(), which posts finish() to the main run loop; finish() asks the
 * delegate, reads files, sets the title and updates the history. A generation counter shared by
 * start(), stopLoading() and finish() lets a newer load or a stop cancel one under way, so
 * finish() checks it again after delegate calls that precede more work.
 */
#include "platform/ui/WebView.h"

#include "platform/ui/ScrollView.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Url.h"
#include "platform/graphics/Context.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

// The text of the first <title> element, without surrounding white space.
std::string htmlTitle(const std::string& html) {
    // The search ignores case by using a lowered copy. Lowering byte by byte keeps the length, so
    // positions found in it also fit the original, from which the title is cut.
    std::string lower = html;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto open = lower.find("<title");
    if (open == std::string::npos)
        return {};
    // Skips attributes in the opening tag: the text begins after its closing bracket.
    const auto start = lower.find('>', open);
    const auto end = lower.find("</title", start == std::string::npos ? open : start);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    std::string title = html.substr(start + 1, end - start - 1);
    const auto first = title.find_first_not_of(" \t\r\n");
    const auto last = title.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : title.substr(first, last - first + 1);
}

} // namespace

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
        scrollView_->setUserInteractionEnabled(false);
        addSubview(scrollView_);
    }
    return scrollView_;
}

void WebView::layoutSubviews() {
    if (scrollView_)
        scrollView_->setFrame(bounds());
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
    // The last history entry is loaded again without being added, so reloading doesn't lengthen
    // the history. Before any recorded load it does nothing.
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
    // Makes a posted finish() stale, so it returns without calling the delegate.
    ++generation_;
    loading_ = false;
}

void WebView::start(Page page, WebViewNavigationType type, bool addToHistory) {
    // Two loads in the same turn get generations 1 and 2; the first finish() then sees 1 against 2
    // and gives up, so only the second page loads.
    const std::uint64_t generation = ++generation_;
    // The view is kept until its load is decided, as a page keeps its view while loading.
    RunLoop::main().post([self = sharedAs<WebView>(), page = std::move(page), type, generation,
                          addToHistory] { self->finish(page, type, generation, addToHistory); });
}

void WebView::finish(const Page& page, WebViewNavigationType type, std::uint64_t generation,
                     bool addToHistory) {
    if (generation != generation_)
        return; // replaced or stopped
    // No delegate, or one that gives no answer, allows the load. A refusal leaves the current
    // page's address and text as they were.
    if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, page.url, type).value_or(true))
        return;
    if (generation != generation_)
        return; // the delegate started another load
    url_ = page.url;
    html_ = page.html;
    baseURL_ = page.baseURL;
    loading_ = true;
    if (auto d = delegate())
        d->webViewDidStartLoad(*this);
    if (generation != generation_)
        return;
    const auto parsed = Url::parse(page.url);
    // Pages given as HTML skip the file check even when their base address is a file, since their
    // text is already here.
    if (!page.isHtml && parsed && parsed->isFileUrl() && !FileSystem::exists(parsed->path())) {
        loading_ = false;
        if (auto d = delegate())
            d->didFailLoadWithError(
                *this, Error::make("NSURLErrorDomain", -1100, "The requested URL was not found"));
        return;
    }
    // A file that exists but can't be read loads as an empty page, titled with its address.
    if (!page.isHtml && parsed && parsed->isFileUrl())
        html_ = FileSystem::readText(parsed->path()).value_or("");
    title_ = htmlTitle(html_);
    if (title_.empty())
        title_ = page.url;
    // Reached only by loads that were allowed, not replaced and not failed, so the history holds
    // no others.
    if (addToHistory)
        history_.push_back(page);
    // Cleared before the delegate is told, so isLoading() is already false inside
    // webViewDidFinishLoad.
    loading_ = false;
    setNeedsDisplay();
    if (auto d = delegate())
        d->webViewDidFinishLoad(*this);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    scripts_.push_back(script);
    return {};
}

void WebView::draw(Context& context, const Rect& rect) {
    if (title_.empty())
        return;
    TextStyle style;
    style.font = Font::systemFont(14);
    style.color = Color::grey(0.5);
    style.alignment = TextAlignment::center;
    style.lineBreakMode = LineBreakMode::tailTruncation;
    style.numberOfLines = 2;
    // A box 40 high, centred vertically, with margins of 10 at the sides: a rect of 320 by 200 at
    // (0,0) gives x 10, y 80 and width 300.
    context.drawText(title_, Rect::make(rect.minX() + 10, rect.midY() - 20, rect.size.width - 20, 40), style);
}

} // namespace platform
