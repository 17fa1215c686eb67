/*
 * Makes the share screens' text buttons, with or without an icon. The overloads build on each
 * other: the one taking an icon name loads the picture, the one taking a picture starts from the
 * plain text button and adds an image view, and that view's tag lets iconViewOf find it again. The
 * buttons come back at origin 0, 0 and without an action, so the caller places and wires them.
 */
#include "sharing/views/QZSharingButtonFactory.h"

#include "sharing/views/QZSharingCommonView.h"

#include "platform/graphics/Image.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

#include <cmath>

namespace {

// Tells the icon's view apart from the button's own subviews.
constexpr std::int64_t kIconTag = 7122;

// The margin at the title's sides, used again as the gap on both sides of an icon.
double titleInset() { return QZSharingCommonView::byIdiom(13, 10); }

} // namespace

std::shared_ptr<platform::Button> QZSharingButtonFactory::buttonWithText(const std::string& text) {
    auto button = platform::Button::create(platform::ButtonType::custom);
    auto background = QZSharingCommonView::picture(QZSharingCommonView::pictureName("share_button"));
    button->setBackgroundImage(background, platform::ControlState::normal);
    // The button takes the size of its background picture, rounded down to whole points; if the
    // picture is missing, fixed sizes keep it visible and pressable.
    const auto size = background ? background->size() : platform::Size{QZSharingCommonView::byIdiom(332, 244),
                                                                       QZSharingCommonView::byIdiom(74, 44)};
    button->setFrame(platform::Rect::make(0, 0, std::floor(size.width), std::floor(size.height)));
    button->setTitleEdgeInsets({0, titleInset(), 0, titleInset()});
    auto label = button->titleLabel();
    label->setFont(platform::Font::boldSystemFont(QZSharingCommonView::byIdiom(24, 18)));
    // A title too long for the space between the insets is drawn smaller, which matters for
    // translated texts.
    label->setAdjustsFontSizeToFitWidth(true);
    label->setTextAlignment(platform::TextAlignment::center);
    label->setShadowOffset({0, 1});
    button->setTitle(text, platform::ControlState::normal);
    button->setTitleColor(platform::Color::black(), platform::ControlState::normal);
    // Our buttons do not dim their art when disabled; a grey title shows it instead.
    button->setTitleColor(platform::Color::grey(0.55), platform::ControlState::disabled);
    button->setTitleShadowColor(platform::Color::white(), platform::ControlState::normal);
    button->setTitleShadowColor(platform::Color::grey(1.0 / 3.0), platform::ControlState::highlighted);
    return button;
}

std::shared_ptr<platform::Button> QZSharingButtonFactory::buttonWithText(const std::string& text,
                                                                         const std::shared_ptr<platform::Image>& icon) {
    auto button = buttonWithText(text);
    // Without an icon, for example when no name was given, the result is the plain text button
    // with its narrow insets.
    if (!icon)
        return button;
    const auto size = icon->size();
    auto iconView = platform::ImageView::createWithImage(icon);
    // The icon sits at the left margin, centred in height: a 30-point icon on a 44-point button
    // starts at y = 7.
    iconView->setFrame(platform::Rect::make(titleInset(), std::floor((button->frame().size.height - size.height) / 2),
                                            size.width, size.height));
    iconView->setTag(kIconTag);
    // The icon lies on top of the button, so it must let touches through for a press on it to
    // count.
    iconView->setUserInteractionEnabled(false);
    button->addSubview(iconView);
    // Icon width plus a margin on each side: 30 + 2 * 10 = 50. Using it on the right as well keeps
    // the title centred on the button, at the cost of width: 244 - 2 * 50 leaves 144 points.
    const double inset = size.width + 2 * titleInset();
    button->setTitleEdgeInsets({0, inset, 0, inset});
    return button;
}

std::shared_ptr<platform::Button>
QZSharingButtonFactory::buttonWithTextAndIconName(const std::string& text, const std::optional<std::string>& iconName) {
    return buttonWithText(text, iconName ? QZSharingCommonView::picture(*iconName) : nullptr);
}

// Searches only the button's direct subviews, where the icon is added, and returns null for a
// button made without one.
std::shared_ptr<platform::View> QZSharingButtonFactory::iconViewOf(const platform::Button& button) {
    for (const auto& view : button.subviews())
        if (view->tag() == kIconTag)
            return view;
    return nullptr;
}
