/*
 * Lays out the notifications guide when its view loads. The header, title and close button are
 * made first, then one label and one picture per step go down a scroll view, followed by the
 * closing text. One tablet flag picks the pictures, texts and sizes together. stepPictures and
 * stepTexts are parallel lists and must stay equally long. A picture that cannot be loaded takes
 * no height, and the layout goes on without it.
 */
#include "store/NotificationsGuide.h"

#include "shell/foundation/ImageExtras.h"
#include "store/StoreDevice.h"
#include "store/StoreLabels.h"

#include "platform/core/Format.h"
#include "platform/foundation/files/Bundle.h"
#include "platform/graphics/Color.h"
#include "platform/graphics/Font.h"
#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/View.h"

#include <cmath>

namespace {

// The name the user finds in the system Settings.
std::string appDisplayName() {
    // A missing or non-string entry gives an empty name, which leaves a gap in the texts but does
    // not stop the page.
    auto value = platform::Bundle::main().objectForInfoDictionaryKey("CFBundleDisplayName");
    return value && value->isString() ? value->asString() : std::string();
}

std::shared_ptr<platform::Label> stepLabel(const platform::Rect& frame, const std::string& text) {
    auto label = platform::Label::create(frame);
    label->setFont(platform::Font::boldSystemFont(22));
    label->setTextColor(platform::Color::rgb255(50, 80, 97));
    label->setBackgroundColor(platform::Color::clear());
    label->setNumberOfLines(2);
    // Long text, such as a step with a long app name, shrinks from 22 down to 10 points to fit the
    // label's two lines.
    label->setMinimumFontSize(10);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(platform::TextAlignment::left);
    label->setText(text);
    return label;
}

} // namespace

std::shared_ptr<NotificationsGuide> NotificationsGuide::create() { return std::make_shared<NotificationsGuide>(); }

// Three pictures on a tablet and four otherwise, in the order of stepTexts. viewDidLoad indexes
// the texts by picture, so an extra picture without a text would read past the end.
std::vector<std::string> NotificationsGuide::stepPictures(bool tablet) {
    if (tablet)
        return {"red_1Ipad.png", "red_2Ipad.png", "NotificationsIpad.png"};
    return {"red_1.png", "red_2.png", "red_3.png", "NotificationsIphone.png"};
}

std::vector<std::string> NotificationsGuide::stepTexts(bool tablet, const std::string& appName) {
    if (tablet)
        return {"1) Tap Settings on the first screen",
                platform::format("2) Tap Notifications on the left and then tap %@ on the right", appName),
                "3) Set all to ON."};
    return {"1) Tap Settings on the first screen", "2) Tap Notifications", platform::format("3) Tap %@", appName),
            "4) Set all to ON."};
}

std::string NotificationsGuide::closingText(bool tablet, const std::string& appName) {
    // The number continues the steps: 4 after the tablet's three, 5 after the other four. Adding a
    // step means changing it here too.
    return platform::format(tablet ? "4) Start %@ again and get the reward!" : "5) Start %@ again and get the reward!",
                            appName);
}

void NotificationsGuide::viewDidLoad() {
    const bool tablet = StoreDevice::isTabletFamily();
    const double width = view()->bounds().size.width;
    view()->setBackgroundColor(platform::Color::white());

    // A header, title or button set before the view loads is kept and is not added to the view
    // here.
    if (!header_) {
        auto image = imageNamed(tablet ? "header-navigationIpad.png" : "header-navigation.png");
        header_ = platform::ImageView::createWithImage(image);
        header_->setFrame({0, 0, image ? image->size().width : width, image ? image->size().height : 0});
        view()->addSubview(header_);
    }
    // Height of the title strip; the scroll view starts right below it.
    const double bar = tablet ? 103 : 50;
    if (!lblTitle_) {
        lblTitle_ = StoreLabels::shadowedTitle({0, 0, width, bar}, tablet ? 40 : 25);
        lblTitle_->setText(kTitle);
        view()->addSubview(lblTitle_);
    }
    if (!closeBtn_) {
        auto image = imageNamed(tablet ? "ButtonCloseIpad.png" : "QZResources.bundle/images/close.png");
        // Without its image the button still gets a 40 by 40 touch area. It sits at the right
        // edge: with a width of 320 and a size of 40 its x is 280.
        const platform::Size size = image ? image->size() : platform::Size{40, 40};
        closeBtn_ = platform::Button::create(platform::ButtonType::custom,
                                             {width - size.width, tablet ? 6.0 : 3.0, size.width, size.height});
        if (image)
            closeBtn_->setImage(image, platform::ControlState::normal);
        // The guide owns the button and the button owns this action, so a strong pointer here
        // would form a cycle and keep the guide alive.
        std::weak_ptr<NotificationsGuide> weak = weakAs<NotificationsGuide>();
        closeBtn_->addAction(platform::ControlEvent::touchDown, [weak] {
            if (auto self = weak.lock())
                self->closeGuide();
        });
        view()->addSubview(closeBtn_);
    }

    const double screenHeight = platform::Screen::mainScreen().bounds().size.height;
    scrollView_ = platform::ScrollView::create({0, bar, width, screenHeight - bar});
    const auto name = appDisplayName();
    const auto pictures = stepPictures(tablet);
    const auto texts = stepTexts(tablet, name);
    const double labelWidth = tablet ? 758 : 310;
    // The top of the current step: its label runs from y + 40 to y + 100 and the picture starts
    // there. With a first picture 200 high, that picture covers 100 to 300, y becomes 300 and the
    // next label starts at 340.
    double y = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        scrollView_->addSubview(stepLabel({5, y + 40, labelWidth, 60}, texts[i]));
        auto image = imageNamed(pictures[i]);
        const double height = image ? image->size().height : 0;
        auto picture = platform::ImageView::createWithImage(image);
        picture->setFrame({0, y + 100, width, height});
        scrollView_->addSubview(picture);
        // Dropping the fraction keeps the next step on a whole coordinate when a picture's height
        // is not whole.
        y = std::trunc(y + 100 + height);
    }
    scrollView_->addSubview(stepLabel({5, y + 40, labelWidth, 60}, closingText(tablet, name)));
    // The closing label ends at y + 100, so this leaves 50 of free space under it when scrolled to
    // the end.
    scrollView_->setContentSize({width, y + 150});
    view()->addSubview(scrollView_);
    QZViewController::viewDidLoad();
}

void NotificationsGuide::closeGuide() { dismissViewControllerAnimated(true); }
