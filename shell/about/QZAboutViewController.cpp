/*
 * Builds a screen with two fixed rows, child mode and settings, and a column of large buttons that
 * open web pages. loadView lays these out in a scroll view above a small web footer. The shop and
 * website addresses are read once, while the buttons are built, and then decide which buttons
 * exist, what openPage loads and which requested items viewDidAppear may open. Pages are presented
 * over this screen, and closing one closes this screen as well.
 */
#include "shell/about/QZAboutViewController.h"

#include "shell/about/QZAboutWebViewController.h"
#include "shell/about/QZBigAboutButton.h"
#include "shell/widgets/QZLabel.h"
#include "shell/ShellHost.h"
#include "shell/VessioAppDelegate.h"
#include "shell/detail/AboutSupport.h"
#include "shell/detail/AlertSupport.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/Switch.h"

using shell::detail::byFamily;
using shell::detail::familyImage;
using shell::detail::localized;
using shell::detail::sizeOf;

namespace {

// The comparison is exact, so taller and shorter phones both take the ordinary phone layout.
bool isFourInchPhone() {
    return !shell::detail::isTablet() && platform::Screen::mainScreen().bounds().size.height == 568;
}

// The white, shadowed row title of the child-mode and settings rows.
std::shared_ptr<QZLabel> makeRowLabel(platform::Size panel, const std::string& text) {
    // The width leaves room on the right for the switch or the arrow. With a panel 300 by 60, a
    // left inset of 18 and a reserve of 130, the label is 170 wide and 40 high.
    auto label =
        QZLabel::create({byFamily(26.0, 18.0), 10, panel.width - byFamily(200.0, 130.0), panel.height - 20});
    label->setFont(platform::Font::boldSystemFont(byFamily(30.0, 18.0)));
    label->setBackgroundColor(platform::Color::clear());
    label->setTextColor(platform::Color::white());
    label->setShadowColor(platform::Color::black());
    label->setShadowOffset({1, 1});
    label->setText(localized(text));
    label->setTextAlignment(platform::TextAlignment::left);
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::wordWrap);
    // Has to follow the text, font and line settings above, since the fitted size depends on them.
    label->adjustFontSizeToFit();
    return label;
}

} // namespace

std::shared_ptr<QZAboutViewController> QZAboutViewController::create() {
    return std::make_shared<QZAboutViewController>();
}

bool QZAboutViewController::isInternetConnectionAvailable() {
    return shell::detail::isInternetConnectionAvailable();
}

void QZAboutViewController::showNoInternetDialog() {
    shell::detail::showNoInternetDialog();
}

// The page normally takes the size of its background image; on a four-inch phone the image is
// stretched to the screen instead. The close button, scroll view and footer are then placed
// against that page.
void QZAboutViewController::loadView() {
    const auto screen = platform::Screen::mainScreen().bounds().size;
    const bool fourInch = isFourInchPhone();

    auto backgroundImage = familyImage("about_bg_ipad.png", "about_bg.png");
    const auto backgroundSize = sizeOf(backgroundImage);
    auto background = platform::ImageView::createWithImage(backgroundImage);
    background->setFrame(fourInch ? platform::Rect{0, 0, screen.width, screen.height}
                                  : platform::Rect{0, 0, backgroundSize.width, backgroundSize.height});
    background->setUserInteractionEnabled(true);

    auto closeImage = familyImage("about_close_button_ipad.png", "about_close_button.png");
    const auto closeSize = sizeOf(closeImage);
    auto closeButton =
        platform::Button::create(platform::ButtonType::custom, {backgroundSize.width - closeSize.width, 0,
                                                                closeSize.width, closeSize.height});
    closeButton->setImage(closeImage, platform::ControlState::normal);
    closeButton->setExclusiveTouch(true);
    // Weak, because the controller's views hold the button and the button holds this action; a
    // strong reference would close the circle.
    closeButton->addAction(platform::ControlEvent::touchUpInside, [weak = weakAs<QZAboutViewController>()] {
        if (auto self = weak.lock())
            self->close();
    });

    // Read from the frame and not from the image, so the stretched four-inch page is taken into
    // account.
    const double backgroundHeight = background->frame().size.height;
    scrollView_ = platform::ScrollView::create(
        {0, closeSize.height + (fourInch ? 20.0 : 0.0), screen.width, backgroundHeight - closeSize.height});
    scrollView_->setScrollEnabled(true);
    buildRows(*scrollView_);
    // The column is built after the rows and returns the y below its last button, which becomes
    // the scrollable height. Anything added under the column must raise this value or it cannot be
    // scrolled to.
    const double columnEnd = buildBigButtons(*scrollView_);
    scrollView_->setContentSize({screen.width, columnEnd});

    // The footer is placed from the bottom of the page. With a page 568 high and the values 70 and
    // 65, it runs from 498 to 563 and leaves 5 points free below.
    const double pageHeight = fourInch ? screen.height : backgroundSize.height;
    footer_ = platform::WebView::create(
        {0, pageHeight - byFamily(80.0, 70.0), backgroundSize.width, byFamily(80.0, 65.0)});
    footer_->setOpaque(false);
    footer_->setBackgroundColor(platform::Color::clear());
    footer_->setDelegate(weakAs<QZAboutViewController>());
    footer_->scrollView()->setBounces(false);
    footer_->scrollView()->setScrollEnabled(false);
    shell::detail::loadPackagedPage(*footer_, "footer");

    background->addSubview(closeButton);
    background->addSubview(scrollView_);
    // Added last, so the footer stays above the scrolling content where they overlap.
    background->addSubview(footer_);
    auto root = platform::View::create({0, 0, screen.width, screen.height});
    root->addSubview(background);
    setView(root);
}

// Places the child-mode row at the top and the settings row 5 points under it, both with the same
// panel image. Together they take twice the panel height plus 5.
void QZAboutViewController::buildRows(platform::View& content) {
    const double margin = byFamily(26.0, 18.0);
    const double left = byFamily(20.0, 10.0);

    auto panelImage = familyImage("about_small_button_ipad.png", "about_small_button.png");
    const auto panel = sizeOf(panelImage);
    auto childRow = platform::ImageView::createWithImage(panelImage);
    childRow->setFrame({left, 0, panel.width, panel.height});
    // The switch is a child of this image view and gets its touches through it.
    childRow->setUserInteractionEnabled(true);
    childRow->addSubview(makeRowLabel(panel, "Child Mode"));
    childModeSwitch_ = platform::Switch::create();
    const auto switchSize = childModeSwitch_->frame().size;
    childModeSwitch_->setFrame({panel.width - margin - switchSize.width,
                                (panel.height - switchSize.height) / 2, switchSize.width, switchSize.height});
    childModeSwitch_->addAction(platform::ControlEvent::valueChanged,
                                [weak = weakAs<QZAboutViewController>()] {
                                    if (auto self = weak.lock())
                                        self->childModeChanged();
                                });
    // Shows the stored mode when the screen is built; later changes travel the other way, through
    // childModeChanged.
    childModeSwitch_->setOn(VessioAppDelegate::getDelegate()->childMode(), false);
    childRow->addSubview(childModeSwitch_);
    content.addSubview(childRow);

    const double settingsY = childRow->frame().origin.y + childRow->frame().size.height + 5;
    auto settingsRow =
        platform::Button::create(platform::ButtonType::custom, {left, settingsY, panel.width, panel.height});
    // Used as the button's background, so the label and arrow can be added as subviews on top of
    // it.
    settingsRow->setBackgroundImage(panelImage, platform::ControlState::normal);
    settingsRow->setExclusiveTouch(true);
    settingsRow->addAction(platform::ControlEvent::touchUpInside, [weak = weakAs<QZAboutViewController>()] {
        if (auto self = weak.lock())
            self->settingsPressed();
    });
    settingsRow->addSubview(makeRowLabel(panel, "Settings"));
    auto arrowImage = familyImage("about_arrow_ipad.png", "about_arrow.png");
    const auto arrow = sizeOf(arrowImage);
    auto arrowView = platform::ImageView::createWithImage(arrowImage);
    arrowView->setFrame(
        {panel.width - margin - arrow.width, (panel.height - arrow.height) / 2, arrow.width, arrow.height});
    settingsRow->addSubview(arrowView);
    content.addSubview(settingsRow);
}

// Stacks the buttons from a fixed start and returns the y after the last one. With a start of 115
// and a step of 70, three buttons stand at 115, 185 and 255, and 325 is returned.
double QZAboutViewController::buildBigButtons(platform::View& content) {
    const double left = byFamily(20.0, 10.0);
    // These starts are not measured from the rows. Two rows 55 high with their gap end at 55 + 5 +
    // 55 = 115, so a taller row image needs larger values here.
    double y = shell::detail::isTablet() ? 150 : (isFourInchPhone() ? 160 : 115);
    auto* grid = &ShellHost::shared();
    // Kept in fields so that a button and the page it opens rest on the same address, even if the
    // grid's value changes while the screen is open.
    toysUrl_ = grid->infoShopUrl();
    websiteUrl_ = grid->infoWebsiteUrl();

    auto htpImage = familyImage("about_htp_ipad.png", "about_htp.png");
    // The height of the how-to-play image is the step for the whole column, so the three images
    // are expected to be equally high.
    const double step = sizeOf(htpImage).height;
    // Half a step is added once, whether one address is missing or both. From 115 with a step of
    // 70, the first button then stands at 150; with one address missing the column ends at 290,
    // with both at 220.
    if (!toysUrl_ || !websiteUrl_)
        y += step / 2;

    // Captures y by reference and moves it on, so the order of the calls below is the order on
    // screen. The tap action inside outlives this function and therefore copies what it needs.
    auto add = [&](std::shared_ptr<platform::Image> image, const char* title,
                   void (QZAboutViewController::*action)()) {
        auto button = QZBigAboutButton::create({left, y}, std::move(image), localized(title));
        button->addAction(platform::ControlEvent::touchUpInside,
                          [weak = weakAs<QZAboutViewController>(), action] {
                              if (auto self = weak.lock())
                                  (self.get()->*action)();
                          });
        content.addSubview(button);
        y += step;
        return button;
    };
    // Cleared first, so that a rebuilt view does not keep an old button for an address that is now
    // absent.
    toysButton_ = websiteButton_ = nullptr;
    if (toysUrl_)
        toysButton_ = add(familyImage("about_toys_ipad.png", "about_toys.png"), "Toys",
                          &QZAboutViewController::toysButtonTouched);
    if (websiteUrl_)
        websiteButton_ = add(familyImage("about_website_ipad.png", "about_website.png"), "My website",
                             &QZAboutViewController::websiteButtonTouched);
    htpButton_ = add(htpImage, "How to play", &QZAboutViewController::htpButtonTouched);
    return y;
}

void QZAboutViewController::viewWillAppear(bool animated) {
    QZViewController::viewWillAppear(animated);
    shell::detail::hideNavigationBar(*this);
}

// Opens the requested item here because a page can be presented once this screen is itself
// showing.
void QZAboutViewController::viewDidAppear(bool animated) {
    QZViewController::viewDidAppear(animated);
    // The item is taken out before use. This method runs again when a page over the screen goes
    // away, and the same item would otherwise be opened a second time.
    auto item = std::exchange(itemIdToOpen_, std::nullopt);
    if (!item)
        return;
    // A shop or web item without its address, or an unknown item, opens nothing, and the request
    // is still used up.
    if (*item == kItemShop && toysUrl_)
        toysButtonTouched();
    else if (*item == kItemWeb && websiteUrl_)
        websiteButtonTouched();
    else if (*item == kItemHowToPlay)
        htpButtonTouched();
}

void QZAboutViewController::toysButtonTouched() {
    openPage(Page::toys);
}

void QZAboutViewController::websiteButtonTouched() {
    openPage(Page::website);
}

void QZAboutViewController::htpButtonTouched() {
    openPage(Page::howToPlay);
}

void QZAboutViewController::openPage(Page page) {
    // The how-to-play page is packaged with the application, so it is the one page that opens
    // without a connection.
    if (page != Page::howToPlay && !isInternetConnectionAvailable()) {
        showNoInternetDialog();
        return;
    }
    const char* title = page == Page::toys ? "Toys" : page == Page::website ? "My website" : "How to play";
    auto web = QZAboutWebViewController::create(localized(title));
    // Asking for the view makes the page controller build it, so this comes before webView() is
    // used to load anything below.
    web->view()->setFrame(platform::Screen::mainScreen().bounds());
    web->setIsAboutScreen(page == Page::howToPlay);
    // Dismisses the page without animation and closes this screen when that has finished, so the
    // user returns straight to the scene beneath. The page keeps this block, hence the weak
    // references; if this screen is already gone, nothing happens.
    web->setOnCloseBlock([weak = weakAs<QZAboutViewController>()] {
        auto self = weak.lock();
        if (!self)
            return;
        self->dismissCompatibleViewControllerAnimated(false, [weak] {
            if (auto about = weak.lock())
                about->close();
        });
    });
    // The web buttons exist only with their address, and viewDidAppear checks it too, so the empty
    // fallback matters only when a touch method is called directly.
    if (page == Page::howToPlay)
        shell::detail::loadPackagedPage(*web->webView(), "about");
    else
        web->webView()->loadRequest(page == Page::toys ? toysUrl_.value_or("") : websiteUrl_.value_or(""));
    presentCompatibleViewController(web, true);
}

void QZAboutViewController::close() {
    // Keeps the object alive to the end of the call, as the delegate's closing may release the
    // last other reference. It also requires an owning shared_ptr, which create() provides.
    auto self = shared_from_this();
    shell::detail::closeAboutScreen(delegate());
}

void QZAboutViewController::settingsPressed() {
    shell::detail::pushSettings(*this);
}

// Reads the switch, so the view has to be loaded. The new mode goes straight to the application
// delegate and is not stored here.
void QZAboutViewController::childModeChanged() {
    VessioAppDelegate::getDelegate()->setChildMode(childModeSwitch_->isOn());
}

// The header and footer of the decision lie in a shared helper, given the address and the kind of
// navigation, so both about screens treat links alike.
std::optional<bool> QZAboutViewController::shouldStartLoadWithRequest(platform::WebView&,
                                                                      const std::string& url,
                                                                      platform::WebViewNavigationType type) {
    return shell::detail::loadInPlaceOpeningClickedLinksOutside(url, type);
}
