/*
 * Builds the microphone help page and keeps it hidden behind a spinner until the web view reports
 * a finished load. viewDidLoad starts the first load and a timeout; a finished load cancels the
 * timeout and reveals the page, while an error or the timeout goes through failed, which reloads
 * once with the offline pictures. pageHtml produces the text for both variants by replacing words
 * in a bundled template. The pending timeout holds a strong reference to the page, so closing has
 * to cancel it too.
 */
#include "scene/toys/QZMicInstructionWebView.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/net/QZReachabilityObserver.h"

#include "platform/device/DeviceProfile.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/foundation/files/FileSystem.h"
#include "platform/foundation/threads/RunLoop.h"
#include "platform/foundation/data/Url.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/Screen.h"

using platform::Rect;

namespace {

bool isTablet() {
    return platform::DeviceProfile::current().userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

// This word becomes part of picture file names, so its spelling has to match them. Idioms other
// than Pad count as "iphone".
std::string deviceWord() {
    return isTablet() ? "ipad" : "iphone";
}

std::string localized(const std::string& key) {
    return platform::Bundle::main().localizedString(key);
}

void replaceAll(std::string& text, const std::string& what, const std::string& with) {
    // An empty search text matches at every position, so the loop would keep inserting without
    // end.
    if (what.empty())
        return;
    // The search resumes behind the inserted text because a replacement may contain its own key:
    // "mic_instruction_1" becomes "mic_instruction_1_en_iphone.png", and restarting at the same
    // position would find it again forever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string appDisplayName() {
    auto value = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    return value && value->isString() ? value->asString() : std::string();
}

} // namespace

std::shared_ptr<QZMicInstructionWebView> QZMicInstructionWebView::initWithFrame(const Rect& frame) {
    return std::make_shared<QZMicInstructionWebView>(frame);
}

// web() hands out shared pointers, so the web view can outlive this page; its delegate is cleared
// first.
QZMicInstructionWebView::~QZMicInstructionWebView() {
    if (web_)
        web_->setDelegate({});
}

void QZMicInstructionWebView::loadView() {
    setView(platform::View::create(frame_));
}

void QZMicInstructionWebView::viewDidLoad() {
    QZViewController::viewDidLoad();
    auto root = view();
    const Rect bounds = root->bounds();
    // The button's action captures this weak pointer, since a strong one would form a cycle from
    // page to button to action and back. shared_from_this also requires that the page is already
    // owned by a shared_ptr, as initWithFrame arranges.
    auto weak = std::weak_ptr<QZMicInstructionWebView>(
        std::static_pointer_cast<QZMicInstructionWebView>(shared_from_this()));

    auto closeImage = imageNamed(isTablet() ? "about_close_button_ipad.png" : "about_close_button.png");
    // A missing picture gives a button of zero size at the right edge rather than a null access.
    const platform::Size closeSize = closeImage ? closeImage->size() : platform::Size{};
    closeButton_ = platform::Button::create(platform::ButtonType::custom,
                                            Rect{{bounds.size.width - closeSize.width, 0}, closeSize});
    closeButton_->setImage(closeImage, platform::ControlState::normal);
    closeButton_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->closePressed();
    });

    activity_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    const Rect screen = platform::Screen::mainScreen().bounds();
    activity_->setCenter({screen.size.width / 2, screen.size.height / 2});
    activity_->startAnimating();

    web_ = platform::WebView::create(Rect{{0, 0}, bounds.size});
    // The delegate is set before loading starts, so that the result of the first load reaches this
    // page.
    web_->setDelegate(weak);
    web_->setHidden(true);

    loadWebView(QZReachabilityObserver::sharedObserver()->hasInternetReachability());

    root->addSubview(web_);
    root->addSubview(activity_);
    // Added last, the close button lies above the web view and the spinner and can be used while
    // the page is still loading.
    root->addSubview(closeButton_);

    // Retains the page until the timeout fires or is cancelled, as a delayed request does.
    auto self = weak.lock();
    platform::RunLoop::main().performAfterDelay(
        self, kLoadTimeout, [self] { self->htmlTimeout(); }, "htmlTimeout");
}

std::string QZMicInstructionWebView::fillPlaceholders(const std::string& format,
                                                      const std::vector<std::string>& args) {
    std::string out;
    out.reserve(format.size());
    std::size_t next = 0;
    // One pass over the format, so a "%@" inside an inserted argument is not expanded again. With
    // "mirrow" and "ipad", "mic_instruction_%@_4_en_%@.png" becomes
    // "mic_instruction_mirrow_4_en_ipad.png". A "%" at the very end is copied as it is.
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '@') {
            if (next < args.size())
                out += args[next];
            ++next;
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

std::string QZMicInstructionWebView::getDeviceString(const std::string& format) {
    return fillPlaceholders(format, {deviceWord()});
}

std::string QZMicInstructionWebView::getAppAndDeviceString(const std::string& format,
                                                           const std::string& appName) {
    return fillPlaceholders(format, {appName, deviceWord()});
}

std::string QZMicInstructionWebView::pageHtml(bool online) {
    auto path = platform::Bundle::main().pathForResource("micFixHtml", "html");
    // A missing or unreadable template leaves the text empty; the replacements then find nothing
    // and an empty page is loaded.
    std::string html = path ? platform::FileSystem::readText(*path).value_or(std::string()) : std::string();
    const std::string appName = appDisplayName();
    const bool tablet = isTablet();

    // Runs before the localized texts are inserted, so a "DEVICE" within one of them stays
    // untouched.
    replaceAll(html, "DEVICE", deviceWord());
    const char* const steps[] = {"mic_instruction_1", "mic_instruction_2", "mic_instruction_3"};
    const char* const offline[] = {"mic_instruction_1_en_%@.png", "mic_instruction_2_en_%@.png",
                                   "mic_instruction_3_en_%@.png"};
    for (int i = 0; i < 3; ++i)
        replaceAll(html, steps[i], getDeviceString(online ? localized(steps[i]) : offline[i]));
    replaceAll(html, "mic_instruction_4",
               getAppAndDeviceString(
                   online ? localized("mic_instruction_4") : "mic_instruction_%@_4_en_%@.png", "mirrow"));

    replaceAll(html, "STEP1", localized("STEP 1: Open Settings"));
    // On the tablet the second step covers both Privacy and Microphone, so the text put in place
    // of STEP4 is numbered 3 there.
    if (tablet) {
        replaceAll(html, "STEP2", localized("STEP 2: Click on Privacy, then on Microphone"));
        replaceAll(html, "STEP4", fillPlaceholders(localized("STEP 3: Switch %@ to green color"), {appName}));
    } else {
        replaceAll(html, "STEP2", localized("STEP 2: Click on Privacy"));
        replaceAll(html, "STEP4", fillPlaceholders(localized("STEP 4: Switch %@ to green color"), {appName}));
    }
    replaceAll(html, "STEP3", localized("STEP 3: Click on Microphone"));
    return html;
}

void QZMicInstructionWebView::loadWebView(bool online) {
    if (!web_)
        return;
    std::string base = platform::Url::fileUrl(platform::Bundle::main().bundlePath()).absoluteString();
    // Relative picture names are resolved against this base. Without the closing slash, URL
    // resolution would drop the last path component and look beside the bundle instead of inside
    // it.
    if (base.empty() || base.back() != '/')
        base += '/';
    web_->loadHTMLString(pageHtml(online), base);
}

void QZMicInstructionWebView::webViewDidFinishLoad(platform::WebView&) {
    cancelTimeout();
    if (web_)
        web_->setHidden(false);
    // The spinner is released after the first finished load, so a later one skips this block.
    if (activity_) {
        activity_->removeFromSuperview();
        activity_.reset();
    }
}

void QZMicInstructionWebView::didFailLoadWithError(platform::WebView&, const platform::Error&) {
    failed();
}

void QZMicInstructionWebView::htmlTimeout() {
    failed();
}

void QZMicInstructionWebView::failed() {
    cancelTimeout();
    // The offline page can fail as well; the flag limits the fallback to one reload instead of an
    // endless series. It is set before loading, so a failure reported during that call also stops
    // here. No new timeout is started for the second load.
    if (didFail_)
        return;
    didFail_ = true;
    loadWebView(false);
}

void QZMicInstructionWebView::cancelTimeout() {
    // Requests are matched by target alone, so this drops any delayed call registered for this
    // page, not just the timeout.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void QZMicInstructionWebView::closePressed() {
    // Cancelling the timeout releases its reference, and the delegate may drop its own while
    // dismissing the page; this one keeps the object alive until the method returns.
    auto self = shared_from_this();
    cancelTimeout();
    if (auto delegate = delegate_.lock())
        delegate->closeMicWebView();
}
