/*
 * Builds text buttons and underlined labels in static functions that keep no state between calls.
 * buttonWithText writes into the button's own title, while the other builders lay a separate label
 * over the button as a subview. The two expandable builders share expandableLabel, and the link
 * builder sends that label through setLabelUnderline before adding it.
 */
#include "shell/widgets/QZNiceButton.h"

#include "shell/foundation/ImageExtras.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/UiState.h"

#include <algorithm>
#include <cmath>

using platform::Button;
using platform::ButtonType;
using platform::Color;
using platform::ControlState;
using platform::Font;
using platform::Label;
using platform::Rect;
using shell::detail::byFamily;

namespace {

// A missing image counts as size zero, so the layout code can use the result without a null check.
platform::Size sizeOf(const std::shared_ptr<platform::Image>& image) {
    return image ? image->size() : platform::Size{};
}

// The label of the expandable buttons: 10 points in from each side, the button's height.
std::shared_ptr<Label> expandableLabel(const std::string& text, const Rect& buttonFrame, double fontSize,
                                       Color textColor, Color shadowColor) {
    // These are the button's own coordinates, so the origin of buttonFrame plays no part; a button
    // 200 wide gives a label 180 wide.
    auto label = Label::create(Rect::make(10, 0, buttonFrame.size.width - 20, buttonFrame.size.height));
    label->setText(text);
    label->setFont(Font::boldSystemFont(fontSize));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumFontSize(8);
    label->setTextColor(textColor);
    label->setShadowColor(shadowColor);
    label->setShadowOffset({0, 1});
    label->setTextAlignment(platform::TextAlignment::center);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

std::shared_ptr<Button> QZNiceButton::buttonWithText(const std::string& text, std::string_view iconName,
                                                     platform::Point point) {
    auto background = imageNamed(byFamily<std::string_view>("niceButtonIpad.png", "niceButton.png"));
    // The art alone decides the size; without it the button has size zero.
    auto button = Button::create(ButtonType::custom, Rect{point, sizeOf(background)});
    button->setBackgroundImage(background, ControlState::normal);

    double iconWidth = 0;
    if (!iconName.empty()) {
        if (auto icon = imageNamed(iconName)) {
            const platform::Size size = icon->size();
            // The size is read before this line because the image pointer is moved away here.
            auto iconView = platform::ImageView::createWithImage(std::move(icon));
            // The floor keeps the icon on whole points: 25 high in a button 44 high, it starts at
            // floor(9.5) = 9.
            iconView->setFrame(Rect::make(byFamily(13.0, 10.0),
                                          std::floor((button->bounds().size.height - size.height) / 2),
                                          size.width, size.height));
            button->addSubview(iconView);
            iconWidth = size.width;
        }
    }

    button->setTitle(text, ControlState::normal);
    button->setTitleColor(Color::black(), ControlState::normal);
    button->setTitleShadowColor(Color::white(), ControlState::normal);
    button->setTitleShadowColor(Color::grey(1.0 / 3), ControlState::highlighted);
    auto title = button->titleLabel();
    title->setTextAlignment(platform::TextAlignment::center);
    title->setFont(Font::boldSystemFont(byFamily(24.0, 18.0)));
    title->setAdjustsFontSizeToFitWidth(true);
    title->setMinimumFontSize(8);
    title->setShadowOffset({0, 1});
    if (iconWidth > 0) {
        // The inset is applied on both sides so that the title stays centred on the button while
        // clearing the icon. On a phone, an icon 24 wide gives 10 + 24 = 34 points left and right.
        // Without an icon the title keeps the full width.
        const double inset = byFamily(13.0, 10.0) + iconWidth;
        button->setTitleEdgeInsets({0, inset, 0, inset});
    }
    return button;
}

std::shared_ptr<Button> QZNiceButton::buttonWithTextAndBigIcon(const std::string& text,
                                                               std::string_view imageName) {
    auto image = imageNamed(imageName);
    const platform::Size imageSize = sizeOf(image);
    const Font font = Font::systemFont(byFamily(18.0, 12.0));
    // Measured with the same font the label gets below, so the button and label heights fit the
    // text.
    const platform::Size textSize = platform::TextLayout::measureLine(text, font, platform::uiTextMeasurer());
    // An image 57 wide over text 70.4 wide gives a button 71 wide, with the image starting at
    // floor((71 - 57) / 2) = 7.
    const double width = std::ceil(std::max(imageSize.width, textSize.width));
    const double height = std::ceil(imageSize.height + textSize.height);

    auto button = Button::create(ButtonType::custom, Rect::make(0, 0, width, height));
    if (image) {
        auto imageView = platform::ImageView::createWithImage(std::move(image));
        imageView->setFrame(
            Rect::make(std::floor((width - imageSize.width) / 2), 0, imageSize.width, imageSize.height));
        button->addSubview(imageView);
    }
    // The label begins where the image ends; without an image that is the top of the button.
    auto label = Label::create(Rect::make(0, imageSize.height, width, textSize.height));
    label->setText(text);
    label->setFont(font);
    label->setTextColor(Color::white());
    label->setShadowColor(Color::grey(0.5));
    label->setTextAlignment(platform::TextAlignment::center);
    label->setBackgroundColor(Color::clear());
    button->addSubview(label);
    return button;
}

std::shared_ptr<Button> QZNiceButton::buttonWithExpandableText(const std::string& text, const Rect& frame) {
    auto art =
        imageNamed(byFamily<std::string_view>("niceButtonResizableIpad.png", "niceButtonResizable.png"));
    // The label is built from this frame too, so its height follows the art and not the caller's
    // frame.
    const Rect buttonFrame = Rect::make(frame.origin.x, frame.origin.y, frame.size.width, sizeOf(art).height);
    auto button = Button::create(ButtonType::custom, buttonFrame);
    if (art)
        button->setBackgroundImage(art->stretchable(byFamily(23, 22), 0), ControlState::normal);
    button->addSubview(
        expandableLabel(text, buttonFrame, byFamily(24.0, 18.0), Color::black(), Color::white()));
    return button;
}

std::shared_ptr<Button> QZNiceButton::buttonLinkWithExpandableText(const std::string& text,
                                                                   const Rect& frame) {
    auto button = Button::create(ButtonType::custom, frame);
    auto label = expandableLabel(text, frame, byFamily(20.0, 14.0), Color::white(), Color::grey(0.5));
    // The label must be complete at this point, since the underline is measured from its text,
    // font and alignment. The same label comes back, so it can be added directly.
    button->addSubview(setLabelUnderline(label));
    return button;
}

std::shared_ptr<Label> QZNiceButton::setLabelUnderline(const std::shared_ptr<Label>& label) {
    if (!label)
        return label;
    const Rect frame = label->frame();
    const platform::Size text = platform::TextLayout::measure(
        label->text(), label->font(), frame.size, label->lineBreakMode(), platform::uiTextMeasurer());
    // Text 110 wide gives trunc(115.5) = 115.
    const double lineWidth = std::trunc(text.width * 1.05);
    double start = 0;
    switch (label->textAlignment()) {
    case platform::TextAlignment::left:
        start = 0;
        break;
    case platform::TextAlignment::center:
        start = (frame.size.width - text.width) / 2;
        break;
    case platform::TextAlignment::right:
        start = frame.size.width - text.width;
        break;
    }
    // The extra length is split evenly over both ends. In a label 180 wide, centred text 110 wide
    // starts at 35, and its line of 115 runs from 32.5 to 147.5. The position is worked out once,
    // so text, font, frame and alignment have to be set before the call.
    auto line =
        platform::View::create(Rect::make(start - (lineWidth - text.width) / 2, text.height, lineWidth, 1));
    line->setBackgroundColor(label->textColor());
    label->addSubview(line);
    return label;
}
