// QZHTMLNewsViewController: the screen itself: geometry, set-up, appearing, links and closing.

#include "marketing/news/QZHTMLNewsViewController.h"

#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/analytics/QZEventReporting.h"
#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsDelegate.h"
#include "marketing/news/QZNewsItem.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/core/Format.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cctype>

using platform::Rect;

namespace {

// The platform clock counts from 2001, so the offset moves its value to the 1970 epoch that the
// screen's other timestamps use.
double now1970() {
    return platform::Clock::shared().now() + platform::Date::kSecondsFrom1970To2001;
}

// The cast to unsigned char matters: tolower on a negative char, as bytes of non-ASCII text can
// be, is undefined.
std::string lowercased(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

constexpr std::string_view kLinkPrefix = "qzurl";

} // namespace

// ---- geometry

platform::Size QZHTMLNewsViewController::getViewSize() const {
    // The sheet on a tablet keeps 540 by 620 in both orientations; only a full page swaps its
    // sides. A phone gets a height of 568 only on an exact match, and any other screen height
    // falls back to 480.
    if (isIpad_) {
        if (!isFullPage_)
            return {540, 620};
        return isBaseOrientationLandscape() ? platform::Size{1024, 768} : platform::Size{768, 1024};
    }
    const double height = platform::DeviceProfile::current().screenSize().height == 568 ? 568 : 480;
    return {320, height};
}

bool QZHTMLNewsViewController::isWebViewCenteredInLandscape() const {
    return isIpad_ && isBaseOrientationLandscape();
}

Rect QZHTMLNewsViewController::getWebViewFrame() const {
    const auto size = getViewSize();
    if (!isWebViewCenteredInLandscape())
        return Rect::make(0, 0, size.width, size.height);
    // The page keeps a 3:4 portrait shape at full height. A full page of 1024 by 768 gives a width
    // of 768 * 3 / 4 = 576 and a left edge of (1024 - 576) / 2 = 224; the 540 by 620 sheet gives
    // 465 and 37.5.
    const double width = size.height * 3 / 4;
    return Rect::make((size.width - width) / 2, 0, width, size.height);
}

// ---- screen

void QZHTMLNewsViewController::loadView() {
    const auto size = getViewSize();
    setView(platform::View::create(Rect::make(0, 0, size.width, size.height)));
}

void QZHTMLNewsViewController::viewDidLoad() {
    auto root = view();
    auto& application = platform::Application::shared();
    // Remembered before the bar is hidden, because closeView() shows the bar again only if it was
    // visible here.
    statusBarHidden_ = application.isStatusBarHidden();
    if (!isIpad_)
        application.setStatusBarHidden(true);
    // Subviews stack in the order they are added: snapshot, dimming, web view, close button,
    // reload button. The backdrop must therefore go in before the page, or it would cover it.
    if (isWebViewCenteredInLandscape()) {
        // The scene under the page, dimmed.
        if (auto parent = QZNews::sharedNews()->parentView(); parent && parent->view()) {
            auto snapshot = platform::ImageView::createWithImage(QZUtils::getScreenshotOfView(*parent->view()));
            snapshot->setFrame(root->bounds());
            root->addSubview(snapshot);
        }
        auto dim = platform::View::create(root->bounds());
        dim->setBackgroundColor(platform::Color::black());
        dim->setAlpha(kDimmingAlpha);
        root->addSubview(dim);
    }
    // A web view that already exists is kept with whatever it has loaded, and only its frame is
    // set again below.
    if (!htmlWebView_) {
        htmlWebView_ = platform::WebView::create(getWebViewFrame());
        // The screen owns the web view, so the delegate is handed over weakly to avoid a cycle.
        htmlWebView_->setDelegate(weakAs<QZHTMLNewsViewController>());
    }
    htmlWebView_->setFrame(getWebViewFrame());
    root->addSubview(htmlWebView_);
    if (!btnClose_) {
        const auto picture = imageNamed(isIpad_ ? "QZResources.bundle/images/qznewsCloseIpad.png"
                                                : "QZResources.bundle/images/qznewsClose.png");
        const auto size = picture ? picture->size() : platform::Size{};
        const Rect web = htmlWebView_->frame();
        btnClose_ = platform::Button::create(platform::ButtonType::custom);
        btnClose_->setImage(picture, platform::ControlState::normal);
        // The button's right edge meets the web view's right edge, not the screen's. With the
        // centred 576 wide page that edge is at 224 + 576 = 800.
        btnClose_->setFrame(Rect::make(web.origin.x + web.size.width - size.width, 0, size.width, size.height));
        // Stays hidden until showCloseButtonAnimation() fades it in after the view has appeared.
        btnClose_->setHidden(true);
        // The screen holds the button and the button holds this action, so a strong capture would
        // keep both alive forever.
        btnClose_->addAction(platform::ControlEvent::touchDown, [weak = weakAs<QZHTMLNewsViewController>()] {
            if (auto screen = weak.lock())
                screen->userClickedCloseButton();
        });
    }
    root->addSubview(btnClose_);
    if (QZNews::sharedNews()->debugMode()) {
        auto reload = platform::Button::create(platform::ButtonType::infoLight);
        reload->setFrame(Rect::make(10, 10, 22, 22));
        reload->addAction(platform::ControlEvent::touchUpInside, [weak = weakAs<QZHTMLNewsViewController>()] {
            if (auto screen = weak.lock())
                screen->touchRefresh();
        });
        root->addSubview(reload);
    }
    if (clearsReadyFlagOnViewLoad())
        isReadyToDisplay_ = false;
}

void QZHTMLNewsViewController::viewDidAppear(bool animated) {
    QZBaseViewController::viewDidAppear(animated);
    // Taken before anything else happens on screen, since closeTracker() measures both the waiting
    // time and the viewing time from it.
    newsDidAppearTs1970_ = now1970();
    callJSInit();
    showCloseButton();
}

void QZHTMLNewsViewController::callJSInit() {
    // Without a web view the flag stays unset, so a later call can still run the script. Once it
    // is set, appearing again does not repeat the call.
    if (!htmlWebView_ || didCallJSWhenVisible_)
        return;
    didCallJSWhenVisible_ = true;
    htmlWebView_->stringByEvaluatingJavaScriptFromString(kInitScript);
}

void QZHTMLNewsViewController::showCloseButton() {
    // The delayed call keeps the screen alive for its second, as a delayed perform does.
    auto screen = self();
    platform::RunLoop::main().performAfterDelay(screen, kCloseButtonDelay, [screen] { screen->showCloseButtonAnimation(); });
}

void QZHTMLNewsViewController::showCloseButtonAnimation() {
    if (!btnClose_)
        return;
    // Made transparent before it is unhidden, so the button doesn't flash at full strength ahead
    // of the fade.
    btnClose_->setAlpha(0);
    btnClose_->setHidden(false);
    auto button = btnClose_;
    platform::View::animate(kCloseButtonFade, [button] { button->setAlpha(1); });
}

void QZHTMLNewsViewController::touchRefresh() {
    isPageReload_ = true;
    loadWebViewNews();
}

void QZHTMLNewsViewController::addActivityView() {
    // Drops an earlier overlay first, so at most one is attached and activityView_ always refers
    // to it.
    removeActivityView();
    const Rect frame = htmlWebView_ ? htmlWebView_->frame() : Rect::make(0, 0, getViewSize().width, getViewSize().height);
    activityView_ = platform::View::create(frame);
    activityView_->setBackgroundColor(platform::Color::black());
    activityView_->setOpaque(false);
    activityView_->setAlpha(kDimmingAlpha);
    auto spinner = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // The centre is in the overlay's own coordinates, so the frame's origin must not be added.
    spinner->setCenter({frame.size.width / 2, frame.size.height / 2});
    spinner->startAnimating();
    activityView_->addSubview(spinner);
    if (isViewLoaded())
        view()->addSubview(activityView_);
}

void QZHTMLNewsViewController::removeActivityView() {
    if (!activityView_)
        return;
    activityView_->removeFromSuperview();
    activityView_.reset();
}

// ---- closing

void QZHTMLNewsViewController::clickCloseButton() {
    closeView();
}

void QZHTMLNewsViewController::userClickedCloseButton() {
    // Closing may release the last outside owner, yet closeTracker() still reads the item and the
    // timestamps afterwards.
    auto keepAlive = self();
    clickCloseButton();
    closeTracker();
}

void QZHTMLNewsViewController::closeView() {
    if (closing_)
        return;
    // Set before the dismissal, so a second tap or a call made from within the closing steps
    // returns at once and the close hook runs only once.
    closing_ = true;
    auto keepAlive = self();
    if (!statusBarHidden_)
        platform::Application::shared().setStatusBarHidden(false);
    dismissViewControllerAnimated(true);
    didCloseDialogForHTMLNewsView();
}

void QZHTMLNewsViewController::closeTracker() {
    if (!newsItem_ || !newsItem_->newsCloseUrl() || newsItem_->newsCloseUrl()->empty())
        return;
    auto news = QZNews::sharedNews();
    // Seconds become whole milliseconds as text. A request at 1000.0 and a finished load at 1002.5
    // give a dtLoad of "2500".
    const auto ms = [](double seconds) { return platform::format("%.0f", seconds * 1000); };
    platform::Dictionary params;
    // The four spans follow one another: application start to request, request to load, load to
    // appearing, appearing to now. Each starts where the previous one ended.
    params.set("dtAppStart", ms(newsRequestTs1970_ - news->appStartTime1970()));
    params.set("dtLoad", ms(newsLoadedTs1970_ - newsRequestTs1970_));
    params.set("dtWait", ms(newsDidAppearTs1970_ - newsLoadedTs1970_));
    params.set("dtClose", ms(now1970() - newsDidAppearTs1970_));
    if (QZEventReporting::isReportingEnabled()) {
        params.set("sessions", newsItem_->getSessionsCountString());
        params.set("cacheDuration", newsItem_->getCachedDurationString());
    }
    QZNews::sendImpressionTrackingForUrl(QZURLUtils::urlStringWithParameters(*newsItem_->newsCloseUrl(), params));
}

// ---- links

std::optional<bool> QZHTMLNewsViewController::shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                                          platform::WebViewNavigationType type) {
    std::string target = url;
    bool link = false;
    // A bare "qzurl" has no target after the prefix, so it is treated like any other address and
    // counts as a link only when it was tapped.
    if (url.starts_with(kLinkPrefix) && url.size() > kLinkPrefix.size()) {
        // The page writes "qzurl" directly followed by the full target address.
        target = url.substr(kLinkPrefix.size());
        link = true;
    } else {
        link = type == platform::WebViewNavigationType::linkClicked;
    }
    // The page's own loads and everything before the first load go through to the web view, even
    // "qzurl" addresses.
    if (!didFirstLoad_ || !link)
        return true;
    auto keepAlive = self();
    if (canOpenExternalLinks_)
        openUrlWithQZInAppRedirect(target);
    else
        didPreventLinkOpenWithUrl(target);
    // The link was handled here, so the web view must stay on the current page.
    return false;
}

bool QZHTMLNewsViewController::isRedirectUrl(const std::string& url) {
    // The marker is searched for anywhere in the lowercased address, so its spelling in capitals
    // also turns the resolution off.
    return QZHttpProxyHelper::isQZHttpAddress(url) && lowercased(url).find("qznoredirectinapp=1") == std::string::npos;
}

void QZHTMLNewsViewController::openUrlWithQZInAppRedirect(const std::string& url) {
    if (!isRedirectUrl(url)) {
        openUrlAndCloseView(url);
        return;
    }
    addActivityView();
    redirectCount_ = 0;
    // Starting with the original address means a failure before any request still leaves something
    // to open.
    iTunesURL_ = url;
    platform::UrlRequest request(url);
    request.timeoutInterval = kRedirectTimeout;
    request.cachePolicy = 1; // the platform's reload-ignoring-cache policy
    // Asked before the first request too, so every request the resolution sends is counted.
    redirectConnection_ = platform::UrlConnection::createAskingBeforeEveryRequest(request, weakAs<QZHTMLNewsViewController>());
    if (!redirectConnection_)
        finishRedirectResolution();
}

std::optional<platform::UrlRequest> QZHTMLNewsViewController::connectionWillSendRequest(
    platform::UrlConnection&, const platform::UrlRequest& request, const platform::HttpResponse&) {
    ++redirectCount_;
    // Stored before the check, so a refused address is the one that gets opened. Requests 1 to 5
    // may pass; a sixth is refused even if it is another redirect link, and an address that is no
    // redirect link ends the chain at once.
    iTunesURL_ = request.url;
    if (redirectCount_ <= kMaxRedirectRequests && isRedirectUrl(request.url))
        return request;
    // Refused: the connection stops without a further event, so the resolution ends here.
    auto screen = self();
    // Posted rather than called, because finishing resets redirectConnection_ while that
    // connection is still inside this callback.
    platform::RunLoop::main().post([screen] { screen->finishRedirectResolution(); });
    return std::nullopt;
}

void QZHTMLNewsViewController::connectionDidFinishLoading(platform::UrlConnection&) {
    finishRedirectResolution();
}

// A failure is not reported to the user: the last address noted is opened just as after success.
void QZHTMLNewsViewController::connectionDidFailWithError(platform::UrlConnection&, const platform::Error&) {
    finishRedirectResolution();
}

void QZHTMLNewsViewController::finishRedirectResolution() {
    auto keepAlive = self();
    redirectConnection_.reset();
    // A copy, so the address doesn't depend on the member while the screen closes.
    const auto url = iTunesURL_;
    if (url)
        openUrlAndCloseView(*url);
    removeActivityView();
}

bool QZHTMLNewsViewController::openNewsLinkInApp(const std::string& url) {
    auto delegate = QZNews::sharedNews()->delegate();
    return delegate && delegate->openNewsLinkInApp(url);
}

void QZHTMLNewsViewController::openUrlAndCloseView(const std::string& url) {
    auto keepAlive = self();
    // Closes before opening, and through clickCloseButton(), so following a link sends no close
    // tracking.
    clickCloseButton();
    const auto parsed = platform::Url::parse(url);
    const auto scheme = QZAppsGridItem::getAppURLScheme();
    // Schemes are compared without regard to case. An address that doesn't parse, a missing
    // scheme, or a delegate that is absent or declines all lead to the general opening below.
    if (parsed && scheme && lowercased(parsed->scheme()) == lowercased(*scheme) && openNewsLinkInApp(url))
        return;
    QZHttpProxyHelper::openUrl(url);
}
