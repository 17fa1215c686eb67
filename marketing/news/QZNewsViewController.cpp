/*
 * Builds the native news dialog, fills it from one item and turns its touches into calls on the
 * shared news manager. Creation fixes the device kind and remembers the status bar; loading then
 * makes a root view of fixed size, and the layout step creates the views, fills them and only then
 * places them, since some frames depend on the title's text. A touch on any button first has the
 * pending files deleted, then logs the click. The closing button goes straight on to closing,
 * while the other two open the link and close only if the manager says so. Every way out ends in
 * closeView, which acts once.
 */
#include "marketing/news/QZNewsViewController.h"

#include "marketing/analytics/AnalyticsVocabulary.h"
#include "marketing/analytics/QZAnalitics.h"
#include "marketing/news/QZNews.h"
#include "marketing/news/QZNewsItem.h"

#include "shell/foundation/ImageExtras.h"

#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/foundation/time/Clock.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/app/Application.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/text/TextView.h"
#include "platform/ui/UiState.h"

#include <cmath>
#include <exception>

using platform::Rect;

namespace {

constexpr const char* kImages = "QZResources.bundle/images/";

// Asks whether the device offers the idiom before reading it; a device that does not is treated as
// a phone.
bool deviceIsPad() {
    const auto device = platform::DeviceProfile::current();
    return device.offers(platform::DeviceProfile::kUserInterfaceIdiom) &&
           device.userInterfaceIdiom() == platform::DeviceProfile::Idiom::Pad;
}

bool isTallPhone() {
    // An exact match: any other height, greater ones included, gets neither the black root view
    // nor the shift.
    return platform::DeviceProfile::current().screenSize().height == 568;
}

std::shared_ptr<platform::Image> picture(const std::string& name) {
    return imageNamed(std::string(kImages) + name);
}

// A missing picture counts as 0 by 0, so the layout goes on and the button sized from it has no
// area.
platform::Size pictureSize(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

// The platform's size-with-font measure of the title in its box.
double textHeight(const platform::Label& label, double width, double height) {
    // Measures the label's present text in its present font, so both must be set before the call.
    return platform::TextLayout::measure(label.text(), label.font(), {width, height}, label.lineBreakMode(),
                                         platform::uiTextMeasurer())
        .height;
}

} // namespace

// The status bar's state is read before it is hidden here, because closeView shows the bar again
// only if it was visible at this point.
std::shared_ptr<QZNewsViewController> QZNewsViewController::create(std::shared_ptr<QZNewsItem> item) {
    auto screen = std::make_shared<QZNewsViewController>();
    screen->newsItem_ = std::move(item);
    screen->isIpad_ = deviceIsPad();
    auto& application = platform::Application::shared();
    screen->statusBarHidden_ = application.isStatusBarHidden();
    if (!screen->isIpad_ && !screen->statusBarHidden_)
        application.setStatusBarHidden(true);
    return screen;
}

Rect QZNewsViewController::getBtnImageSmallRect() {
    return Rect::make(26, 24, kImageSide, kImageSide);
}

// The side is the same everywhere and only the origin varies, so a picture fitted to the phone's
// button fits the others too.
Rect QZNewsViewController::getBtnImageRect() const {
    if (isIpad_)
        return Rect::make(49, 42, kImageSide, kImageSide);
    if (isBaseOrientationLandscape())
        return Rect::make(27, 100, kImageSide, kImageSide);
    return getBtnImageSmallRect();
}

// The frames are fixed design sizes, not the screen's. The tablet's replaces either phone size,
// whatever the orientation.
void QZNewsViewController::loadView() {
    const bool landscape = isBaseOrientationLandscape();
    Rect frame = landscape ? Rect::make(0, 0, 480, 320) : Rect::make(0, 0, 320, 480);
    if (isIpad_)
        frame = Rect::make(0, 0, 540, 620);
    auto root = platform::View::create(frame);
    if (!isIpad_ && isTallPhone())
        root->setBackgroundColor(platform::Color::black());
    setView(root);
}

void QZNewsViewController::viewDidLoad() {
    layOut();
}

void QZNewsViewController::layOut() {
    auto root = view();
    // Stays false on a tablet, which has a single layout for both orientations.
    const bool landscape = !isIpad_ && isBaseOrientationLandscape();
    const double width = root->bounds().size.width;
    // The screen owns the buttons and the buttons own their handlers. A strong reference in a
    // handler would close that circle and keep the screen alive for good.
    auto weak = weakAs<QZNewsViewController>();

    auto background = platform::ImageView::createWithImage(
        picture(isIpad_ ? "splash-advert-form.jpg" : landscape ? "New-Splash-LANDSCAPE.png" : "wealth-splash-background.png"));
    background->setFrame(root->frame());
    root->addSubview(background);

    titleBand_ = platform::View::create();
    titleBand_->setBackgroundColor(platform::Color{220 / 255.0, 220 / 255.0, 220 / 255.0, 1});
    titleBand_->setOpaque(true);
    root->addSubview(titleBand_);

    lblTitle_ = platform::Label::create();
    lblTitle_->setBackgroundColor(platform::Color::clear());
    lblTitle_->setFont(platform::Font::boldSystemFont(isIpad_ ? 30 : 18));
    lblTitle_->setTextColor(platform::Color{24 / 255.0, 64 / 255.0, 96 / 255.0, 1});
    lblTitle_->setShadowColor(platform::Color::white());
    lblTitle_->setShadowOffset({1, 1});
    lblTitle_->setNumberOfLines(2);
    root->addSubview(lblTitle_);

    txtDescription_ = platform::TextView::create();
    txtDescription_->setBackgroundColor(platform::Color::clear());
    txtDescription_->setFont(platform::Font::systemFont(isIpad_ ? 19 : 15));
    txtDescription_->setEditable(false);
    if (isIpad_)
        txtDescription_->setContentInset({4, -7, 0, 0});
    root->addSubview(txtDescription_);

    btnUrl_ = platform::Button::create(platform::ButtonType::custom);
    btnUrl_->setFrame(getBtnImageRect());
    btnUrl_->imageView()->setCornerRadius(kImageCornerRadius);
    btnUrl_->imageView()->setClipsToBounds(true);
    btnUrl_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->clickIconButton();
    });
    root->addSubview(btnUrl_);

    const auto actionPicture = picture(isIpad_ ? "YesIpad.png" : landscape ? "YesL.png" : "Yes.png");
    btnDownload_ = platform::Button::create(platform::ButtonType::custom);
    btnDownload_->setBackgroundImage(actionPicture, platform::ControlState::normal);
    btnDownload_->titleLabel()->setFont(platform::Font::boldSystemFont(isIpad_ ? 20 : 14));
    btnDownload_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->clickActionButton();
    });
    root->addSubview(btnDownload_);

    const auto closePicture = picture(isIpad_ ? "qznewsCloseIpad.png" : "qznewsClose.png");
    btnClose_ = platform::Button::create(platform::ButtonType::custom);
    btnClose_->setBackgroundImage(closePicture, platform::ControlState::normal);
    btnClose_->titleLabel()->setFont(platform::Font::boldSystemFont(14));
    btnClose_->addAction(platform::ControlEvent::touchDown, [weak] {
        if (auto self = weak.lock())
            self->clickCloseButton();
    });
    root->addSubview(btnClose_);

    // Has to come before the frames are set: the tablet and portrait branches measure the title's
    // text, and an empty label would give the wrong height.
    updateNewsItemDisplay();

    const auto action = pictureSize(actionPicture);
    const auto close = pictureSize(closePicture);
    if (isIpad_) {
        // The title's height drives what lies below it. If it measures 36, the label is 46 high
        // and the band runs from 281 to 327; the body text then gets the 143 points left above the
        // action button at 470.
        lblTitle_->setFrame(Rect::make(40, 281, 460, textHeight(*lblTitle_, 460, 94) + 10));
        // Across the sheet, not the screen: the band ends at the sheet's edge.
        titleBand_->setFrame(
            Rect::make(0, lblTitle_->frame().origin.y, width, lblTitle_->frame().size.height));
        btnDownload_->setFrame(Rect::make(std::floor((width - action.width) * 0.5), 470, action.width, action.height));
        const double top = std::floor(titleBand_->frame().maxY());
        txtDescription_->setFrame(Rect::make(40, top, 460, btnDownload_->frame().origin.y - top));
        btnClose_->setFrame(Rect::make(width - close.width - 15, 15, close.width, close.height));
    } else if (landscape) {
        // The larger font can be set this late because the landscape title has a fixed frame and
        // is not measured.
        lblTitle_->setFont(platform::Font::boldSystemFont(26));
        lblTitle_->setFrame(Rect::make(25, 7, 370, 80));
        // Landscape shows no band. The view is still made and gets an empty frame, so the code
        // that handles it needs no special case.
        titleBand_->setFrame(Rect{});
        // The width is fixed here and only the height comes from the picture; the button ends at
        // 236 + 228 = 464 of 480 points.
        btnDownload_->setFrame(Rect::make(236, 197, 228, action.height));
        txtDescription_->setFrame(Rect::make(241, 90, 215, 112));
        btnClose_->setFrame(Rect::make(width - close.width - 10, 10, close.width, close.height));
    } else {
        // Works as on the tablet with other numbers: a title measuring 44 gives a label 54 high
        // that ends at 296, which leaves 87 points for the body text above the button at 383.
        lblTitle_->setFrame(Rect::make(25, 242, 270, textHeight(*lblTitle_, 270, 70) + 10));
        titleBand_->setFrame(
            Rect::make(0, lblTitle_->frame().origin.y, width, lblTitle_->frame().size.height));
        btnDownload_->setFrame(Rect::make(std::floor((width - action.width) * 0.5), 383, action.width, action.height));
        const double top = std::floor(titleBand_->frame().maxY());
        txtDescription_->setFrame(Rect::make(18, top, 270, btnDownload_->frame().origin.y - top));
        btnClose_->setFrame(Rect::make(width - close.width - 10, 10, close.width, close.height));
    }

    // The 480-point layout sits in the middle of the taller screen.
    if (!isIpad_ && isTallPhone()) {
        // The shift is half the difference, (568 - 480) / 2 = 44, along the long side: x in
        // landscape, y in portrait. It must follow the placing of all views, since it adds to
        // their frames; running it twice would move them twice.
        for (const auto& subview : root->subviews()) {
            auto moved = subview->frame();
            (landscape ? moved.origin.x : moved.origin.y) += kTallPhoneShift;
            subview->setFrame(moved);
        }
    }
}

// Needs the views that layOut creates. It changes contents only: a title set later keeps the frame
// measured for the first one. Without an item the views stay as they were built.
void QZNewsViewController::updateNewsItemDisplay() {
    if (!newsItem_)
        return;
    try {
        lblTitle_->setText(newsItem_->newsTitle().value_or(""));
        txtDescription_->setText(newsItem_->newsDescription().value_or(""));
        const auto& image = newsItem_->newsUIImage();
        btnUrl_->setImage(image, platform::ControlState::normal);
        // Without a picture the button is hidden, so no invisible area is left that would open the
        // link when touched.
        btnUrl_->setHidden(!image);
        btnDownload_->setTitle(newsItem_->newsActionButtonText().value_or(kDefaultActionTitle),
                               platform::ControlState::normal);
    } catch (const std::exception& error) {
        // The views keep what was set so far.
        platform::Log::warning(std::string("news screen: ") + error.what());
    }
}

void QZNewsViewController::clickActionButton() {
    clickOpeningButton(false);
}

void QZNewsViewController::clickIconButton() {
    clickOpeningButton(true);
}

// The files are deleted and the click is logged before the link is opened, so both are done even
// if opening it takes the user out of the app. The local reference keeps the screen alive through
// these calls.
void QZNewsViewController::clickOpeningButton(bool imageButton) {
    auto self = std::static_pointer_cast<QZNewsViewController>(shared_from_this());
    auto news = QZNews::sharedNews();
    news->rememberNewsShown(newsItem_);
    if (imageButton)
        news->didClickOnNewsImageButton(newsItem_);
    else
        news->didClickOnNewsActionButton(newsItem_);
    // False means the link went to the message offer; closing is then left to
    // messageComposeViewControllerDidFinish.
    if (news->openNewsUrl(newsItem_, self))
        closeView();
}

void QZNewsViewController::clickCloseButton() {
    auto self = shared_from_this();
    auto news = QZNews::sharedNews();
    news->rememberNewsShown(newsItem_);
    news->didClickOnNewsCloseButton(newsItem_);
    closeView();
}

void QZNewsViewController::closeView() {
    // The buttons can still be touched while the dismissal is running. Without this guard a second
    // touch would dismiss again and report the closing to the manager twice.
    if (closing_)
        return;
    closing_ = true;
    auto self = shared_from_this();
    if (!statusBarHidden_)
        platform::Application::shared().setStatusBarHidden(false);
    dismissViewControllerAnimated(true);
    QZNews::sharedNews()->didCloseDialogForNewsItem(newsItem_);
}

void QZNewsViewController::messageComposeViewControllerDidFinish(platform::MessageComposeViewController& controller,
                                                                 platform::MessageComposeResult result) {
    if (result == platform::MessageComposeResult::sent)
        QZAnalitics::event(analytics_event::kSmsSend, platform::Dictionary{{"source", "news"}});
    // The screen's own dismissal waits for the composer's: one transition at a time.
    auto weak = weakAs<QZNewsViewController>();
    // The handler holds the screen weakly: if it is gone by the time the composer has been
    // dismissed, there is nothing left to close.
    controller.dismissViewControllerAnimated(false, [weak] {
        if (auto self = weak.lock())
            self->closeView();
    });
}

// Exactly 0.5 seconds is not enough. The display time is 0 until the manager sets it after
// presenting, so before that any clock reading above 0.5 passes.
bool QZNewsViewController::hasMinimumDisplayTimePassed() const {
    return platform::Clock::shared().now() - newsDisplayTime_ > kMinimumDisplayTime;
}
