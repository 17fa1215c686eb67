/*
 * Loads a house banner, shows it and handles taps on it. A refresh either takes a default image
 * from the bundle or goes through two requests, one for the ad's JSON entry and one for its image,
 * with the entry held in pendingAd_ in between. requestStart_ governs the server path: it spaces
 * the requests and is also the id by which late answers are dropped. The outcome reaches the owner
 * through reportSuccess or reportFailure. A tap uses the action address stored with the ad on
 * show, and activityOverlay_ marks a redirect chain still being followed.
 */
#include "ads/banner/PelmoraAdView.h"

#include "ads/banner/QZAdProvider.h"
#include "marketing/grid/AppsGridOffers.h"
#include "marketing/grid/QZAppsGridInstalls.h"
#include "marketing/grid/QZAppsGridItem.h"
#include "marketing/news/QZNews.h"
#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZAsyncHttpRequest.h"
#include "shell/net/QZHttpProxyHelper.h"
#include "shell/foundation/QZPermutationGenerator.h"
#include "shell/net/QZReachabilityObserver.h"
#include "shell/net/QZURLUtils.h"
#include "shell/foundation/QZUtils.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/foundation/data/Json.h"
#include "platform/foundation/time/Locale.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/ImageView.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

std::string lowercased(std::string text) {
    // The unsigned char parameter is needed because std::tolower has undefined behaviour for
    // negative values, which a signed char holds for non-ASCII bytes.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& item : items) {
        // The test is on the text so far, not on the position, so empty items at the front add no
        // separator: {"", "a"} gives "a", while {"a", "", "b"} gives "a,,b".
        if (!out.empty())
            out += separator;
        out += item;
    }
    return out;
}

// Names for the delayed calls on the main run loop. finishRedirects cancels its timer by name, so
// scheduling and cancelling must use the same constant.
constexpr const char* kReportKey = "report";
constexpr const char* kDefaultKey = "default";
constexpr const char* kRedirectTimeoutKey = "redirectTimeout";

} // namespace

platform::Rect PelmoraAdView::getRectForFormat() {
    return isTablet() ? platform::Rect::make(0, 0, 728, 90) : platform::Rect::make(0, 0, 320, 50);
}

platform::Dictionary PelmoraAdView::getParametersForRequest(bool full) {
    const platform::Rect rect = getRectForFormat();
    // A phone with a retina display sends w=640 and h=100, which is the size displayNewAdImage
    // later accepts as a double-density phone image.
    const double scale = QZUtils::isRetinaDisplay() ? 2 : 1;
    platform::Dictionary params;
    params.set("w", static_cast<std::int64_t>(std::lround(rect.size.width * scale)));
    params.set("h", static_cast<std::int64_t>(std::lround(rect.size.height * scale)));
    // The short form goes with the GET request; the POST request and
    // QZAdManager::getAdRequestParams use the full one.
    if (!full)
        return params;
    params.set("appid", QZAppsGridItem::getAppURLScheme().value_or(""));
    params.set("v", QZAppsGridItem::getAppVersion());
    params.set("platform", isTablet() ? "iPad" : "iPhone");
    params.set("lc", platform::Locale::current().languageCode());
    params.set("qzmsg", QZNews::canUseSmsView() ? "1" : "0");
    params.set("wifi",
               QZReachabilityObserver::sharedObserver()->hasWifiInternetReachability() ? "true" : "false");
    params.set("adlv", kAdLibVersion);
    return params;
}

std::shared_ptr<PelmoraAdView>
PelmoraAdView::initWithAdProvider(const std::shared_ptr<QZAdProvider>& provider, int format,
                                  std::weak_ptr<PelmoraAdViewDelegate> delegate) {
    auto view = std::make_shared<PelmoraAdView>();
    view->delegate_ = std::move(delegate);
    view->format_ = format;
    view->adProvider_ = provider;
    view->setFrame(getRectForFormat());
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(true);
    // Loading can start only once make_shared has returned, because self() relies on
    // shared_from_this, which needs an owning shared_ptr. The delegate and provider are set before
    // it because refreshAd reads the provider at once.
    view->refreshAd();
    return view;
}

PelmoraAdView::~PelmoraAdView() {
    if (redirectConnection_)
        redirectConnection_->cancel();
}

// Gives an owning pointer, so the view must be held by a shared_ptr. Methods that call the
// delegate keep the result in a local, since the delegate may drop its last reference to the view
// during the call.
std::shared_ptr<PelmoraAdView> PelmoraAdView::self() {
    return std::static_pointer_cast<PelmoraAdView>(shared_from_this());
}

void PelmoraAdView::setAdProvider(const std::shared_ptr<QZAdProvider>& provider) {
    // Setting the same provider again keeps requestStart_, and with it the request spacing and the
    // answer still awaited.
    if (adProvider_.lock() == provider)
        return;
    adProvider_ = provider;
    // Clearing the start also makes answers still on their way stale, because
    // isSuccessOfCurrentRequest then finds no id to match them with.
    requestStart_.reset();
}

bool PelmoraAdView::requestSpacingPassed() const {
    // The start was rounded down to a whole second, so the real gap can be a little under 20 s: a
    // request sent at 100.9 is stored as 100, and the next may go at 120.0.
    return !requestStart_ ||
           platform::Clock::shared().now() - static_cast<double>(*requestStart_) >= kRequestSpacing;
}

void PelmoraAdView::refreshAd() {
    // The provider is held only weakly by the view. Once it is gone, a refresh does nothing and
    // reports nothing.
    auto provider = adProvider_.lock();
    if (!provider)
        return;
    // The default image needs no server, so the spacing does not apply to it. The short delay lets
    // refreshAd, and initWithAdProvider above it, return before the delegate hears the result.
    if (provider->providerId() == QZAdProvider::kHouseDefault) {
        platform::RunLoop::main().performAfterDelay(
            self(), kReportDelay, [this] { loadDefaultAdFromDisk(); }, kDefaultKey);
    } else if (requestSpacingPassed()) {
        getNewAdFromServer();
    } else if (loaded_) {
        // The ad on show is reported again.
        platform::RunLoop::main().performAfterDelay(
            self(), kReportDelay, [this] { reportSuccess(); }, kReportKey);
    }
    // Otherwise a request is under way, or the last one failed less than 20 s ago: the banner
    // view's load timeout ends the wait.
}

void PelmoraAdView::getNewAdFromServer() {
    // refreshAd holds the provider for the length of this call, so the pointer is not null here. A
    // new caller has to give the same guarantee.
    auto provider = adProvider_.lock();
    const bool post = provider->providerId() == QZAdProvider::kHouseAdPost;
    platform::Dictionary params = getParametersForRequest(post);
    if (post) {
        // The delegate's parameters are set last and so replace a standard one of the same name,
        // such as "w".
        if (auto delegate = delegate_.lock())
            if (auto extra = delegate->PelmoraAdRequestParameters())
                for (const auto& [key, value] : *extra)
                    params.set(key, value);
    }
    // A base that already has a query is continued: "?a=1" is followed by "&w=640", while a base
    // without "?" gets "?w=640".
    const std::string base = provider->providerUrl().value_or("");
    const std::string url = base + (base.find('?') == std::string::npos ? "?" : "&") +
                            QZURLUtils::createQueryStringFromDict(params);
    auto request = QZAsyncHttpRequest::create(url, post ? "POST" : "GET", true);
    // Set before sending, so a request that later fails still counts for the spacing. The same
    // number becomes the request id, which lets the answer be matched with the latest start.
    requestStart_ = static_cast<std::int64_t>(std::floor(platform::Clock::shared().now()));
    request->setRequestId(static_cast<int>(*requestStart_));
    request->setTimeoutInterval(kRequestTimeout);
    request->setCallbackSelector(self(), [this](QZAsyncHttpRequest& r) { gotNewAdFromServer(r); });
    // A GET request has no body. A POST request has one even when no apps are installed, and it is
    // then just "ia=".
    std::optional<std::string> body;
    if (post)
        body = "ia=" + joined(QZAppsGridInstalls::sharedInstalls()->getInstalledAppsArray(), ",");
    request->sendRequestWithBody(body);
}

bool PelmoraAdView::isSuccessOfCurrentRequest(QZAsyncHttpRequest& request) {
    // The answer of an earlier request is not wanted any more.
    if (request.requestId() != requestStart_.value_or(-1))
        return false;
    // Checked after the id, so the failure of a superseded request neither changes
    // lastFailureReason_ nor reaches the delegate.
    if (!request.isHTTPSuccess()) {
        reportFailure(request.getErrorString());
        return false;
    }
    return true;
}

void PelmoraAdView::gotNewAdFromServer(QZAsyncHttpRequest& request) {
    if (!isSuccessOfCurrentRequest(request))
        return;
    std::optional<platform::Value> reply;
    if (auto text = request.getDataAsString())
        reply = platform::Json::parse(*text);
    // Every wrong shape ends as a null pointer rather than an early return: unreadable text, a
    // reply that is no dictionary, a missing or null "ad", and an empty array. The one check below
    // then reports them all as malformed JSON.
    const platform::Value* ad = reply && reply->isDictionary() ? reply->dictionary()->find("ad") : nullptr;
    const platform::Value* first = nullptr;
    if (ad && ad->isArray())
        first = ad->array()->empty() ? nullptr : &ad->array()->front();
    else if (ad && !ad->isNull())
        first = ad; // a single entry counts as a one-element list
    const platform::Dictionary* entry = first && first->isDictionary() ? first->dictionary() : nullptr;
    const platform::Value* action = entry ? entry->find("actionURL") : nullptr;
    const platform::Value* image = entry ? entry->find("imageURL") : nullptr;
    if (!action || !image || !action->isString() || !image->isString()) {
        reportFailure(kMalformedJson);
        return;
    }
    // The entry waits here until its image is at hand. adActionUrl_ still belongs to the ad on
    // show, so a tap during the download opens the address of what the user sees.
    pendingAd_ = *entry;
    // The image request carries the id of the JSON request, so a newer refresh makes both stale
    // together.
    getNewAdImage(*image->string(), request.requestId());
}

void PelmoraAdView::getNewAdImage(const std::string& imageUrl, int requestId) {
    // An unchanged image address saves the download, but the entry is still processed because its
    // action address may be new.
    if (loaded_ && adImageUrl_ == imageUrl) {
        proccessNewAdData(adImage_);
        return;
    }
    auto request = QZAsyncHttpRequest::create(imageUrl, "GET", true);
    request->setIsContentTypeJSON(false);
    request->setRequestId(requestId);
    request->setTimeoutInterval(kRequestTimeout);
    request->setCallbackSelector(self(), [this](QZAsyncHttpRequest& r) { gotNewAdImage(r); });
    request->sendRequest();
}

void PelmoraAdView::gotNewAdImage(QZAsyncHttpRequest& request) {
    if (!isSuccessOfCurrentRequest(request))
        return;
    // Missing data and data that cannot be decoded both give null and are reported alike.
    auto image = request.receivedData() ? platform::Image::decode(*request.receivedData()) : nullptr;
    if (!image) {
        reportFailure(kMalformedImage);
        return;
    }
    proccessNewAdData(image);
}

void PelmoraAdView::proccessNewAdData(const std::shared_ptr<platform::Image>& image) {
    // The entry is used up by one call, and loadDefaultAdFromDisk clears it too, so an image may
    // arrive here with nothing to go with it.
    if (!pendingAd_) {
        reportFailure(kNoPendingAd);
        return;
    }
    // gotNewAdFromServer has already checked that both values are strings before storing the
    // entry.
    adActionUrl_ = pendingAd_->get("actionURL").asString();
    adImageUrl_ = pendingAd_->get("imageURL").asString();
    pendingAd_.reset();
    // The pointers are equal when getNewAdImage passed the current image back, and there is then
    // nothing to redraw.
    if (image != adImage_)
        displayNewAdImage(image);
    // Set before the report, so a delegate that looks at the view from its callback finds the new
    // ad's state.
    loaded_ = true;
    reportSuccess();
}

void PelmoraAdView::displayNewAdImage(std::shared_ptr<platform::Image> image) {
    if (!imageView_) {
        imageView_ = platform::ImageView::create();
        addSubview(imageView_);
    }
    const platform::Rect rect = getRectForFormat();
    imageView_->setFrame(rect);
    // The banner rectangle starts at the origin, so this sets the view's position to (0, 0) as
    // well as its size.
    setFrame(imageView_->frame());
    // An image of exactly double size is marked as scale 2, so 640 x 100 pixels count as 320 x 50
    // points and fit the banner. At scale 1 the same image would be cropped below to its top left
    // quarter.
    if (QZUtils::isRetinaDisplay() &&
        ((format_ == kFormatTablet && image->pixelWidth() == 1456 && image->pixelHeight() == 180) ||
         (format_ == kFormatPhone && image->pixelWidth() == 640 && image->pixelHeight() == 100)))
        image = image->withScale(2);
    // The size is compared in points but the crop rectangle is in pixels, hence the factor. An
    // image of 800 x 100 pixels at scale 2 measures 400 x 50 points; on a phone the crop is
    // min(400, 320) * 2 = 640 by 100 pixels, taken from the top left corner. If cropping fails,
    // the whole image is kept.
    const platform::Size size = image->size();
    if (size.width > rect.size.width || size.height > rect.size.height) {
        const double w = std::min(size.width, rect.size.width) * image->scale();
        const double h = std::min(size.height, rect.size.height) * image->scale();
        if (auto part = image->cropped(platform::Rect::make(0, 0, w, h)))
            image = part;
    }
    // The scaled and cropped image is what gets stored, and a later ad with the same image address
    // reuses it as it is.
    adImage_ = image;
    imageView_->setImage(image);
}

void PelmoraAdView::loadDefaultAdFromDisk() {
    // Without an action address, a tap reaches the default-ad branch of touchesBegan. Without an
    // image address, the next server ad cannot take the default image for its own and skip the
    // download.
    adImageUrl_.reset();
    adActionUrl_.reset();
    pendingAd_.reset();
    // The names are asked for until the delegate gives some; after that the same generator
    // supplies one name for each load.
    if (!defaultNames_) {
        auto delegate = delegate_.lock();
        if (auto names = delegate ? delegate->PelmoraAdDefaultImages(*this) : std::nullopt)
            defaultNames_ = QZPermutationGenerator::create(platform::Array(names->begin(), names->end()));
    }
    auto name = defaultNames_ ? defaultNames_->nextObject() : std::nullopt;
    auto image = name && name->isString() ? imageNamed(*name->string()) : nullptr;
    if (!image) {
        reportFailure(kDefaultImageNotFound);
        return;
    }
    displayNewAdImage(image);
    loaded_ = true;
    reportSuccess();
}

void PelmoraAdView::reportSuccess() {
    auto keepAlive = self();
    if (auto delegate = delegate_.lock())
        delegate->PelmoraAdRequestSucceeded(*this);
}

void PelmoraAdView::reportFailure(std::string reason) {
    auto keepAlive = self();
    // Stored before the delegate is called, so the delegate can read the reason. loaded_ is left
    // alone, which keeps an earlier ad open to taps.
    lastFailureReason_ = std::move(reason);
    if (auto delegate = delegate_.lock())
        delegate->PelmoraAdRequestFailed(*this);
}

// ---- taps

void PelmoraAdView::touchesBegan(const platform::TouchSet&, const platform::Event&) {
    // A tap counts only when an ad has been loaded and no redirect chain is running, so a second
    // tap cannot start another chain.
    if (activityOverlay_ || !loaded_)
        return;
    auto keepAlive = self();
    auto delegate = delegate_.lock();
    // An ad with an action address is dealt with entirely here: a text message comes first, then
    // an address that parses. One that is neither is ignored and does not fall through to the
    // default-ad click.
    if (adActionUrl_) {
        if (auto message = QZNews::getSmsMsgFromUrl(*adActionUrl_)) {
            if (delegate)
                delegate->PelmoraAdWillPresentFullScreen(*this);
            auto root = delegate ? delegate->PelmoraAdRootViewController(*this) : nullptr;
            // The composer gets this view as its weak delegate, and its end comes back through
            // messageComposeViewControllerDidFinish.
            QZNews::showSmsWithMSg(*message, root,
                                   std::weak_ptr<platform::MessageComposeViewControllerDelegate>(keepAlive),
                                   "ad", adActionUrl_);
        } else if (platform::Url::parse(*adActionUrl_)) {
            openUrlWithQZInAppRedirect(*adActionUrl_);
        }
        return;
    }
    auto provider = adProvider_.lock();
    if (provider && provider->providerId() == QZAdProvider::kHouseDefault && delegate)
        delegate->PelmoraAdClickOnDefaultAd(*this);
}

void PelmoraAdView::messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                                          platform::MessageComposeResult) {
    auto keepAlive = self();
    // The result is not looked at: whether the message was sent or cancelled, the composer is
    // dismissed and the delegate gets the counterpart of PelmoraAdWillPresentFullScreen.
    controller.dismissViewControllerAnimated(true);
    if (auto delegate = delegate_.lock())
        delegate->PelmoraAdDidDismissFullScreen(*this);
}

bool PelmoraAdView::isRedirectUrl(const std::string& url) {
    // The opt-out parameter is found in any letter case. Only the copy being searched is
    // lowercased, so the address itself keeps its case.
    return QZHttpProxyHelper::isQZHttpAddress(url) &&
           lowercased(url).find("qznoredirectinapp=1") == std::string::npos;
}

void PelmoraAdView::openUrlWithQZInAppRedirect(const std::string& url) {
    if (!isRedirectUrl(url)) {
        openUrlAndCloseView(url);
        return;
    }
    // The overlay must exist before the connection does, because finishRedirects returns at once
    // without it.
    activityOverlay_ = platform::View::create(bounds());
    activityOverlay_->setBackgroundColor(platform::Color::black());
    activityOverlay_->setAlpha(0.7);
    auto spinner = platform::ActivityIndicator::create(
        isTablet() ? platform::ActivityIndicatorStyle::whiteLarge : platform::ActivityIndicatorStyle::white);
    spinner->setCenter(platform::Point{bounds().size.width / 2, bounds().size.height / 2});
    spinner->startAnimating();
    activityOverlay_->addSubview(spinner);
    addSubview(activityOverlay_);
    redirectCount_ = 0;
    // Starting from the tapped address means that a timeout or a failed start still has something
    // to open.
    iTunesURL_ = url;
    platform::UrlRequest request(url);
    request.cachePolicy = 1; // ignore locally cached data
    request.timeoutInterval = kRedirectTimeout;
    auto keepAlive = self();
    // This timer limits the whole chain of redirects, however many requests it takes, and opens
    // the last address reached.
    platform::RunLoop::main().performAfterDelay(
        keepAlive, kRedirectTimeout, [this] { finishRedirects(); }, kRedirectTimeoutKey);
    // The delegate may be asked about the first request before this call returns. If it refuses,
    // finishRedirects has already run while redirectConnection_ was still empty, so the connection
    // assigned here is finished and is dropped below. A null connection with the overlay still up
    // means nothing started, and the chain is ended by hand.
    redirectConnection_ = platform::UrlConnection::createAskingBeforeEveryRequest(
        request, std::weak_ptr<platform::UrlConnectionDelegate>(keepAlive));
    if (!activityOverlay_)
        redirectConnection_.reset(); // stopped before its first request
    else if (!redirectConnection_)
        finishRedirects();
}

std::optional<platform::UrlRequest>
PelmoraAdView::connectionWillSendRequest(platform::UrlConnection& connection,
                                         const platform::UrlRequest& request, const platform::HttpResponse&) {
    // The first request counts too, so at most five are let through; a sixth is stopped and its
    // address is opened instead.
    ++redirectCount_;
    // Recorded before the test, so the address that ends the chain is the one opened. If a maker's
    // address redirects to a second one and that to an outside page, the outside page is opened
    // with the count at 3.
    iTunesURL_ = request.url;
    if (redirectCount_ <= kMaximumRedirectRequests && isRedirectUrl(request.url))
        return request;
    connection.cancel();
    finishRedirects();
    return std::nullopt;
}

void PelmoraAdView::connectionDidFailWithError(platform::UrlConnection&, const platform::Error&) {
    // A failed load still opens the last address recorded, so the tap is not lost.
    finishRedirects();
}

void PelmoraAdView::connectionDidFinishLoading(platform::UrlConnection&) {
    // The chain ended in a page rather than another redirect, so the address of that page is
    // opened.
    finishRedirects();
}

void PelmoraAdView::finishRedirects() {
    // The timeout, an error, a finished load and a refused request all lead here. The overlay lets
    // only the first of them act.
    if (!activityOverlay_)
        return;
    auto keepAlive = self();
    // A timer left running could cut short the chain of a later tap.
    platform::RunLoop::main().cancelPreviousPerformRequests(this, kRedirectTimeoutKey);
    if (redirectConnection_) {
        redirectConnection_->cancel();
        redirectConnection_.reset();
    }
    if (iTunesURL_)
        openUrlAndCloseView(*iTunesURL_);
    // Removed only after the address has been handed over, so taps stay blocked until then.
    activityOverlay_->removeFromSuperview();
    activityOverlay_.reset();
}

void PelmoraAdView::openUrlAndCloseView(const std::string& url) {
    auto parsed = platform::Url::parse(url);
    auto scheme = QZAppsGridItem::getAppURLScheme();
    auto delegate = delegate_.lock();
    // Schemes are compared without regard to case, as URL schemes are case-insensitive. The
    // delegate is asked only on a match, and when it answers false the address is opened like any
    // other.
    if (parsed && scheme && lowercased(parsed->scheme()) == lowercased(*scheme) && delegate &&
        delegate->PelmoraAdClickWithAppLink(url))
        return;
    QZHttpProxyHelper::openUrl(url);
}
