/*
 * Builds an image button and lays a wrapped title over its left part. The image decides the
 * button's size, while the title's box has fixed sizes for tablet and phone.
 */
#include "shell/about/QZBigAboutButton.h"

#include "shell/widgets/QZLabel.h"
#include "shell/detail/ScreenImages.h"
#include "shell/detail/WidgetSupport.h"

#include "platform/graphics/Image.h"

#include <cmath>

using shell::detail::byFamily;

std::shared_ptr<QZBigAboutButton> QZBigAboutButton::create(platform::Point point,
                                                           std::shared_ptr<platform::Image> image,
                                                           const std::string& title) {
    auto button = std::make_shared<QZBigAboutButton>();
    button->setExclusiveTouch(true);
    // Must be read before the next line moves the image away.
    const auto size = shell::detail::sizeOf(image);
    button->setImage(std::move(image), platform::ControlState::normal);
    button->setFrame({point.x, point.y, size.width, size.height});

    // The box is centred in the image's height and rounded down to whole points: on a phone, a 105
    // point image gives (105 - 60) / 2 = 22.5, so y is 22.
    const double labelHeight = std::floor(byFamily(70.0, 60.0));
    button->label_ = QZLabel::create({byFamily(26.0, 18.0), std::floor((size.height - labelHeight) / 2),
                                      byFamily(270.0, 124.0), labelHeight});
    auto& label = *button->label_;
    label.setFont(platform::Font::boldSystemFont(byFamily(30.0, 18.0)));
    label.setBackgroundColor(platform::Color::clear());
    label.setTextColor(platform::Color::black());
    label.setShadowOffset({0, 0});
    label.setText(title);
    label.setTextAlignment(platform::TextAlignment::center);
    label.setNumberOfLines(0);
    label.setLineBreakMode(platform::LineBreakMode::wordWrap);
    // Comes after the font, text and line settings, since the fit depends on them.
    label.adjustFontSizeToFit();
    button->addSubview(button->label_);
    return button;
}
