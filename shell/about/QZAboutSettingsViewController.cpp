/*
 * Builds an information screen in code and routes its taps to shared services. loadView stacks the
 * parts downwards: buildSocialRow returns its lower edge, buildPanel starts a gap below that, and
 * the web view fills what remains above the footer. Button and switch actions hold the controller
 * weakly and call its touch methods, which log a click, check the connection or hand over to
 * ShellHost and the application delegate. Views are kept in fields filled by loadView, so methods
 * that read those fields need the view to be loaded first.
 */
#include "shell/about/QZAboutSettingsViewController.h"

#include "shell/net/QZHttpProxyHelper.h"
#include "shell/widgets/QZLabel.h"
#include "shell/ShellHost.h"
#include "shell/VessioAppDelegate.h"
#include "shell/detail/AboutSupport.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Switch.h"

#include <vector>

using shell::detail::byFamily;
using shell::detail::familyImage;
using shell::detail::localized;
using shell::detail::sizeOf;

namespace {

// A social link equal to this text counts as absent, and buildSocialRow then leaves its button
// out.
constexpr const char* kNoLink = "0";

// The social, newsletter and video taps share one event name and differ by the "clicked" value, so
// that value is what tells them apart in the recorded events.
void logClick(const char* button) {
    ShellHost::shared().event("AboutScreen", platform::Dictionary{{"clicked", button}});
}

} // namespace

// The controller has to be owned by a shared_ptr: the actions take weak references to it, and
// closeView calls shared_from_this, which throws std::bad_weak_ptr for an object without such an
// owner.
std::shared_ptr<QZAboutSettingsViewController> QZAboutSettingsViewController::create() {
    return std::make_shared<QZAboutSettingsViewController>();
}

bool QZAboutSettingsViewController::isInternetConnectionAvailable() {
    return shell::detail::isInternetConnectionAvailable();
}

void QZAboutSettingsViewController::showNoInternetDialog() {
    shell::detail::showNoInternetDialog();
}

// Works on a copy and replaces two characters at the first marker. With page id "p", "a/%@?q=%@"
// becomes "a/p?q=%@"; a link without the marker comes back unchanged.
std::string QZAboutSettingsViewController::fillSocialPageLink(const std::string& link,
                                                              const std::string& pageId) {
    std::string filled = link;
    if (auto at = filled.find("%@"); at != std::string::npos)
        filled.replace(at, 2, pageId);
    return filled;
}

// Vertical positions depend on each other, so the order of the steps matters: social row, panel,
// footer measurement, then the web view between the last two.
void QZAboutSettingsViewController::loadView() {
    const bool tablet = shell::detail::isTablet();
    const auto screen = platform::Screen::mainScreen().bounds().size;
    // Tablets get a fixed 540 by 620 page instead of the screen size; the positions below are
    // computed from this size, not from the screen.
    const platform::Size size = tablet ? platform::Size{540, 620} : screen;
    auto root = platform::View::create({0, 0, size.width, size.height});
    setTitle(localized("Info"));

    auto background = platform::ImageView::createWithImage(
        familyImage("about_info_background_ipad.png", "about_info_background.png"));
    background->setFrame({0, 0, size.width, size.height});
    // The buttons, the switch and the web view sit inside this image view and receive touches
    // through it, so interaction has to be on.
    background->setUserInteractionEnabled(true);
    root->addSubview(background);

    // With no social buttons the row still returns its top offset. For a top of 20 and a gap of
    // 20, the panel then starts at 40.
    const double socialBottom = buildSocialRow(*background, size.width);
    const double panelTop = socialBottom + byFamily(20.0, 10.0);
    buildPanel(*background, panelTop, size.width);

    // The footer is measured before the web view is made because its top edge is the web view's
    // lower limit.
    auto footerImage = familyImage("about_footer_ipad.png", "about_info_footer.png");
    const auto footerSize = sizeOf(footerImage);
    auto footer = platform::ImageView::createWithImage(footerImage);
    footer->setFrame({0, size.height - footerSize.height, size.width, footerSize.height});

    // buildPanel gives back no height, so the panel image is measured again here. Both places must
    // use the same image pair, or the web view will overlap the panel or leave a gap.
    const auto panelSize =
        sizeOf(familyImage("about_settings_background_ipad.png", "about_settings_background.png"));
    const double webTop = panelTop + panelSize.height + byFamily(10.0, 5.0);
    // The height is clamped because a short screen can leave no room. With the footer at 560, a
    // webTop of 300 gives a height of 260, while a webTop of 600 would give -40 and becomes 0.
    webView_ =
        platform::WebView::create({0, webTop, size.width, std::max(0.0, footer->frame().origin.y - webTop)});
    // A non-opaque web view with a clear colour lets the background image show behind the page.
    webView_->setOpaque(false);
    webView_->setBackgroundColor(platform::Color::clear());
    webView_->setDelegate(weakAs<QZAboutSettingsViewController>());
    webView_->scrollView()->setAlwaysBounceVertical(false);
    webView_->scrollView()->setBounces(false);
    shell::detail::loadPackagedPage(*webView_, "about");
    background->addSubview(webView_);
    // Added after the web view, so the footer is drawn above it where the two meet.
    background->addSubview(footer);

    auto closeImage =
        familyImage("QZResources.bundle/images/ipad-close.png", "QZResources.bundle/images/close.png");
    const auto closeSize = sizeOf(closeImage);
    auto close = platform::Button::create(
        platform::ButtonType::custom, {size.width - closeSize.width, 0, closeSize.width, closeSize.height});
    close->setImage(closeImage, platform::ControlState::normal);
    // The button stores this action and the controller's view tree holds the button. A strong
    // reference here would form a cycle and keep the screen alive after it closes.
    close->addAction(platform::ControlEvent::touchUpInside, [weak = weakAs<QZAboutSettingsViewController>()] {
        if (auto self = weak.lock())
            self->closeView();
    });
    background->addSubview(close);
    setView(root);
}

// Collects the visible buttons first and places them afterwards, since the row can be centred only
// once its total width is known. Returns the lower edge of the row for loadView to continue from.
double QZAboutSettingsViewController::buildSocialRow(platform::View& background, double width) {
    auto* grid = &ShellHost::shared();
    const double top = byFamily(20.0, 10.0);
    const double spacing = byFamily(22.0, 7.0);
    using Action = void (QZAboutSettingsViewController::*)();
    // One button to be made: the field that will keep it, its image, and the method its tap calls.
    // The field is held by address so that the placing loop can fill the right member.
    struct Entry {
        std::shared_ptr<platform::Button>* button;
        std::shared_ptr<platform::Image> image;
        Action action;
    };
    // The order of these checks is the order of the buttons from left to right.
    std::vector<Entry> entries;
    if (grid->aboutFBLink() != kNoLink)
        entries.push_back({&facebookButton_, familyImage("facebook50.png", "facebook40.png"),
                           &QZAboutSettingsViewController::touchFacebook});
    if (grid->aboutTWLink() != kNoLink)
        entries.push_back({&twitterButton_, familyImage("twitter50.png", "twitter40.png"),
                           &QZAboutSettingsViewController::touchTwitter});
    if (grid->newsletterSubscribeEmail())
        entries.push_back({&newsletterButton_, familyImage("mail50.png", "mail40.png"),
                           &QZAboutSettingsViewController::touchNewsletter});

    double rowWidth = 0;
    double rowHeight = 0;
    for (const auto& entry : entries) {
        // The gap is added before each image except the first. Two images 50 wide with a gap of 22
        // give 50 + 72 = 122.
        rowWidth += sizeOf(entry.image).width + (rowWidth > 0 ? spacing : 0);
        rowHeight = std::max(rowHeight, sizeOf(entry.image).height);
    }
    // Continuing that example in a width of 540, the first button starts at (540 - 122) / 2 = 209
    // and the second at 209 + 50 + 22 = 281, which leaves 209 free on both sides.
    double x = (width - rowWidth) / 2;
    for (const auto& entry : entries) {
        const auto size = sizeOf(entry.image);
        auto button =
            platform::Button::create(platform::ButtonType::custom, {x, top, size.width, size.height});
        button->setImage(entry.image, platform::ControlState::normal);
        button->addAction(platform::ControlEvent::touchUpInside,
                          [weak = weakAs<QZAboutSettingsViewController>(), action = entry.action] {
                              // The lock keeps the controller alive during the call. The raw
                              // pointer is needed because shared_ptr has no ->* operator.
                              if (auto self = weak.lock())
                                  (self.get()->*action)();
                          });
        background.addSubview(button);
        *entry.button = button;
        x += size.width + spacing;
    }
    return top + rowHeight;
}

// Splits the panel image into two equal halves: the child-mode label and switch above, the
// settings button below. A new panel image has to keep its dividing line in the middle.
void QZAboutSettingsViewController::buildPanel(platform::View& background, double top, double width) {
    auto panelImage = familyImage("about_settings_background_ipad.png", "about_settings_background.png");
    const auto panel = sizeOf(panelImage);
    auto panelView = platform::ImageView::createWithImage(panelImage);
    panelView->setFrame({(width - panel.width) / 2, top, panel.width, panel.height});
    panelView->setUserInteractionEnabled(true);
    const double margin = byFamily(26.0, 18.0);
    const double half = panel.height / 2;

    auto label = QZLabel::create({margin, 0, panel.width / 2, half});
    label->setFont(platform::Font::boldSystemFont(byFamily(30.0, 18.0)));
    label->setTextColor(platform::Color::white());
    label->setBackgroundColor(platform::Color::clear());
    label->setText(localized("Child Mode"));
    // Fitting comes after the frame, font and text are set, as it needs them to work out the size.
    label->adjustFontSizeToFit();
    panelView->addSubview(label);

    childModeSwitch_ = platform::Switch::create();
    // The switch brings its own size, which is read here and kept; only its position is chosen. In
    // a half 60 high, a switch 30 high sits at y 15.
    const auto switchSize = childModeSwitch_->frame().size;
    childModeSwitch_->setFrame({panel.width - margin - switchSize.width, (half - switchSize.height) / 2,
                                switchSize.width, switchSize.height});
    // The stored mode is applied before the action is attached, so this first setting cannot reach
    // childModeChanged and write the value back.
    childModeSwitch_->setOn(VessioAppDelegate::getDelegate()->childMode(), false);
    childModeSwitch_->addAction(platform::ControlEvent::valueChanged,
                                [weak = weakAs<QZAboutSettingsViewController>()] {
                                    if (auto self = weak.lock())
                                        self->childModeChanged();
                                });
    panelView->addSubview(childModeSwitch_);

    auto settings = platform::Button::create(platform::ButtonType::custom, {0, half, panel.width, half});
    settings->setTitle(localized("Settings"), platform::ControlState::normal);
    settings->setTitleColor(platform::Color::white(), platform::ControlState::normal);
    settings->titleLabel()->setFont(platform::Font::boldSystemFont(byFamily(30.0, 18.0)));
    settings->addAction(platform::ControlEvent::touchUpInside,
                        [weak = weakAs<QZAboutSettingsViewController>()] {
                            if (auto self = weak.lock())
                                self->showSettings();
                        });
    auto arrowImage = familyImage("about_arrow_ipad.png", "about_arrow.png");
    const auto arrow = sizeOf(arrowImage);
    auto arrowView = platform::ImageView::createWithImage(arrowImage);
    arrowView->setFrame(
        {panel.width - margin - arrow.width, (half - arrow.height) / 2, arrow.width, arrow.height});
    // The arrow is a child of the settings button, so its coordinates count from the button's
    // corner and not from the panel's. This is why half is not added to its y.
    settings->addSubview(arrowView);
    panelView->addSubview(settings);
    background.addSubview(panelView);
}

// Runs at each appearance, so the bar is hidden again when the user comes back from a screen that
// showed it.
void QZAboutSettingsViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    shell::detail::hideNavigationBar(*this);
}

// The local shared pointer keeps this object alive until the call returns, even if closing drops
// the last other reference to it.
void QZAboutSettingsViewController::closeView() {
    auto self = shared_from_this();
    shell::detail::closeAboutScreen(delegate());
}

void QZAboutSettingsViewController::showSettings() {
    shell::detail::pushSettings(*this);
}

// The switch is the source of the new value; no copy is kept here, so the delegate's mode and the
// control cannot drift apart through this class.
void QZAboutSettingsViewController::childModeChanged() {
    VessioAppDelegate::getDelegate()->setChildMode(childModeSwitch_->isOn());
}

// When offline the link is dropped, not queued: the dialog appears and the user has to tap again
// later.
void QZAboutSettingsViewController::openLinkIfOnline(const std::string& link) {
    if (!isInternetConnectionAvailable()) {
        showNoInternetDialog();
        return;
    }
    QZHttpProxyHelper::openUrl(link);
}

// The click is logged before the connection check, so offline taps are counted too. The page id is
// filled in here, at tap time, while the Twitter link below is opened as it was given.
void QZAboutSettingsViewController::touchFacebook() {
    logClick("facebookIcon");
    openLinkIfOnline(fillSocialPageLink(ShellHost::shared().aboutFBLink(), kSocialPageId));
}

void QZAboutSettingsViewController::touchTwitter() {
    logClick("twitterIcon");
    openLinkIfOnline(ShellHost::shared().aboutTWLink());
}

void QZAboutSettingsViewController::touchNewsletter() {
    logClick("subscribeToNewsletterIcon");
    ShellHost::shared().showNewsletterSubscribeDialog(sharedAs<platform::ViewController>(), -1);
}

// A tap is logged even when there is no address; in that case nothing opens.
void QZAboutSettingsViewController::touchMovie() {
    logClick("promoVideoIcon");
    if (auto url = ShellHost::shared().inAppNewsAlertURL())
        QZHttpProxyHelper::openUrl(*url);
}

// A missing promo text becomes an empty message. The controller is passed twice: once as the view
// controller and once, weakly, as the delegate whose messageComposeViewControllerDidFinish
// receives the result.
void QZAboutSettingsViewController::touchSms() {
    ShellHost::shared().showSmsWithMSg(ShellHost::shared().promoText().value_or(""),
                                       sharedAs<platform::ViewController>(),
                                       weakAs<platform::MessageComposeViewControllerDelegate>(), "about",
                                       std::nullopt);
}

// Asking for the view first makes loadView run if it has not yet, because webView_ is null until
// then. The given HTML replaces the packaged page that loadView started.
void QZAboutSettingsViewController::setHTML(const std::string& html, const std::string& baseURL) {
    view();
    webView_->loadHTMLString(html, baseURL);
}

void QZAboutSettingsViewController::messageComposeViewControllerDidFinish(
    platform::MessageComposeViewController& controller, platform::MessageComposeResult result) {
    // Held for the whole method, so that dismissing the composer cannot release this object while
    // it is still running.
    auto self = shared_from_this();
    // A cancelled or failed message is not recorded, but the composer is dismissed whatever the
    // result.
    if (result == platform::MessageComposeResult::sent)
        ShellHost::shared().event("smsSend", platform::Dictionary{{"source", "about"}});
    controller.dismissViewControllerAnimated(true);
}

std::optional<bool>
QZAboutSettingsViewController::shouldStartLoadWithRequest(platform::WebView&, const std::string& url,
                                                          platform::WebViewNavigationType type) {
    return shell::detail::loadInPlaceOpeningClickedLinksOutside(url, type);
}
