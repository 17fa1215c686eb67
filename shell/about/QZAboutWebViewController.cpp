/*
 * Builds a full-screen web page under a titled header and steers its loads. loadView makes the
 * header, web view, close button and load sign, with this controller as the web view's delegate.
 * Each requested address is then either loaded in place or handed to the platform, while the
 * start, finish and failure callbacks show or hide the sign. The title is read once, as the view
 * is built, so it must be set before that; the about flag is read at each request and finished
 * load.
 */
#include "shell/about/QZAboutWebViewController.h"

#include "shell/widgets/QZLabel.h"
#include "shell/detail/AboutSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/ActivityIndicator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cctype>

using shell::detail::byFamily;
using shell::detail::familyImage;
using shell::detail::sizeOf;

namespace {

// Both strings are copies, so lowering them leaves the caller's untouched: "page?QZBrowser=True"
// matches "qzbrowser=true". The unsigned char parameter matters because tolower is undefined for
// negative values, which bytes above 127 can be in a plain char.
bool containsIgnoringCase(std::string text, std::string part) {
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(text);
    lower(part);
    return text.find(part) != std::string::npos;
}

} // namespace

std::shared_ptr<QZAboutWebViewController> QZAboutWebViewController::create(const std::string& title) {
    auto page = std::make_shared<QZAboutWebViewController>();
    page->setTitle(title);
    return page;
}

// Asking for the view first makes it load, so a caller can start a page before the screen is
// shown; webView_ is null until loadView has run.
std::shared_ptr<platform::WebView> QZAboutWebViewController::webView() {
    view();
    return webView_;
}

void QZAboutWebViewController::loadView() {
    const auto screen = platform::Screen::mainScreen().bounds().size;
    auto root = platform::View::create({0, 0, screen.width, screen.height});

    auto background = platform::ImageView::createWithImage(familyImage("about_bg_ipad.png", "about_bg.png"));
    background->setFrame({0, 0, screen.width, screen.height});
    background->setUserInteractionEnabled(true);

    auto closeImage = familyImage("about_close_button_ipad.png", "about_close_button.png");
    const auto closeSize = sizeOf(closeImage);
    auto closeButton = platform::Button::create(
        platform::ButtonType::custom, {screen.width - closeSize.width, 0, closeSize.width, closeSize.height});
    closeButton->setImage(closeImage, platform::ControlState::normal);
    // The view tree holds this action and the controller holds the view, so a strong capture would
    // form a cycle and keep the page alive after closing.
    closeButton->addAction(platform::ControlEvent::touchUpInside,
                           [weak = weakAs<QZAboutWebViewController>()] {
                               if (auto self = weak.lock())
                                   self->close();
                           });

    auto headerImage = familyImage("about_header_ipad.png", "about_header.png");
    const double headerHeight = sizeOf(headerImage).height;
    auto header = platform::ImageView::createWithImage(headerImage);
    header->setFrame({0, 0, screen.width, headerHeight});
    const double inset = byFamily(10.0, 5.0);
    // Starting left of the edge at full width moves the centred title left by the inset: on a
    // phone 320 points wide the label spans -5 to 315, centred on 155 instead of 160.
    auto titleLabel = QZLabel::create({-inset, 0, screen.width, headerHeight - inset});
    titleLabel->setFont(platform::Font::boldSystemFont(byFamily(48.0, 24.0)));
    titleLabel->setBackgroundColor(platform::Color::clear());
    titleLabel->setTextColor(platform::Color::white());
    titleLabel->setShadowColor(platform::Color::black());
    titleLabel->setShadowOffset({1, 1});
    titleLabel->setText(title());
    titleLabel->setTextAlignment(platform::TextAlignment::center);
    titleLabel->setNumberOfLines(0);
    titleLabel->setLineBreakMode(platform::LineBreakMode::wordWrap);
    titleLabel->adjustFontSizeToFit();
    header->addSubview(titleLabel);

    // The page slides under the header's lower edge by the inset and still ends at the screen's
    // bottom: with a 480 point screen, a 50 point header and inset 5 it starts at 45 and is 435
    // high.
    webView_ = platform::WebView::create(
        {0, headerHeight - inset, screen.width, screen.height - headerHeight + inset});
    webView_->setBackgroundColor(platform::Color::clear());
    webView_->setOpaque(false);
    webView_->setDelegate(weakAs<QZAboutWebViewController>());

    // The white wheel on a dark rounded ground: it stands out on a light page as on the background.
    const double side = byFamily(kLoadSignSideTablet, kLoadSignSidePhone);
    loadSign_ = platform::View::create({0, 0, side, side});
    loadSign_->setBackgroundColor(platform::Color::black().withAlpha(0.55));
    loadSign_->setCornerRadius(side / 5);
    loadSign_->setUserInteractionEnabled(false);
    loadSign_->setCenter(webView_->center());
    loadIndicator_ = platform::ActivityIndicator::create(platform::ActivityIndicatorStyle::whiteLarge);
    // The wheel is placed in the sign's own coordinates, the sign in those of the background,
    // which it shares with the web view.
    loadIndicator_->setCenter({side / 2, side / 2});
    loadSign_->addSubview(loadIndicator_);
    // Turning from the start: the page's first load is decided on the next turn of the loop.
    loadIndicator_->startAnimating();

    // Later views lie on top: the web view overlaps the header's lower edge, the close button
    // stays above both, and the sign comes last so that the page cannot cover it.
    background->addSubview(header);
    background->addSubview(webView_);
    background->addSubview(closeButton);
    background->addSubview(loadSign_);
    root->addSubview(background);
    setView(root);
}

void QZAboutWebViewController::close() {
    // The block may release the last outside reference to this page, so self keeps it alive until
    // the call returns. The member is emptied before the block runs, so a close from inside the
    // block finds nothing to run.
    auto self = shared_from_this();
    if (auto block = std::exchange(onCloseBlock_, {}))
        block();
}

std::optional<bool>
QZAboutWebViewController::shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                     platform::WebViewNavigationType type) {
    // The marker counts for any navigation type, the about flag only for clicked links, so the
    // how-to-play page's own first load still happens in place.
    const bool outside = containsIgnoringCase(url, kBrowserMarker) ||
                         (isAboutScreen_ && type == platform::WebViewNavigationType::linkClicked);
    if (!outside)
        return true;
    shell::detail::openOutside(url);
    return false;
}

void QZAboutWebViewController::stopLoadIndicator() {
    // Null until loadView has run; the sign is made there too, so this one test covers both.
    if (!loadIndicator_)
        return;
    loadIndicator_->stopAnimating();
    loadSign_->setHidden(true);
}

void QZAboutWebViewController::webViewDidStartLoad(platform::WebView&) {
    // Every load shows it, a followed link's too: a server that does not answer keeps the page
    // before on screen for as long as it takes to give up.
    if (!loadIndicator_)
        return;
    loadIndicator_->startAnimating();
    loadSign_->setHidden(false);
}

void QZAboutWebViewController::didFailLoadWithError(platform::WebView&, const platform::Error&) {
    stopLoadIndicator();
}

void QZAboutWebViewController::webViewDidFinishLoad(platform::WebView& webView) {
    stopLoadIndicator();
    // Each load brings a new document with a new body, so the class has to be set again every
    // time.
    if (isAboutScreen_ && shell::detail::isTablet())
        webView.stringByEvaluatingJavaScriptFromString(kTabletScript);
}
